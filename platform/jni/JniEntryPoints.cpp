/*
 * Loading the library ties the Java host class to native code in both directions. Calls from Java
 * land in four small functions that turn JNI types into C++ ones and hand them to NativeHelper;
 * calls to Java go through the bridge that onLoad gives to NativeHelper. onLoad works in a fixed
 * order: environment, class, registration, bridge. The four functions can be reached through the
 * registered table or through exported names, so a failed registration is logged and loading goes
 * on.
 */
#include "platform/jni/JniEntryPoints.h"

#include <memory>

#include "engine/base/Log.h"
#include "platform/NativeHelper.h"
#include "platform/jni/JniHost.h"
#include "platform/jni/JniStrings.h"

#if !defined(POSELING_HOST_CLASS) || !defined(POSELING_JNI_PREFIX)
#error "POSELING_HOST_CLASS names the host activity class, POSELING_JNI_PREFIX its mangled JNI prefix"
#endif

namespace platform {
namespace {
// Stands in when the host class is missing: every method reads as absent.
class AbsentHost : public HostBridge {
  public:
    bool callVoid(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return false;
    }
    bool callBool(const std::string&) override { return false; }
};

// Each copies the Java strings before the callback runs, so the Java characters are
// released whatever the callback does.
void JNICALL onShareDidFinishNative(JNIEnv*, jclass, jboolean finished) {
    // A jboolean is a byte, so it is compared with JNI_FALSE: any non-zero value counts as true.
    NativeHelper::onShareDidFinish(finished != JNI_FALSE);
}

void JNICALL nativeReturnNameNative(JNIEnv* env, jclass, jstring text) {
    NativeHelper::nativeReturnName(fromJavaString(env, text));
}

void JNICALL heyzapVideoCompletedNative(JNIEnv* env, jclass, jstring tag, jint state) {
    NativeHelper::heyzapVideoCompleted(fromJavaString(env, tag), static_cast<int>(state));
}

void JNICALL nativeReturnName2Native(JNIEnv* env, jclass, jstring a, jstring b) {
    // Separate statements fix the order of the two conversions, which the arguments of a single
    // call would leave open.
    std::string first = fromJavaString(env, a);
    std::string second = fromJavaString(env, b);
    NativeHelper::nativeReturnName2(first, second);
}

// Each row pairs a Java method name and signature with its function. The signature must match the
// Java declaration exactly: "(Ljava/lang/String;I)V" takes a String and an int and returns
// nothing, as heyzapVideoCompletedNative does after its two fixed JNI parameters. A row that
// matches no native method of the class makes the registration fail.
const JNINativeMethod kEntryPoints[] = {
    {const_cast<char*>("onShareDidFinish"), const_cast<char*>("(Z)V"),
     reinterpret_cast<void*>(&onShareDidFinishNative)},
    {const_cast<char*>("nativeReturnName"), const_cast<char*>("(Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&nativeReturnNameNative)},
    {const_cast<char*>("heyzapVideoCompleted"), const_cast<char*>("(Ljava/lang/String;I)V"),
     reinterpret_cast<void*>(&heyzapVideoCompletedNative)},
    {const_cast<char*>("nativeReturnName2"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
     reinterpret_cast<void*>(&nativeReturnName2Native)},
};
}  // namespace

const char* hostClassName() {
    return POSELING_HOST_CLASS;
}

bool registerEntryPoints(JNIEnv* env, jclass hostClass) {
    if (env->RegisterNatives(hostClass, kEntryPoints, std::size(kEntryPoints)) == JNI_OK) return true;
    // The failed registration leaves an exception pending, and onLoad goes on to make more JNI
    // calls, so it is cleared here.
    env->ExceptionClear();
    engine::log("host: cannot register the native methods of %s", hostClassName());
    return false;
}

jint onLoad(JavaVM* vm) {
    JNIEnv* env = JniHost::environment(vm);
    // Returning JNI_ERR makes the JVM refuse the library, so the Java side sees the load fail.
    if (!env) return JNI_ERR;
    jclass hostClass = env->FindClass(hostClassName());
    if (!hostClass) {
        // Without the class the game still runs; its host calls then do nothing.
        env->ExceptionClear();
        engine::log("host: no class %s", hostClassName());
        NativeHelper::setHost(std::make_unique<AbsentHost>());
        return JNI_VERSION_1_6;
    }
    // The result is not needed: the exported names at the end still let the JVM find the
    // functions.
    registerEntryPoints(env, hostClass);
    // JniHost takes its own global reference in its constructor, so it must be built before the
    // local one is deleted.
    NativeHelper::setHost(std::make_unique<JniHost>(vm, env, hostClass));
    env->DeleteLocalRef(hostClass);
    return JNI_VERSION_1_6;
}

}  // namespace platform

// C linkage keeps the plain name that the JVM looks up when it loads the library.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return platform::onLoad(vm);
}

// The same entry points under the JNI names of the host class, for a JVM that resolves them
// by name (the build derives the prefix from the class name).
#define POSELING_PASTE(a, b) a##b
// The extra macro level lets the prefix expand before ## joins the parts; pasting directly would
// join the macro's own name. The prefix has to end in its underscore: Java_org_example_Host_ and
// onShareDidFinish give Java_org_example_Host_onShareDidFinish.
#define POSELING_JNI_NAME(prefix, method) POSELING_PASTE(prefix, method)

extern "C" JNIEXPORT void JNICALL POSELING_JNI_NAME(POSELING_JNI_PREFIX,
                                                    onShareDidFinish)(JNIEnv* env, jclass c,
                                                                      jboolean finished) {
    platform::onShareDidFinishNative(env, c, finished);
}
extern "C" JNIEXPORT void JNICALL POSELING_JNI_NAME(POSELING_JNI_PREFIX,
                                                    nativeReturnName)(JNIEnv* env, jclass c, jstring text) {
    platform::nativeReturnNameNative(env, c, text);
}
extern "C" JNIEXPORT void JNICALL POSELING_JNI_NAME(POSELING_JNI_PREFIX,
                                                    heyzapVideoCompleted)(JNIEnv* env, jclass c, jstring tag,
                                                                          jint state) {
    platform::heyzapVideoCompletedNative(env, c, tag, state);
}
extern "C" JNIEXPORT void JNICALL POSELING_JNI_NAME(POSELING_JNI_PREFIX,
                                                    nativeReturnName2)(JNIEnv* env, jclass c, jstring a,
                                                                       jstring b) {
    platform::nativeReturnName2Native(env, c, a, b);
}

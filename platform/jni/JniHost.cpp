/*
 * Calls static methods of the Java host class from whichever native thread asks. A call fetches
 * the environment of its own thread, since a JNIEnv is valid only there, while the JavaVM and the
 * global class reference may be shared. It then looks the method up, converts the arguments,
 * calls, and leaves no exception pending for the next JNI user. A false result from callVoid means
 * the method was not called.
 */
#include "platform/jni/JniHost.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "platform/jni/JniStrings.h"

namespace platform {
namespace {
// Detaches, when the thread ends, a thread that JniHost attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        // vm stays null on threads that were attached by someone else, so those are left attached.
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// Android's jni.h takes JNIEnv**, the JDK's void**.
template <class VM>
jint attachCurrentThread(VM* vm, JNIEnv** env) {
    // The branch whose pointer type does not compile is discarded, which works only because VM is
    // a template parameter.
    if constexpr (requires { vm->AttachCurrentThread(env, nullptr); })
        return vm->AttachCurrentThread(env, nullptr);
    else
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
}
}  // namespace

// The class reference passed in may be a local one that dies with its native frame; the global one
// lasts until the destructor and works on other threads.
JniHost::JniHost(JavaVM* vm, JNIEnv* env, jclass hostClass)
    : vm_(vm), hostClass_(static_cast<jclass>(env->NewGlobalRef(hostClass))) {}

JniHost::~JniHost() {
    if (JNIEnv* env = environment(vm_)) env->DeleteGlobalRef(hostClass_);
}

JNIEnv* JniHost::environment(JavaVM* vm) {
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; another status, such as an unsupported
    // version, ends here.
    if (status != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    if (attachCurrentThread(vm, &attached) != JNI_OK) return nullptr;
    // Set only after attaching succeeded; this is what makes the destructor detach at thread end.
    attachedThread.vm = vm;
    return attached;
}

jmethodID JniHost::findMethod(JNIEnv* env, const std::string& name, const std::string& signature) {
    jmethodID method = env->GetStaticMethodID(hostClass_, name.c_str(), signature.c_str());
    if (!method) {
        // A pending NoSuchMethodError would abort the next JNI call.
        env->ExceptionClear();
        engine::log("host: no method %s%s", name.c_str(), signature.c_str());
    }
    return method;
}

void JniHost::clearException(JNIEnv* env, const std::string& name) {
    if (!env->ExceptionCheck()) return;
    env->ExceptionClear();
    engine::log("host: %s threw an exception", name.c_str());
}

bool JniHost::callVoid(const std::string& name, const std::string& signature,
                       const std::vector<std::string>& args) {
    JNIEnv* env = environment(vm_);
    if (!env) return false;
    jmethodID method = findMethod(env, name, signature);
    if (!method) return false;

    jstring strings[3] = {nullptr, nullptr, nullptr};
    // The signature must declare as many String parameters as are passed here, at most three,
    // because the variadic call checks nothing.
    size_t count = std::min<size_t>(args.size(), 3);
    bool made = true;
    // Out of memory leaves an exception pending, and no JNI call may follow but its clearing.
    for (size_t i = 0; i < count && made; ++i) made = (strings[i] = newJavaString(env, args[i])) != nullptr;
    if (made) {
        switch (count) {
            case 0:
                env->CallStaticVoidMethod(hostClass_, method);
                break;
            case 1:
                env->CallStaticVoidMethod(hostClass_, method, strings[0]);
                break;
            case 2:
                env->CallStaticVoidMethod(hostClass_, method, strings[0], strings[1]);
                break;
            default:
                env->CallStaticVoidMethod(hostClass_, method, strings[0], strings[1], strings[2]);
                break;
        }
    }
    // One clearing serves both a string that could not be made and an exception from the method.
    clearException(env, name);
    // A thread attached from native code has no return to Java that would free local references,
    // so they are deleted by hand.
    for (jstring s : strings)
        if (s) env->DeleteLocalRef(s);
    // True says that the call was made, even if the method then threw.
    return made;
}

bool JniHost::callBool(const std::string& name) {
    JNIEnv* env = environment(vm_);
    if (!env) return false;
    jmethodID method = findMethod(env, name, "()Z");
    if (!method) return false;
    jboolean result = env->CallStaticBooleanMethod(hostClass_, method);
    // After an exception the returned value means nothing, so it is dropped and the answer is
    // false.
    if (env->ExceptionCheck()) {
        clearException(env, name);
        return false;
    }
    return result != JNI_FALSE;
}

}  // namespace platform

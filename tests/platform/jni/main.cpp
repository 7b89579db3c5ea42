/*
 * Starts one JVM for the whole test process, passes it to the bridge's JNI_OnLoad and drives a
 * recording host class through its static Java methods. The Google Test environment fills the two
 * handles below before the first test, and the helpers depend on them, so none can be called
 * before SetUp has run. Text crosses between C++ and Java as arrays of code points, which keeps
 * the checks independent of the bridge's own string conversion. After the tests, main clears the
 * native host while the JVM still exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Jvm.h"
#include "platform/NativeHelper.h"
#include "platform/jni/JniEntryPoints.h"

// The JVM handles its own SIGSEGVs (null checks, safepoints); the sanitizer must let it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1";
}
// What the JVM keeps until the process ends is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

namespace jvm_test {
namespace {
JavaVM* theVm = nullptr;
// A global reference, because the local one from FindClass is tied to the thread and frame that
// got it, while the helpers use the class in every test.
jclass theHostClass = nullptr;

// -Xcheck:jni wants every call that may throw checked before the next one.
void check() {
    if (env()->ExceptionCheck()) {
        env()->ExceptionDescribe();
        std::abort();
    }
}

// Looks the id up anew on each call. A name or signature the Java class lacks aborts the process,
// since no test could go on meaningfully without it.
jmethodID method(const char* name, const char* signature) {
    jmethodID id = env()->GetStaticMethodID(hostClass(), name, signature);
    if (!id) {
        env()->ExceptionDescribe();
        std::abort();
    }
    return id;
}

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + POSELING_JVM_CLASS_PATH;
        // The options point into classPath, so that string has to live until JNI_CreateJavaVM has
        // returned.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xss2m"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        JNIEnv* e = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&theVm, reinterpret_cast<void**>(&e), &args), JNI_OK);
        // What the JVM does when it loads the library.
        ASSERT_EQ(JNI_OnLoad(theVm, nullptr), JNI_VERSION_1_6);
        jclass local = e->FindClass(POSELING_HOST_CLASS);
        ASSERT_NE(local, nullptr);
        theHostClass = static_cast<jclass>(e->NewGlobalRef(local));
        e->DeleteLocalRef(local);
    }
    // The JVM stays: it cannot be started twice in one process, and the process ends next.
    void TearDown() override {}
};
}  // namespace

JavaVM* vm() {
    return theVm;
}

JNIEnv* env() {
    void* e = nullptr;
    // GetEnv attaches nothing: on a thread the JVM does not know it gives null, so such a thread
    // must attach itself before it uses the helpers that make JNI calls.
    theVm->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

jclass hostClass() {
    return theHostClass;
}

void resetHost() {
    env()->CallStaticVoidMethod(hostClass(), method("reset", "()V"));
    check();
}

void answer(bool internet, bool videoAvailable) {
    env()->CallStaticVoidMethod(hostClass(), method("answer", "(ZZ)V"), static_cast<jboolean>(internet),
                                static_cast<jboolean>(videoAvailable));
    check();
}

// Reads the record back by index, so the result keeps the host's order. The local references are
// deleted inside the loops because the main thread never returns to Java, which would otherwise
// free them.
std::vector<HostCall> calls() {
    JNIEnv* e = env();
    std::vector<HostCall> result;
    jint count = e->CallStaticIntMethod(hostClass(), method("callCount", "()I"));
    check();
    for (jint i = 0; i < count; ++i) {
        HostCall call;
        auto name = static_cast<jstring>(
            e->CallStaticObjectMethod(hostClass(), method("callName", "(I)Ljava/lang/String;"), i));
        check();
        const char* chars = e->GetStringUTFChars(name, nullptr);
        call.name = chars;  // method names are ASCII
        e->ReleaseStringUTFChars(name, chars);
        e->DeleteLocalRef(name);
        jint argc = e->CallStaticIntMethod(hostClass(), method("argumentCount", "(I)I"), i);
        check();
        for (jint a = 0; a < argc; ++a) {
            auto points = static_cast<jintArray>(
                e->CallStaticObjectMethod(hostClass(), method("argumentCodePoints", "(II)[I"), i, a));
            check();
            jsize n = e->GetArrayLength(points);
            std::u32string text(static_cast<size_t>(n), U'\0');
            // JNI fills signed jint values and char32_t is unsigned, hence the buffer between the
            // array and the text.
            std::vector<jint> buffer(static_cast<size_t>(n));
            e->GetIntArrayRegion(points, 0, n, buffer.data());
            for (jsize k = 0; k < n; ++k)
                text[static_cast<size_t>(k)] = static_cast<char32_t>(buffer[static_cast<size_t>(k)]);
            e->DeleteLocalRef(points);
            call.args.push_back(text);
        }
        result.push_back(call);
    }
    return result;
}

jstring javaString(const std::u32string& text) {
    JNIEnv* e = env();
    jintArray points = e->NewIntArray(static_cast<jsize>(text.size()));
    std::vector<jint> buffer(text.begin(), text.end());
    e->SetIntArrayRegion(points, 0, static_cast<jsize>(buffer.size()), buffer.data());
    auto s = static_cast<jstring>(
        e->CallStaticObjectMethod(hostClass(), method("fromCodePoints", "([I)Ljava/lang/String;"), points));
    check();
    e->DeleteLocalRef(points);
    return s;
}

}  // namespace jvm_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new jvm_test::JvmEnvironment);
    int status = RUN_ALL_TESTS();
    // The JNI host would outlive the JVM at exit otherwise.
    platform::NativeHelper::setHost(nullptr);
    return status;
}

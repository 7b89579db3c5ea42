/*
 * Runs the native entry points the way Java reaches them: a test registers a callback with
 * NativeHelper, invokes the host class's static native method through JNI and checks what the
 * callback received. Texts start as Java strings and must arrive as standard UTF-8. The callback
 * slots are static, so the fixture empties them around each test.
 */
#include "platform/jni/JniEntryPoints.h"

#include <gtest/gtest.h>

#include <optional>

#include "Jvm.h"
#include "platform/NativeHelper.h"

using platform::NativeHelper;

namespace {

// Calls the host class's native method through the JVM, as the activity does.
template <class... Args>
void callEntryPoint(const char* name, const char* signature, Args... args) {
    JNIEnv* env = jvm_test::env();
    // The signature is part of the lookup, so a name declared with other parameter types gives
    // null here.
    jmethodID method = env->GetStaticMethodID(jvm_test::hostClass(), name, signature);
    // A failed assertion leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_NE(method, nullptr) << name;
    // The arguments pass through C varargs unchecked, so their types must match the signature.
    // That is why callers write jint{5} or jboolean{1} rather than rely on a conversion.
    env->CallStaticVoidMethod(jvm_test::hostClass(), method, args...);
    ASSERT_FALSE(env->ExceptionCheck()) << name;
}

class JniEntryPointsTest : public ::testing::Test {
  protected:
    void SetUp() override { NativeHelper::clearCallbacks(); }
    void TearDown() override { NativeHelper::clearCallbacks(); }
};

TEST_F(JniEntryPointsTest, TheHostClassIsTheConfiguredOne) {
    EXPECT_STREQ(platform::hostClassName(), POSELING_HOST_CLASS);
}

TEST_F(JniEntryPointsTest, ShareFinishedReportsTrueForEveryValueButZero) {
    // jboolean is an unsigned byte, so 2 fits into it. A comparison with JNI_TRUE, which is 1,
    // would take that value for false.
    const std::pair<jboolean, bool> cases[] = {{0, false}, {1, true}, {2, true}};
    for (auto [value, expected] : cases) {
        // Fresh for each value and empty at first, so a reported false differs from no report.
        std::optional<bool> reported;
        NativeHelper::setShareCallback([&](bool finished) { reported = finished; });
        callEntryPoint("onShareDidFinish", "(Z)V", value);
        ASSERT_TRUE(reported.has_value()) << int(value);
        EXPECT_EQ(*reported, expected) << int(value);
    }
}

struct TextCase {
    std::u32string java;
    std::string native;
};
// Java text as code points beside the expected bytes. U+1F600 is a surrogate pair in Java and must
// become the four bytes F0 9F 98 80, where JNI's modified UTF-8 would give six. The explicit
// length 6 keeps the part after the zero character, at which a plain C string would end.
const TextCase kTexts[] = {
    {U"", ""},
    {U"plain", "plain"},
    {U"f\u00FCr \u20AC", "f\xC3\xBCr \xE2\x82\xAC"},
    {U"smile \U0001F600!", "smile \xF0\x9F\x98\x80!"},
    {std::u32string(U"nul\0in", 6), std::string("nul\0in", 6)},
};

TEST_F(JniEntryPointsTest, TheVideoReportArrivesWithItsTagAndStateForEveryText) {
    for (const auto& text : kTexts) {
        std::string tag;
        int state = -1;
        NativeHelper::setHeyzapCallback([&](const std::string& t, int s) {
            tag = t;
            state = s;
        });
        jstring javaTag = jvm_test::javaString(text.java);
        callEntryPoint("heyzapVideoCompleted", "(Ljava/lang/String;I)V", javaTag, jint{5});
        // Released in each round so that local references do not pile up over the loop.
        jvm_test::env()->DeleteLocalRef(javaTag);
        EXPECT_EQ(tag, text.native);
        EXPECT_EQ(state, 5);
    }
}

TEST_F(JniEntryPointsTest, TheNameEntryPointsReachTheirSlotsWithTheirTexts) {
    for (const auto& text : kTexts) {
        std::string one, first, second;
        // These callbacks are registered as part of outgoing calls. What the calls do on the host
        // is not checked here.
        NativeHelper::callFuncWithCallback("noText", [&](const std::string& t) { one = t; });
        NativeHelper::callFuncStrWithCallback2("twoTexts", "k", "v",
                                               [&](const std::string& a, const std::string& b) {
                                                   first = a;
                                                   second = b;
                                               });
        jstring a = jvm_test::javaString(text.java);
        // Differs from each text in the table, so swapped arguments would show.
        jstring b = jvm_test::javaString(U"second \U0001F4F7");
        callEntryPoint("nativeReturnName", "(Ljava/lang/String;)V", a);
        callEntryPoint("nativeReturnName2", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
        jvm_test::env()->DeleteLocalRef(a);
        jvm_test::env()->DeleteLocalRef(b);
        EXPECT_EQ(one, text.native);
        EXPECT_EQ(first, text.native);
        EXPECT_EQ(second, "second \xF0\x9F\x93\xB7");
    }
}

TEST_F(JniEntryPointsTest, EntryPointsWithNoCallbackRegisteredDoNothing) {
    // Only the video slot is filled: the others must not reach it or fail.
    int videoReports = 0;
    NativeHelper::setHeyzapCallback([&](const std::string&, int) { ++videoReports; });
    jstring text = jvm_test::javaString(U"x");
    callEntryPoint("onShareDidFinish", "(Z)V", jboolean{1});
    callEntryPoint("nativeReturnName", "(Ljava/lang/String;)V", text);
    callEntryPoint("nativeReturnName2", "(Ljava/lang/String;Ljava/lang/String;)V", text, text);
    // Empties the video slot as well, so the last call also meets an empty slot and the count
    // stays 0.
    NativeHelper::clearCallbacks();
    callEntryPoint("heyzapVideoCompleted", "(Ljava/lang/String;I)V", text, jint{0});
    jvm_test::env()->DeleteLocalRef(text);
    EXPECT_EQ(videoReports, 0);
}

TEST_F(JniEntryPointsTest, ACallbackStaysRegisteredAfterItRan) {
    int reports = 0;
    NativeHelper::setShareCallback([&](bool) { ++reports; });
    callEntryPoint("onShareDidFinish", "(Z)V", jboolean{1});
    callEntryPoint("onShareDidFinish", "(Z)V", jboolean{0});
    EXPECT_EQ(reports, 2);
}

}  // namespace

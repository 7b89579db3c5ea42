/*
 * Tests outgoing calls against a real JVM: a call on PlatformManager or NativeHelper must reach a
 * Java method of the host class, and the record of names and arguments is then read back through
 * jvm_test. Texts leave as UTF-8 and are compared as code points. Record and callbacks outlive a
 * test, so the fixture resets them first. The failure tests also check that no Java exception
 * stays pending, because JNI allows very few calls while one is.
 */
#include "platform/jni/JniHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Jvm.h"
#include "platform/NativeHelper.h"
#include "platform/PlatformManager.h"

using jvm_test::HostCall;
using platform::NativeHelper;
using platform::PlatformManager;

namespace {

class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jvm_test::resetHost();
        NativeHelper::clearCallbacks();
    }
    void TearDown() override { NativeHelper::clearCallbacks(); }
};

struct OperationCase {
    const char* what;
    std::function<void()> call;
    HostCall expected;
};

TEST_F(JniHostTest, EveryPlatformOperationReachesItsJavaMethodWithItsArgumentsInOrder) {
    // Callbacks do not appear among the expected arguments: showVideoAds and
    // callFuncStrWithCallback2 keep theirs on the native side, and Java sees only the texts.
    const OperationCase cases[] = {
        // The host takes the text first, the path second.
        {"share",
         [] { PlatformManager::share("/data/snapshot.png", "Score 12 \xF0\x9F\x98\x80 f\xC3\xBCr dich"); },
         {"showShareImageWithText", {U"Score 12 \U0001F600 f\u00FCr dich", U"/data/snapshot.png"}}},
        {"network", [] { PlatformManager::isInternetConnection(); }, {"checkForInternetConnection", {}}},
        {"promotion", [] { PlatformManager::morrowbyPromotionLoad(); }, {"morrowbyPromotionLoad", {}}},
        {"fetch video", [] { PlatformManager::fetchVideoAds(); }, {"fetchHeyzapVideoAd", {}}},
        {"video available", [] { PlatformManager::isHeyzapAvalaible(); }, {"isHeyzapAvailable", {}}},
        {"show video",
         [] { PlatformManager::showVideoAds([](const std::string&, int) {}); },
         {"showHeyzapVideoAdWithCallBack", {}}},
        {"banner on", [] { PlatformManager::showAd(); }, {"showAd", {}}},
        {"banner off", [] { PlatformManager::hideAd(); }, {"hideAd", {}}},
        {"interstitial", [] { PlatformManager::showInterstisial(); }, {"showInterstitial", {}}},
        {"preload", [] { PlatformManager::preloadInterstisial(); }, {"preloadInterstitial", {}}},
        {"raw one", [] { NativeHelper::callFuncStr("oneText", "a"); }, {"oneText", {U"a"}}},
        {"raw two", [] { NativeHelper::callFuncStr("twoTexts", "a", "b"); }, {"twoTexts", {U"a", U"b"}}},
        {"raw three",
         [] { NativeHelper::callFuncStr("threeTexts", "a", "", "\xE2\x82\xAC"); },
         {"threeTexts", {U"a", U"", U"\u20AC"}}},
        {"raw two with callback",
         [] { NativeHelper::callFuncStrWithCallback2("twoTexts", "k", "v", {}); },
         {"twoTexts", {U"k", U"v"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the one-element comparison also catches a second, unwanted
        // call.
        jvm_test::resetHost();
        c.call();
        EXPECT_FALSE(jvm_test::env()->ExceptionCheck());
        EXPECT_EQ(jvm_test::calls(), std::vector<HostCall>{c.expected});
    }
}

TEST_F(JniHostTest, TheBoolChecksReturnWhatTheJavaMethodsAnswer) {
    // The two mixed combinations matter most: if the checks were wired to each other's Java
    // method, equal answers would hide it.
    for (bool internet : {false, true}) {
        for (bool video : {false, true}) {
            jvm_test::answer(internet, video);
            EXPECT_EQ(PlatformManager::isInternetConnection(), internet);
            EXPECT_EQ(PlatformManager::isHeyzapAvalaible(), video);
        }
    }
}

TEST_F(JniHostTest, AMissingMethodIsSkippedWithNoPendingExceptionAndTheNextCallWorks) {
    // Both real checks answer true, so a false below comes from the failed lookup and not from the
    // host.
    jvm_test::answer(true, true);
    NativeHelper::callFunc("noSuchMethod");
    // A failed JNI method lookup raises NoSuchMethodError, which has to be cleared before the next
    // lookup can work.
    EXPECT_FALSE(jvm_test::env()->ExceptionCheck());
    // Present under another signature only: as missing.
    NativeHelper::callFunc("oneText");
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("noSuchCheck"));
    // showAd exists as ()V, while a bool check asks for ()Z. The lookup fails, so no banner call
    // enters the record.
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("showAd"));
    EXPECT_FALSE(jvm_test::env()->ExceptionCheck());

    PlatformManager::showAd();
    EXPECT_TRUE(PlatformManager::isInternetConnection());
    EXPECT_EQ(jvm_test::calls(), (std::vector<HostCall>{{"showAd", {}}, {"checkForInternetConnection", {}}}));
}

TEST_F(JniHostTest, AMissingMethodStillKeepsTheCallbackItWasGiven) {
    bool reported = false;
    // The callback is stored whether or not the Java method is found, so a report arriving by
    // another route still reaches it.
    NativeHelper::callFuncShareCallback("noSuchShare", [&](bool finished) { reported = finished; });
    NativeHelper::onShareDidFinish(true);
    EXPECT_TRUE(reported);
}

TEST_F(JniHostTest, AnExceptionTheHostMethodThrowsIsClearedAndTheBridgeGoesOn) {
    NativeHelper::callFunc("throwing");
    EXPECT_FALSE(jvm_test::env()->ExceptionCheck());
    // Unlike a missing method, a throwing one is entered and recorded, hence the three entries
    // below. The check has no usable answer and falls back to false.
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("throwingCheck"));
    EXPECT_FALSE(jvm_test::env()->ExceptionCheck());
    PlatformManager::hideAd();
    EXPECT_EQ(jvm_test::calls(),
              (std::vector<HostCall>{{"throwing", {}}, {"throwingCheck", {}}, {"hideAd", {}}}));
}

TEST_F(JniHostTest, AThreadTheJvmDoesNotKnowIsAttachedForTheCall) {
    jvm_test::answer(true, false);
    bool internet = false;
    // A JNIEnv belongs to a single thread, so the worker cannot borrow the one of the main thread
    // and needs its own by being attached. Two calls in a row show that the thread can come back
    // to the bridge.
    std::thread worker([&] {
        PlatformManager::share("/p.png", "from a worker");
        internet = PlatformManager::isInternetConnection();
    });
    // The join also orders the worker's write to the plain bool before the read below.
    worker.join();
    EXPECT_TRUE(internet);
    EXPECT_EQ(jvm_test::calls(),
              (std::vector<HostCall>{{"showShareImageWithText", {U"from a worker", U"/p.png"}},
                                     {"checkForInternetConnection", {}}}));
}

}  // namespace

/*
 * Checks the bridge between game code and its host, with a recording host in place of a real one.
 * Outgoing calls are compared by method name, JNI signature and texts; incoming reports are
 * simulated by calling the static entry points, which run whatever callback their slot holds. Host
 * and slots are static state that outlives a test, so the fixture resets both before and after
 * each one.
 */
#include "platform/NativeHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "support/RecordingHost.h"

using platform::NativeHelper;
using testing_support::HostCallRecord;
using testing_support::RecordingHost;

namespace {

class NativeHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto recording = std::make_unique<RecordingHost>();
        // The raw pointer is taken before ownership moves to NativeHelper. It may be used only
        // until TearDown replaces the host.
        host = recording.get();
        NativeHelper::setHost(std::move(recording));
        NativeHelper::clearCallbacks();
    }
    void TearDown() override {
        // Callbacks may capture locals of a test body that has already returned, so they must not
        // stay registered for the next test.
        NativeHelper::clearCallbacks();
        NativeHelper::setHost(nullptr);
    }

    RecordingHost* host = nullptr;
};

// JNI descriptor of a Java string. The signatures below repeat it once per text, so two texts give
// (Ljava/lang/String;Ljava/lang/String;)V.
constexpr const char* kS = "Ljava/lang/String;";

TEST_F(NativeHelperTest, EachCallUsesItsSignatureAndPassesItsTextsInOrder) {
    const std::string one = std::string("(") + kS + ")V";
    const std::string two = std::string("(") + kS + kS + ")V";
    const std::string three = std::string("(") + kS + kS + kS + ")V";
    const struct {
        std::function<void()> call;
        HostCallRecord expected;
    } cases[] = {
        {[] { NativeHelper::callFunc("m"); }, {"m", "()V", {}}},
        {[] { NativeHelper::callFuncStr("m", "a"); }, {"m", one, {"a"}}},
        {[] { NativeHelper::callFuncStr("m", "a", "b"); }, {"m", two, {"a", "b"}}},
        {[] { NativeHelper::callFuncStr("m", "a", "b", "c"); }, {"m", three, {"a", "b", "c"}}},
        {[] { NativeHelper::getBoolFromFunc("m"); }, {"m", "()Z", {}}},
        {[] { NativeHelper::callFuncWithCallback("m", {}); }, {"m", "()V", {}}},
        {[] { NativeHelper::callFuncStrWithCallback2("m", "a", "b", {}); }, {"m", two, {"a", "b"}}},
        {[] { NativeHelper::callFuncShareCallback("m", {}); }, {"m", "()V", {}}},
        {[] { NativeHelper::callFuncForHeyzapWithCallback("m", {}); }, {"m", "()V", {}}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so comparing with a one-element list demands exactly one call
        // rather than at least one.
        host->calls.clear();
        c.call();
        EXPECT_EQ(host->calls, std::vector<HostCallRecord>{c.expected}) << c.expected.signature;
    }
}

TEST_F(NativeHelperTest, SettersStoreTheCallbackWithoutCallingTheHost) {
    NativeHelper::setShareCallback([](bool) {});
    NativeHelper::setHeyzapCallback([](const std::string&, int) {});
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(NativeHelperTest, EntryPointsRunTheirSlotsWhichStayRegisteredUntilReplaced) {
    std::vector<std::string> seen;
    NativeHelper::callFuncShareCallback("share", [&](bool b) { seen.push_back(b ? "share:1" : "share:0"); });
    NativeHelper::callFuncWithCallback("name", [&](const std::string& t) { seen.push_back("name:" + t); });
    NativeHelper::callFuncForHeyzapWithCallback("video", [&](const std::string& t, int s) {
        seen.push_back("video:" + t + ":" + std::to_string(s));
    });
    NativeHelper::callFuncStrWithCallback2("key", "a", "b", [&](const std::string& a, const std::string& b) {
        seen.push_back("key:" + a + ":" + b);
    });
    // Two rounds of four reports must give eight entries in the same order. A slot that emptied
    // itself after its first report would leave only four.
    for (int round = 0; round < 2; ++round) {
        NativeHelper::onShareDidFinish(true);
        NativeHelper::nativeReturnName("n");
        NativeHelper::heyzapVideoCompleted("t", 5);
        NativeHelper::nativeReturnName2("x", "y");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"share:1", "name:n", "video:t:5", "key:x:y", "share:1",
                                              "name:n", "video:t:5", "key:x:y"}));

    seen.clear();
    // The share slot was filled by callFuncShareCallback above and is now overwritten by the
    // setter. Both routes lead to the same slot, so the old closure adds nothing to the list.
    NativeHelper::setShareCallback([&](bool) { seen.push_back("new share"); });
    NativeHelper::setHeyzapCallback([&](const std::string&, int) { seen.push_back("new video"); });
    NativeHelper::onShareDidFinish(false);
    NativeHelper::heyzapVideoCompleted("t", 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"new share", "new video"}));
}

TEST_F(NativeHelperTest, EntryPointsWithEmptySlotsDoNothing) {
    NativeHelper::onShareDidFinish(true);
    NativeHelper::nativeReturnName("n");
    NativeHelper::heyzapVideoCompleted("t", 0);
    NativeHelper::nativeReturnName2("x", "y");
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(NativeHelperTest, AMissingMethodIsNotCalledButItsCallbackStaysStored) {
    host->missing = {"gone"};
    // The host is told to answer true for the missing method, so the false below shows that this
    // answer was not used.
    host->answers["gone"] = true;
    // Starts empty so that a report with state 0 can be told from no report at all.
    std::optional<int> state;
    NativeHelper::callFuncForHeyzapWithCallback("gone", [&](const std::string&, int s) { state = s; });
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("gone"));
    EXPECT_TRUE(host->calls.empty());
    NativeHelper::heyzapVideoCompleted("t", 0);
    EXPECT_EQ(state, 0);
}

TEST_F(NativeHelperTest, ACallbackMayReplaceItsOwnSlotWhileItRuns) {
    // A closure too big for the function object's inline buffer: replacing it frees it, so
    // (under AddressSanitizer) reading it afterwards fails unless the entry point runs a copy.
    std::vector<int> big(64, 7);
    int sum = 0;
    // The first report swaps the slot and then adds big[63], which is 7; the second runs the
    // replacement and adds 100, which makes 107. The order inside the closure matters: the
    // captured vector is read after the slot has let go of it.
    NativeHelper::setShareCallback([&sum, big](bool) {
        NativeHelper::setShareCallback([&sum](bool) { sum += 100; });
        sum += big[63];
    });
    NativeHelper::onShareDidFinish(true);
    NativeHelper::onShareDidFinish(true);
    EXPECT_EQ(sum, 107);
}

}  // namespace

#include "sp/SPTimers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TempDataFolder.h"
#include "engine/base/Clock.h"
#include "engine/runtime/Director.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"

namespace {

struct StringCase {
    int64_t seconds;
    int format;
    const char* text;
};

TEST(SPTimersTest, WritesSecondsInEveryFormat) {
    const StringCase cases[] = {
        {3725, TF_HH_MM_SS, "01:02:05"},
        {125, TF_MM_SS, "02:05"},
        {125, TF_MM_SS_XX, "02:05:00"},
        {125, TF_SS, "05"},
        {0, TF_MM_SS, "00:00"},
        {3599, TF_MM_SS, "59:59"},
        {28800, TF_HH_MM_SS, "08:00:00"},
        // Minutes wrap at the hour; the third field of TF_MM_SS_XX then carries the hours.
        {3725, TF_MM_SS, "02:05"},
        {3725, TF_MM_SS_XX, "02:05:360000"},
        // Overdue timers: minutes from floor division, seconds as a negative remainder.
        {-5, TF_MM_SS, "-1:-5"},
        {-65, TF_HH_MM_SS, "00:-2:-5"},
        {-5, TF_SS, "-5"},
        {125, 4, ""},
        {125, -1, ""},
        // Far past what 32 bits hold: the fields stay whole numbers.
        {4'000'000'000, TF_HH_MM_SS, "1111111:06:40"},
        {-4'000'000'000, TF_MM_SS, "-7:-40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SPTimers::getTimeString(c.seconds, c.format), c.text)
            << c.seconds << " in format " << c.format;
}

class SPTimersStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clock.install();
        SPTimers::destroyInstance();
        SPWorldTime::destroyInstance();
    }
    void TearDown() override {
        SPTimers::destroyInstance();
        SPWorldTime::destroyInstance();
        engine::Director::destroyInstance();
        engine::Clock::shared().setSource({});
    }

    TempDataFolder folder;
    engine::ManualClock clock{1'700'000'000};
};

TEST_F(SPTimersStoreTest, ANeverStartedTimerHasNoTimeLeft) {
    auto timers = SPTimers::getInstance();
    EXPECT_EQ(timers->getTimeLeft("quest", 300), 0);
    EXPECT_FALSE(timers->timerExist("quest"));
    EXPECT_EQ(timers->getTimeLeft("quest", 300, TF_MM_SS), "00:00");
}

TEST_F(SPTimersStoreTest, DeviceTimersCountDownOnTheDeviceClockAndGoNegative) {
    auto timers = SPTimers::getInstance();
    timers->start("quest");
    EXPECT_EQ(timers->getTimeStart("quest"), 1'700'000'000);
    clock.advance(100);
    EXPECT_EQ(timers->getTimeLeft("quest", 300), 200);
    clock.advance(305);
    EXPECT_EQ(timers->getTimeLeft("quest", 300), -105);
    timers->stop("quest");
    EXPECT_FALSE(timers->timerExist("quest"));
    EXPECT_EQ(timers->getTimeLeft("quest", 300), 0);
}

TEST_F(SPTimersStoreTest, WorldTimersIgnoreTheDeviceClockAndSurviveARestart) {
    auto timers = SPTimers::getInstance();
    timers->set_timer_sync_world("gift");
    EXPECT_TRUE(timers->is_timer_world("gift"));
    EXPECT_FALSE(timers->is_timer_world("quest"));
    SPWorldTime::getInstance()->setTime(1'800'000'000);
    timers->start("gift");
    clock.advance(-86400);  // the player turns the device clock back a day
    SPWorldTime::getInstance()->setTime(1'800'000'060);
    EXPECT_EQ(timers->getTimeLeft("gift", 300), 240);

    TempDataFolder::restartStores();
    SPTimers::destroyInstance();
    timers = SPTimers::getInstance();
    timers->set_timer_sync_world("gift");
    EXPECT_EQ(timers->getTimeStart("gift"), 1'800'000'000);
    EXPECT_EQ(timers->getTimeLeft("gift", 300), 240);
}

// A gift wait that runs across 19 January 2038 (2^31 s) counts on in 64 bits, on both clocks,
// and its start is kept as the same decimal text a 32-bit build wrote.
TEST_F(SPTimersStoreTest, TimersCountAcross2038) {
    constexpr int64_t k2038 = 2'147'483'648;
    auto timers = SPTimers::getInstance();
    timers->set_timer_sync_world("gift");
    clock.set(static_cast<double>(k2038 - 100));
    SPWorldTime::getInstance()->setTime(k2038 - 100);
    timers->start("gift");
    timers->start("quest");
    clock.set(static_cast<double>(k2038 + 100));
    SPWorldTime::getInstance()->setTime(k2038 + 100);
    EXPECT_EQ(timers->getTimeLeft("gift", 300), 100);
    EXPECT_EQ(timers->getTimeLeft("quest", 300), 100);
    EXPECT_EQ(SPUserDefault::getInstance()->getStringForKey("gift", ""), "2147483548");
    timers->start("gift");
    EXPECT_EQ(SPUserDefault::getInstance()->getStringForKey("gift", ""), "2147483748");
    EXPECT_EQ(timers->getTimeLeft("gift", 28800, TF_HH_MM_SS), "08:00:00");
}

// What an older build stored reads the same; a stored start that no clock could give (a damaged
// entry, a number past 64 bits, an older build's device time wrapped past 2038) restarts the
// wait from now, once the time is known, and never counts from a wrapped value.
TEST_F(SPTimersStoreTest, AStoredStartOutOfRangeRestartsTheTimer) {
    constexpr int64_t kNow = 1'800'000'000;
    const struct {
        const char* stored;
        int64_t start;  // what the timer then counts from
    } cases[] = {
        {"1799999900", 1'799'999'900},  // written by setIntegerForKey, as older builds did
        {"0", 0},
        {"-2147483648", kNow},
        {"-5", kNow},
        {"9223372036854775807", kNow},
        {"9223372036854775808", kNow},
        {"99999999999999999999", kNow},
        {"32503680000", kNow},  // 1 Jan 3000, past any Date header
    };
    auto timers = SPTimers::getInstance();
    timers->set_timer_sync_world("gift");
    SPWorldTime::getInstance()->setTime(kNow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SPUserDefault::getInstance()->setStringForKey("gift", c.stored);
        EXPECT_EQ(timers->getTimeStart("gift"), c.start);
        EXPECT_EQ(timers->getTimeLeft("gift", 300), c.start == 0 ? 0 : 300 + c.start - kNow);
        EXPECT_EQ(SPUserDefault::getInstance()->getInteger64ForKey("gift", -1), c.start);
    }
    // Before the world clock is known there is nothing to restart from: not running until then.
    SPWorldTime::getInstance()->setTime(0);
    SPUserDefault::getInstance()->setStringForKey("gift", "-5");
    EXPECT_EQ(timers->getTimeStart("gift"), 0);
    SPWorldTime::getInstance()->setTime(kNow + 7);
    EXPECT_EQ(timers->getTimeStart("gift"), kNow + 7);
}

TEST_F(SPTimersStoreTest, AnEmptyNameAlwaysUsesTheDeviceClock) {
    auto timers = SPTimers::getInstance();
    timers->set_timer_sync_world("");
    SPWorldTime::getInstance()->setTime(5);
    EXPECT_EQ(timers->getTime(""), 1'700'000'000);
}

}  // namespace

#include "sp/SPTimers.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDataFolder.h"
#include "engine/base/Clock.h"
#include "engine/runtime/Director.h"
#include "sp/SPWorldTime.h"

namespace {

struct StringCase {
    long seconds;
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

TEST_F(SPTimersStoreTest, AnEmptyNameAlwaysUsesTheDeviceClock) {
    auto timers = SPTimers::getInstance();
    timers->set_timer_sync_world("");
    SPWorldTime::getInstance()->setTime(5);
    EXPECT_EQ(timers->getTime(""), 1'700'000'000);
}

}  // namespace

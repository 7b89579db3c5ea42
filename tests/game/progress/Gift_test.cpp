/*
 * Checks the gift timer and its rewards: how long a wait lasts, what the countdown reads and which
 * amounts can be drawn. The count of collected gifts picks both the wait and the reward table, and
 * the time left comes from a stored start time and the world clock. Tests therefore set the count,
 * the start time or the clock first, and then query the static Gift functions.
 */
#include "game/progress/Gift.h"

#include <gtest/gtest.h>

#include <set>

#include "GiftFixture.h"

namespace {

class GiftTest : public GiftFixture {
  protected:
    void SetUp() override {
        GiftFixture::SetUp();
        // World time starts at a known value, so later setTime() calls read as plain offsets from
        // it.
        world()->setTime(kWorldStart);
    }
};

TEST_F(GiftTest, EachGiftWaitsLongerUpToEightHours) {
    // The waits are 5 minutes, 30 minutes, 2 hours and 8 hours; counts 4 and 40 check that the
    // last one holds from then on.
    const std::pair<int, int> waits[] = {{0, 300}, {1, 1800}, {2, 7200}, {3, 28800}, {4, 28800}, {40, 28800}};
    for (const auto& [collected, wait] : waits) {
        setGiftsCollected(collected);
        startedAgo(0);
        EXPECT_EQ(Gift::get_time_left(), wait) << collected << " collected";
        // One second short of the wait is not ready, and the exact second is.
        startedAgo(wait - 1);
        EXPECT_FALSE(Gift::is_gift_ready()) << collected << " collected";
        startedAgo(wait);
        EXPECT_TRUE(Gift::is_gift_ready()) << collected << " collected";
    }
}

TEST_F(GiftTest, TheWaitIsMeasuredOnTheWorldClockNotTheDevice) {
    startedAgo(0);
    // An hour would outlast the 300 s wait if the device clock counted.
    clock.advance(3600);  // the player moves the device clock on by an hour
    EXPECT_EQ(Gift::get_time_left(), 300);
    world()->setTime(kWorldStart + 120);
    EXPECT_EQ(Gift::get_time_left(), 180);
}

struct TextCase {
    int left;
    const char* text;
    bool ready;
};

TEST_F(GiftTest, TimeLeftTextShowsHoursOnlyFromAnHour) {
    setGiftsCollected(3);  // an 8-hour wait, so every case fits in it
    // Zero and overdue are both ready but read differently: exactly 0 gives "00:00", while a
    // negative value gives an empty text.
    const TextCase cases[] = {
        {28800, "08:00:00", false}, {3600, "01:00:00", false}, {3599, "59:59", false}, {61, "01:01", false},
        {1, "00:01", false},        {0, "00:00", true},        {-1, "", true},         {-4000, "", true},
    };
    for (const auto& c : cases) {
        // The start is placed to leave the wanted time: 61 s left means started 28739 s ago, and
        // -4000 means 32800 s ago.
        startedAgo(28800 - c.left);
        EXPECT_EQ(Gift::get_time_left(), c.left);
        EXPECT_EQ(Gift::get_time_left_str(), c.text) << c.left << " s left";
        EXPECT_EQ(Gift::is_gift_ready(), c.ready) << c.left << " s left";
    }
}

TEST_F(GiftTest, ANeverStartedTimerReadsZeroLeft) {
    EXPECT_EQ(Gift::get_time_left(), 0);
    EXPECT_EQ(Gift::get_time_left_str(), "00:00");
    EXPECT_TRUE(Gift::is_gift_ready());
}

TEST_F(GiftTest, CollectingCountsTheGiftAndStartsTheLongerWaitFromNow) {
    startedAgo(1000);
    world()->setTime(kWorldStart + 50);
    // The old start must not matter: with one gift collected the wait is 1800 s, counted in full
    // from kWorldStart + 50.
    Gift::set_receive_gift();
    EXPECT_EQ(Gift::get_gifts_collected_count(), 1);
    EXPECT_EQ(SPTimers::getInstance()->getTimeStart(Gift::kTimerKey), kWorldStart + 50);
    EXPECT_EQ(Gift::get_time_left(), 1800);
    // This call comes with 1800 s still to wait and counts all the same, so set_receive_gift()
    // does not depend on is_gift_ready().
    Gift::set_receive_gift();
    EXPECT_EQ(Gift::get_gifts_collected_count(), 2);
    EXPECT_EQ(Gift::get_time_left(), 7200);
}

TEST_F(GiftTest, RewardsComeFromTheTableOfTheCount) {
    const std::set<int> first{200, 210, 215, 220, 230};
    const std::set<int> later{75, 85, 90, 95, 100, 105, 110, 115, 120, 125};
    for (int collected : {0, 1, 5}) {
        setGiftsCollected(collected);
        const std::set<int>& table = collected == 0 ? first : later;
        std::set<int> seen;
        // With even odds, the chance that 400 draws miss one of ten values is about 10 × 0.9^400,
        // which is negligible.
        for (int i = 0; i < 400; ++i) {
            const int reward = Gift::get_gift_reward();
            EXPECT_TRUE(table.count(reward)) << reward << " after " << collected;
            seen.insert(reward);
        }
        EXPECT_EQ(seen, table) << "every value can be drawn, after " << collected;
    }
}

}  // namespace

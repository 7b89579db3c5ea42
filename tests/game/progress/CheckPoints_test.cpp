/*
 * Tests how finished runs add up to unlocked characters. A run's score is added to the stored
 * checkpoint score; once that reaches the target for the current index, the score goes back to 0,
 * the index moves on and the character is recorded in the shop. The tests set up a situation by
 * writing the stored index and score, call run_step(), then compare its result with the store,
 * ShopManager and the recorded analytics events. Singletons and plugins are replaced around each
 * test, and the files live in a temporary folder.
 */
#include "game/progress/CheckPoints.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hub/Game.h"
#include "game/shop/PurchaseJournal.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "platform/Plugins.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"
#include "support/RecordingFileSystemCalls.h"
#include "support/RecordingPlugins.h"

namespace {

class CheckPointsTest : public ::testing::Test {
  protected:
    CheckPointsTest() {
        ShopManager::destroyInstance();
        Game::destroyInstance();
        auto recording = std::make_unique<testing_support::RecordingAnalytics>();
        // The raw pointer is taken before ownership moves to Plugins. It can be used until the
        // destructor calls Plugins::reset().
        analytics = recording.get();
        platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                                   std::move(recording));
    }
    ~CheckPointsTest() override {
        platform::Plugins::reset();
        ShopManager::destroyInstance();
        Game::destroyInstance();
    }

    static void store(const char* key, int value) {
        SPUserDefault::getInstance()->setIntegerForKey(key, value);
    }
    // The default is a number that no test stores, so a missing entry can't be mistaken for a real
    // 0.
    static int stored(const char* key) { return SPUserDefault::getInstance()->getIntegerForKey(key, -12345); }

    TempDataFolder folder;
    testing_support::RecordingAnalytics* analytics = nullptr;
};

TEST_F(CheckPointsTest, TargetsGrowWithTheIndexAndStayAt500) {
    const struct {
        int index, target;
    } cases[] = {{0, 25},  {1, 75},  {2, 150}, {3, 200}, {4, 250}, {5, 300},
                 {6, 400}, {7, 500}, {8, 500}, {9, 500}, {40, 500}};
    for (const auto& c : cases) {
        // The index is read from the store on each call, so writing the entry is enough to choose
        // the row. Index 40 shows that the target stays at 500 far beyond the last step.
        store(CheckPoints::kIndexKey, c.index);
        auto data = CheckPoints::getCheckPointsData();
        EXPECT_EQ(data->target, c.target) << "index " << c.index;
        EXPECT_EQ(data->index, c.index);
        EXPECT_EQ(data->nextIndex, c.index + 1);
        EXPECT_EQ(data->lastRunScore, 0);
        EXPECT_EQ(data->reached, 0);
    }
}

TEST_F(CheckPointsTest, TheScoreNeverFallsBelowZeroWhileTheOverallTotalCountsEverything) {
    CheckPoints::add_checkpoint_score(10);
    // 10 - 25 is -15: the checkpoint score stops at 0 while the overall total keeps the -15. The
    // shortfall isn't remembered, so the next 7 points give a score of 7.
    CheckPoints::add_checkpoint_score(-25);
    EXPECT_EQ(stored(CheckPoints::kScoreKey), 0);
    EXPECT_EQ(stored(CheckPoints::kOverallKey), -15);
    CheckPoints::add_checkpoint_score(7);
    EXPECT_EQ(stored(CheckPoints::kScoreKey), 7);
}

TEST_F(CheckPointsTest, PercentIsFlooredAndCapped) {
    const struct {
        // 74 of 75 is 98.67 percent and shows as 98, so 100 appears only when the target is really
        // met. 80 of 75 is held at 100, and a target of 0 gives 0 instead of a division by zero.
        int score, target, percent;
    } cases[] = {{74, 75, 98},  {0, 25, 0},  {24, 25, 96}, {25, 25, 100},
                 {80, 75, 100}, {1, 500, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        CheckPointsData data;
        data.score = c.score;
        data.target = c.target;
        EXPECT_EQ(data.percent(), c.percent) << c.score << " of " << c.target;
    }
}

TEST_F(CheckPointsTest, AFirstRunOf30UnlocksTheFirstCharacterNotGivenForFree) {
    // The session number becomes part of the analytics event, here SESSION_1.
    Game::addSession(1);
    GAME_OBJECT_TYPE next{};
    ASSERT_TRUE(CheckPoints::next_unlockable(next));
    EXPECT_EQ(next, Shop::getPoselingsUnlockableList()[5]) << "the first five come with the game";

    // With index 0 the target is 25, so 30 points reach it. The returned data describes the
    // finished step (score 30, target 25), while the store already holds the start of the next one
    // (score 0, index 1).
    CheckPoints::StepResult step = CheckPoints::run_step(30, next);
    ASSERT_TRUE(step.reached);
    EXPECT_EQ(step.data->score, 30) << "the record keeps the score from before the reset";
    EXPECT_EQ(step.data->target, 25);
    EXPECT_EQ(step.data->lastRunScore, 30);
    EXPECT_EQ(step.data->reached, 1);
    EXPECT_EQ(step.data->percent(), 100);
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(next));
    EXPECT_EQ(stored(CheckPoints::kScoreKey), 0);
    EXPECT_EQ(stored(CheckPoints::kIndexKey), 1);
    EXPECT_EQ(CheckPoints::get_unlocked_poselings_count(), 1);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0], (testing_support::AnalyticsEvent{"SESSION_1", "POSELING_COUNT", "1", 0}));

    GAME_OBJECT_TYPE after{};
    ASSERT_TRUE(CheckPoints::next_unlockable(after));
    // Entry 5 is now owned, so the search moves on to entry 6.
    EXPECT_EQ(after, Shop::getPoselingsUnlockableList()[6]);
}

// The checkpoint passed is in the store before the shop file is written; should that write fail
// (or a crash come before it), the unlocked character stays noted and the next launch records it.
TEST_F(CheckPointsTest, AnUnlockTheShopFileMissedIsRecordedAtTheNextLaunch) {
    GAME_OBJECT_TYPE next{};
    ASSERT_TRUE(CheckPoints::next_unlockable(next));
    {
        testing_support::RecordingFileSystemCalls calls;
        // Writes to the shop file fail from here on, yet the step still counts as reached. The
        // purchase then lives in memory and in PurchaseJournal, and isSaved() tells that the file
        // is behind.
        calls.failWrites("z63y12x87", 1 << 30, EIO);
        ASSERT_TRUE(CheckPoints::run_step(30, next).reached);
        EXPECT_EQ(PurchaseJournal::items(), std::vector<GAME_OBJECT_TYPE>{next});
        EXPECT_FALSE(ShopManager::getInstance()->isSaved());
        // Dropping the manager throws away its in-memory purchase, so whatever the next instance
        // knows has to come from disk.
        ShopManager::destroyInstance();
        TempDataFolder::restartStores();
    }
    EXPECT_EQ(stored(CheckPoints::kIndexKey), 1);
    // Using ShopManager again takes the noted item over into the shop, and the journal is empty
    // afterwards.
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(next));
    EXPECT_TRUE(PurchaseJournal::items().empty());
}

TEST_F(CheckPointsTest, SurplusAboveTheTargetIsNotCarriedOver) {
    store(CheckPoints::kIndexKey, 1);
    store(CheckPoints::kScoreKey, 60);
    GAME_OBJECT_TYPE next{};
    ASSERT_TRUE(CheckPoints::next_unlockable(next));
    // Index 1 has a target of 75, and 60 + 20 makes 80. The 5 points above it are dropped, so the
    // next step starts at 0 towards 150.
    CheckPoints::StepResult step = CheckPoints::run_step(20, next);
    EXPECT_TRUE(step.reached);
    EXPECT_EQ(step.data->score, 80);
    EXPECT_EQ(stored(CheckPoints::kScoreKey), 0);
    EXPECT_EQ(stored(CheckPoints::kIndexKey), 2);
    EXPECT_EQ(CheckPoints::getCheckPointsData()->target, 150);
}

TEST_F(CheckPointsTest, ARunShortOfTheTargetOnlyAddsItsScore) {
    store(CheckPoints::kIndexKey, 1);
    store(CheckPoints::kScoreKey, 40);
    GAME_OBJECT_TYPE next{};
    ASSERT_TRUE(CheckPoints::next_unlockable(next));
    // The stored 40 stays at 40 after the first run and becomes 74 after the second, one point
    // short of 75. Nothing but the score may change: no index, no purchase, no event.
    for (int score : {0, 34}) {
        CheckPoints::StepResult step = CheckPoints::run_step(score, next);
        EXPECT_FALSE(step.reached) << score;
        EXPECT_EQ(step.data->reached, 0);
    }
    EXPECT_EQ(stored(CheckPoints::kScoreKey), 74);
    EXPECT_EQ(stored(CheckPoints::kIndexKey), 1);
    EXPECT_FALSE(ShopManager::getInstance()->is_item_purchased(next));
    EXPECT_EQ(CheckPoints::get_unlocked_poselings_count(), 0);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(CheckPointsTest, AScoreEqualToTheTargetReachesIt) {
    const struct {
        int score;
        bool reached;
    } cases[] = {{24, false}, {25, true}, {26, true}};
    for (const auto& c : cases) {
        store(CheckPoints::kIndexKey, 0);
        store(CheckPoints::kScoreKey, 0);
        const GAME_OBJECT_TYPE next = Shop::getPoselingsUnlockableList()[5];
        // Each row needs the character unowned again. The instance is dropped before its file is
        // removed, since the old instance would still hold the purchase of the previous row.
        ShopManager::destroyInstance();
        std::filesystem::remove(folder.file("z63y12x87"));
        CheckPoints::StepResult step = CheckPoints::run_step(c.score, next);
        EXPECT_EQ(step.reached, c.reached) << c.score;
        EXPECT_EQ(step.data->reached, c.reached ? 1 : 0) << c.score;
        EXPECT_EQ(ShopManager::getInstance()->is_item_purchased(next), c.reached) << c.score;
        EXPECT_EQ(stored(CheckPoints::kIndexKey), c.reached ? 1 : 0) << c.score;
        EXPECT_EQ(stored(CheckPoints::kScoreKey), c.reached ? 0 : c.score) << c.score;
    }
}

TEST_F(CheckPointsTest, UnlocksInTheFirstFourSessionsAreLogged) {
    const struct {
        int session;
        bool logged;
    } cases[] = {{3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        // addSession() takes a difference, so the rows add 3, 1 and 1 to reach sessions 3, 4 and
        // 5.
        Game::addSession(c.session - Game::getSession());
        analytics->events.clear();
        GAME_OBJECT_TYPE next{};
        ASSERT_TRUE(CheckPoints::next_unlockable(next));
        // No target is above 500, so a run of 500 reaches the checkpoint at any index.
        ASSERT_TRUE(CheckPoints::run_step(500, next).reached);
        // Unlocks add up from row to row, so the expected count is read back instead of being
        // written into the table.
        const int count = CheckPoints::get_unlocked_poselings_count();
        const std::vector<testing_support::AnalyticsEvent> expected{
            {"SESSION_" + std::to_string(c.session), "POSELING_COUNT", std::to_string(count), 0}};
        EXPECT_EQ(analytics->events, c.logged ? expected : std::vector<testing_support::AnalyticsEvent>{})
            << c.session;
    }
}

TEST_F(CheckPointsTest, NothingIsLeftToUnlockOnceEveryCharacterIsOwned) {
    for (GAME_OBJECT_TYPE item : Shop::getPoselingsUnlockableList())
        ShopManager::getInstance()->set_item_purchase(item);
    GAME_OBJECT_TYPE next{};
    // The return value is the only sign that the list is used up, so callers must check it before
    // they use next.
    EXPECT_FALSE(CheckPoints::next_unlockable(next));
}

}  // namespace

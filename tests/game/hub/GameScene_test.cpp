#include "game/hub/GameScene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/SkeletonCatalogue.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/GameOver.h"
#include "game/shop/ShopManager.h"
#include "game/world/PhysicsShapeCache.h"
#include "platform/AdManager.h"
#include "platform/NativeHelper.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPTimers.h"
#include "sp/SPWorldTime.h"
#include "sp/TempDataFolder.h"
#include "support/RecordingHost.h"
#include "support/RecordingPlugins.h"

namespace {

using testing_support::AnalyticsEvent;

// Each bucket is tried at both ends, since its lower bound belongs to it and its upper bound to
// the next: 9 gives "5-10" and 10 gives "10-20". The scores 200, 249, 300 and 399 expect an empty
// label.
TEST(GameSceneTest, EveryScoreFallsInItsAnalyticsBucket) {
    const struct {
        int score;
        const char* label;
    } cases[] = {
        {0, "<5"},        {4, "<5"},      {5, "5-10"},      {9, "5-10"},      {10, "10-20"},
        {19, "10-20"},    {20, "20-50"},  {49, "20-50"},    {50, "50-75"},    {74, "50-75"},
        {75, "75-100"},   {99, "75-100"}, {100, "100-150"}, {149, "100-150"}, {150, "150-200"},
        {199, "150-200"}, {200, ""},      {249, ""},        {250, "250-300"}, {299, "250-300"},
        {300, ""},        {399, ""},      {400, "400-500"}, {499, "400-500"}, {500, ">500"},
        {100000, ">500"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameScene::scoreBucket(c.score), c.label) << c.score;
}

// The real hub scene, headless, with recording plug-ins and a recording host, so its game-over
// step can be driven directly: the score, the session, the random draw and the video's report.
class GameSceneHubTest : public ::testing::Test {
  protected:
    // The shapes are loaded once and shared by the tests of the suite, so a test must not remove
    // them itself.
    static void SetUpTestSuite() {
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(POSELING_TEST_CONTENT_DIR);
        files.setSearchPaths({"HDR"});
        auto* bodies = PhysicsShapeCache::getInstance();
        ASSERT_TRUE(bodies->addShapesWithFile("physics/camera_fields.plist", 1.f));
        ASSERT_TRUE(bodies->addShapesWithFile("physics/chars.plist", 1.f));
    }
    static void TearDownTestSuite() { PhysicsShapeCache::getInstance()->removeAllShapes(); }

    // Each raw pointer is taken before std::move gives the recorder away, because the unique_ptr
    // is empty afterwards. The recorders and the clock go in before the director and the skeletons
    // are touched.
    void SetUp() override {
        clock.install();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        auto hostCalls = std::make_unique<testing_support::RecordingHost>();
        host = hostCalls.get();
        platform::NativeHelper::setHost(std::move(hostCalls));
        auto events = std::make_unique<testing_support::RecordingAnalytics>();
        analytics = events.get();
        auto services = std::make_unique<testing_support::RecordingGameServices>();
        gameServices = services.get();
        platform::Plugins::install(std::move(services), std::move(events));
        engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
        SpaceDirector::getInstance();
        preloadGameSkeletons();
    }

    // The hub pointer leads into the scene the director runs, so it is cleared before the director
    // goes. A singleton added to SetUp, or first created by a test, needs its own reset here, or
    // its state carries over into the next test.
    void TearDown() override {
        hub = nullptr;
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        SoundDirector::destroyInstance();
        SpaceDirector::destroyInstance();
        platform::AdManager::destroyInstance();
        platform::Plugins::reset();
        platform::NativeHelper::setHost(nullptr);
        platform::NativeHelper::clearCallbacks();
        SPWorldTime::destroyInstance();
        SPTimers::destroyInstance();
        ShopManager::destroyInstance();
        Game::destroyInstance();
        engine::Clock::shared().setSource({});
    }

    // A fresh hub running as the scene (a scene serves one game over).
    void makeHub() {
        auto scene = GameScene::createScene();
        ASSERT_TRUE(scene);
        hub = nullptr;
        // The hub is a child of the scene, found by its type. The pointer does not own it, so it
        // must not be used once another makeHub call has replaced the scene.
        for (const auto& child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child.get())) hub = layer;
        ASSERT_NE(hub, nullptr);
        auto* director = engine::Director::getInstance();
        // The first call in a test starts the director, and later calls from the table loops swap
        // the running scene.
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        // The frame comes before the clearing, so anything the scene logs or submits while
        // starting up is not counted as part of the game over.
        frames(1);
        analytics->events.clear();
        gameServices->calls.clear();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoopStep();
    }
    // The session counter is moved by a difference: going from 3 to 5 adds 2.
    static void setSession(int session) { Game::addSession(session - Game::getSession()); }
    // Matches the whole event anywhere in the recording, whatever its position or number of
    // repeats.
    bool logged(const AnalyticsEvent& event) const {
        return std::find(analytics->events.begin(), analytics->events.end(), event) !=
               analytics->events.end();
    }
    // The coins the HUD flies, at its flying z-order in the layer they fly from.
    std::vector<engine::Node*> flyingCoins() const {
        std::vector<engine::Node*> coins;
        for (const auto& child : hub->getGameOver()->getChildren())
            if (child->getLocalZOrder() == 9999) coins.push_back(child.get());
        return coins;
    }

    TempDataFolder folder;
    engine::ManualClock clock{1767225600.0};
    // These three point at objects handed over in SetUp and own nothing.
    testing_support::RecordingHost* host = nullptr;
    testing_support::RecordingAnalytics* analytics = nullptr;
    testing_support::RecordingGameServices* gameServices = nullptr;
    GameScene* hub = nullptr;
};

TEST_F(GameSceneHubTest, AWatchedVideoPays35AndFlies15CoinsSeenFromTheFirstFrame) {
    // Set before the hub is built, so the host already gives this answer whenever it is asked.
    host->answers["isHeyzapAvailable"] = true;
    makeHub();
    hub->gameplay_gameover(0);
    SPButton* video = hub->getGameOver()->getVideoButton();
    ASSERT_TRUE(video->isVisible());
    frames(180);
    // Read after the waiting frames, so the difference checked below comes from the video alone.
    const int before = Game::getCoins();

    hub->ad_video_didchange_state(platform::WVT_GAMEOVER, platform::WVS_COMPLETED);
    EXPECT_EQ(Game::getCoins(), before + 35);
    EXPECT_TRUE(logged({"VIDEO_ADS", "COMPLETED", "GAMEOVER", 0}));
    // Collected before another frame runs, while the coins still sit on the button they start
    // from.
    const std::vector<engine::Node*> coins = flyingCoins();
    ASSERT_EQ(coins.size(), 15u);
    for (engine::Node* coin : coins) EXPECT_EQ(coin->getPosition(), video->getPosition());
    frames(1);
    for (engine::Node* coin : coins)
        EXPECT_TRUE(coin->isVisible()) << "every coin shows as its flight starts";
    EXPECT_FALSE(video->isActive());

    // The counter moves 1.25 s later, when the coins have landed.
    frames(72);
    // The saved balance has already risen, but the counter still shows the old one. At sixty
    // frames a second 1.25 s is 75 frames: this check falls at frame 73 and the next at frame 79,
    // one on each side of the landing.
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), before);
    frames(6);
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), before + 35);
}

TEST_F(GameSceneHubTest, AVideoWatchedForAnotherPurposeOnlyResetsTheThreeCounters) {
    makeHub();
    auto ads = platform::AdManager::getInstance();
    const int before = Game::getCoins();
    // Non-zero starting values make each reset visible.
    ads->gameOverCount = 2;
    ads->videoGameOverCount = 3;
    ads->videoShowCount = 4;
    hub->ad_video_didchange_state(platform::WVT_NONE, platform::WVS_COMPLETED);
    EXPECT_EQ(ads->gameOverCount, 0);
    EXPECT_EQ(ads->videoGameOverCount, 0);
    EXPECT_EQ(ads->videoShowCount, 0);
    EXPECT_EQ(Game::getCoins(), before);
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(flyingCoins().empty());
}

// The draw from 0 to 100 is the game over's first use of the random helper.
TEST_F(GameSceneHubTest, TheDrawPicksFacebookFrom25AndTwitterBelow) {
    // The cases cover both ends of the draw and both sides of the threshold, 24 and 25.
    const struct {
        int draw;
        bool facebook;
    } cases[] = {{0, false}, {24, false}, {25, true}, {100, true}};
    for (const auto& c : cases) {
        makeHub();
        // Tries seeds until one yields the wanted draw first. The loop has no other exit, so the
        // draws in the table must lie from 0 to 100. The hub is built beforehand, so random
        // numbers used in building it cannot shift the sequence.
        uint64_t seed = 1;
        for (;; ++seed) {
            engine::Random::shared().seed(seed);
            if (engine::randomInt(0, 100) == c.draw) break;
        }
        // The trial above used up the draw, so the same seed is set again for the game over to
        // receive it.
        engine::Random::shared().seed(seed);
        hub->gameplay_gameover(0);
        GameOver* over = hub->getGameOver();
        EXPECT_EQ(over->getFacebookButton()->isVisible(), c.facebook) << c.draw;
        EXPECT_EQ(over->getTwitterButton()->isVisible(), !c.facebook) << c.draw;
    }
}

// With a best of 40 and a run of 7, the one call expected carries 40. A run of 0 still submits the
// best, and a best of 0 submits nothing. Comparing the whole list also catches extra calls.
TEST_F(GameSceneHubTest, AGameOverSubmitsTheBestScoreNotTheRuns) {
    const struct {
        int best, run;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 0, {}},
        {40, 7, {"submitScore poseling_highscore 40"}},
        {40, 0, {"submitScore poseling_highscore 40"}},
    };
    for (const auto& c : cases) {
        Game::setScore(c.best);
        makeHub();
        hub->gameplay_gameover(c.run);
        EXPECT_EQ(gameServices->calls, c.calls) << c.best << " best, " << c.run << " run";
    }
}

// Session 4 is the last to log its own score and 5 the first that does not. The bucket event is
// the same in each pass, so the check relies on makeHub emptying the recording between sessions.
TEST_F(GameSceneHubTest, TheFirstFourSessionsLogTheirGameOverScore) {
    const struct {
        int session;
        bool logs;
    } cases[] = {{3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        setSession(c.session);
        makeHub();
        hub->gameplay_gameover(0);
        const std::string category = "SESSION_" + std::to_string(c.session);
        EXPECT_EQ(logged({category, "GAME_OVER_SCORE", "0", 0}), c.logs) << c.session;
        EXPECT_TRUE(logged({"SCORES", "GAME_OVER_SCORE", "<5", 0})) << "every session logs the bucket";
    }
}

}  // namespace

// The hub scene as a player meets it: the back key in every state, the loading cover and the
// tutorial, full-screen ad pacing, the checkpoint step at game over, the rewarded video and
// the leaderboard button. Pictures of the menu, the pop-ups and the unlock go to
// build/screenshots/.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "engine/storage/UserDefaultFormat.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/CheckPointsBgLine.h"
#include "game/progress/PoselingUnlockBar.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "harness/GameHarness.h"
#include "platform/AdManager.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "scenarios/ScenarioSteps.h"
#include "sp/SPButton.h"
#include "sp/SPUserDefault.h"
#include "support/RecordingFileSystemCalls.h"
#include "support/Screenshots.h"

namespace {

using testing_support::AnalyticsEvent;
using testing_support::GameHarness;
using testing_support::HarnessOptions;
using testing_support::screenshotPath;

// Drives the real game through GameHarness, one frame at a time, and checks the hub scene, the
// singletons behind it and the JSON of dumpState(). A test boots, goes to the menu, plays a run
// with the scenario steps and may go on to the next scene with restartFromGameOver. The store has
// to be seeded between boot() and reachMenu(), because the hub reads it while it is being built. A
// restart replaces the scene, so a hub pointer from before it may only be compared, not followed.
// Waits count 60 frames to the second, so 121 is just over two seconds.
constexpr long kSplashFrames = 121;

// Restarts from the game over with its restart button and waits out the fade.
GameScene* restartFromGameOver(GameHarness& game) {
    // The old pointer tells the new scene from the one that is leaving. The step of
    // kGameOverEntered frames has to come before the tap, since the buttons do not take taps right
    // at the game over. After 120 frames without a new scene the result is null, so a caller
    // checks it before use. EXPECT is used because gtest's ASSERT needs a function that returns
    // void.
    GameScene* old = game.hub();
    game.stepFrames(scenario::kGameOverEntered);
    game.tapNode(*old->getGameOver()->getRestartButton());
    const bool fresh = game.stepUntil([&] { return game.hub() && game.hub() != old; }, 120);
    EXPECT_TRUE(fresh) << "no new hub scene after the restart";
    return fresh ? game.hub() : nullptr;
}

// A missing key reads as 0, so a result of 0 does not tell an untouched key from one that was
// written back to 0.
int storedInt(const char* key) {
    return SPUserDefault::getInstance()->getIntegerForKey(key, 0);
}

// Compares whole events, with the label and the value, over everything recorded since the harness
// started. It finds one match and does not count, so a doubled event passes as well.
bool hasEvent(GameHarness& game, const AnalyticsEvent& event) {
    const auto& events = game.analytics().events;
    return std::find(events.begin(), events.end(), event) != events.end();
}

// The tutorial is already there beneath the cover, so a key that got through would close it or
// open the quit pop-up. Both are checked after one frame, while the cover is still up.
TEST(HubTest, TheBackKeyDoesNothingWhileTheLoadingCoverShows) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames + 30);
    GameScene* hub = game.hub();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(hub->getChildByTag(GameScene::kLoadingTag), nullptr);
    game.keyBack();
    game.stepFrames(1);
    EXPECT_EQ(hub->getExitLayer(), nullptr);
    EXPECT_NE(hub->getTutorialLayer(), nullptr) << "the key must not reach the tutorial under the cover";
    // The hub's first 30 frames are already spent, and the cover has to go within 122 more.
    ASSERT_TRUE(game.stepUntil([&] { return !hub->getChildByTag(GameScene::kLoadingTag); }, 2 * 60 + 2));
}

// Both harnesses use one data folder, which is what makes the second a later launch of the same
// installation. The inner scope ends the first game before the second starts, and the folder is
// declared first so that it outlives both.
TEST(HubTest, TheTutorialShowsOnTheVeryFirstLaunchOnlyAndTheCoverOncePerLaunch) {
    testing_support::TempDir data;
    HarnessOptions options;
    options.dataDir = data.path();
    {
        GameHarness first(options);
        ASSERT_TRUE(first.boot());
        // The hub is null during the splash, so the condition tests it before asking for the
        // cover. The wait ends after at most 600 frames, or ten seconds of play.
        ASSERT_TRUE(first.stepUntil(
            [&] { return first.hub() && !first.hub()->getChildByTag(GameScene::kLoadingTag); }, 60 * 10));
        ASSERT_NE(first.hub()->getTutorialLayer(), nullptr);
        EXPECT_NE(first.dumpState().find("\"popups\":[\"tutorial\"]"), std::string::npos);
        ASSERT_TRUE(first.runner().writeScreenshot(screenshotPath("hub_tutorial.png")));
        first.keyBack();
        // No frame is stepped between the key and this check: the hub lets go of the tutorial
        // within the key call itself.
        EXPECT_EQ(first.hub()->getTutorialLayer(), nullptr) << "the back key closes the tutorial";
        first.stepFrames(2);
        ASSERT_TRUE(first.runner().writeScreenshot(screenshotPath("hub_menu.png")));
        EXPECT_NE(first.dumpState().find("\"active\":[\"leaderboards\",\"gift\",\"shop\",\"help\"]"),
                  std::string::npos);
    }
    GameHarness second(options);
    ASSERT_TRUE(second.boot());
    // 122 frames reach the hub while its cover still shows. Waiting for the menu here would miss
    // the cover.
    second.stepFrames(kSplashFrames + 1);
    ASSERT_NE(second.hub(), nullptr);
    EXPECT_NE(second.hub()->getChildByTag(GameScene::kLoadingTag), nullptr) << "a new launch shows the cover";
    EXPECT_EQ(second.hub()->getTutorialLayer(), nullptr);
}

TEST(HubTest, TheBackKeyInTheMenuAsksToQuitAndYesEndsTheGame) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    game.keyBack();
    ASSERT_NE(hub->getExitLayer(), nullptr);
    EXPECT_EQ(hub->getExitLayer()->getType(), EXIT_QUIT_GAME);
    // The same key opens the pop-up and then closes it, so two presses lead back to the menu and a
    // third asks again.
    game.keyBack();
    EXPECT_EQ(hub->getExitLayer(), nullptr) << "the back key answers No";

    game.keyBack();
    ASSERT_NE(hub->getExitLayer(), nullptr);
    game.stepFrames(45);
    ASSERT_TRUE(game.runner().writeScreenshot(screenshotPath("hub_quit.png")));
    EXPECT_NE(game.dumpState().find("\"popups\":[\"exit\"]"), std::string::npos);
    // In the menu a tap at this point starts a run, so a run that has not started shows that the
    // tap went no further than the pop-up.
    game.tap(scenario::kPlayX, scenario::kPlayY);
    game.stepFrames(1);
    EXPECT_FALSE(hub->getGameplay()->getStarted()) << "the pop-up swallows taps";

    game.tapNode(*hub->getExitLayer()->getNoButton());
    EXPECT_EQ(hub->getExitLayer(), nullptr);
    game.keyBack();
    ASSERT_NE(hub->getExitLayer(), nullptr);
    // By now No has been given twice, once by key and once by button. This makes sure that neither
    // ended the loop, so the end seen below comes from Yes.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    game.tapNode(*hub->getExitLayer()->getYesButton());
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    // After the end step() returns false, which is the signal that stops the loop.
    EXPECT_FALSE(game.runner().step()) << "the runner's loop ends";
}

// The runner saves again once the loop has ended, but a process killed in between must not
// lose what the player did: Yes puts the store on disk before it ends the loop.
TEST(HubTest, QuittingPutsTheStoreOnDiskAtTheTapOfYes) {
    // Outlives the harness: the store's writer thread may use it until the runner is gone.
    testing_support::RecordingFileSystemCalls calls;
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    game.keyBack();
    ASSERT_NE(hub->getExitLayer(), nullptr);
    game.stepFrames(45);

    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Writes out whatever is pending, so the one failure armed below is spent on the change made
    // here and not on an older one.
    ASSERT_TRUE(store->flush());
    // The writer's own try fails, so by itself it tries again only a quarter of a second later.
    calls.failWrites("UserDefault.store", 1);
    store->setStringForKey("unsaved", "yes");
    // The writer is a thread of its own and does not follow the game's frames, so this waits in
    // real time, for ten seconds at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (calls.failsLeft() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // With the failure used up, the change is in memory but not in the file. The tap on Yes has to
    // follow at once: after a quarter of a second the writer's own second try could save the
    // change, and the test would pass without the save it is meant to prove.
    ASSERT_EQ(calls.failsLeft(), 0) << "the writer never tried";

    game.tapNode(*hub->getExitLayer()->getYesButton());
    ASSERT_TRUE(engine::Director::getInstance()->isEnded());
    std::string bytes;
    // Reads and decodes the file itself. Asking the store would prove nothing, since it holds the
    // change in memory whether or not it was saved.
    ASSERT_TRUE(engine::FileUtils::readFileContents(store->getFilePath(), bytes));
    const auto onDisk = engine::UserDefaultFormat::decode(bytes);
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->count("unsaved"), 1u) << "the change was not on disk when the loop ended";
}

// The key means something else in each state: it is ignored during a run and restarts after the
// crash. The run is first left alone for 20 frames, so that it is well under way when the key
// comes.
TEST(HubTest, TheBackKeyDoesNotPauseARunAndRestartsAfterTheCrash) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    game.tap(scenario::kPlayX, scenario::kPlayY);
    game.stepFrames(20);
    game.keyBack();
    game.stepFrames(1);
    EXPECT_EQ(hub->getPauseLayer(), nullptr);
    EXPECT_EQ(hub->getExitLayer(), nullptr);
    EXPECT_STREQ(hub->getGameplay()->getRunState(), "playing");

    ASSERT_TRUE(game.stepUntil(
        [&] {
            // A tap every 45 frames keeps the run turning until it crashes. The check for the end
            // comes first, so that no tap lands on the game over screen, and the wait gives up
            // after 7200 frames, two minutes of play.
            if (game.runner().frame() % 45 == 0 && !hub->getGameplay()->getOver())
                game.tap(scenario::kPlayX, scenario::kPlayY);
            return hub->getGameplay()->getOver();
        },
        60 * 120));
    game.keyBack();
    // The restart is under way as soon as the key is handled, without the wait for the buttons
    // that a tap needs. The new scene then has to arrive within 60 frames.
    EXPECT_TRUE(hub->getRestarting());
    ASSERT_TRUE(game.stepUntil([&] { return game.hub() && game.hub() != hub; }, 60));
    EXPECT_STREQ(game.hub()->getGameplay()->getRunState(), "idle");
}

// Five runs go one past the fourth game over, at which a run with points gets its ad. The counter
// still rises with each of them, so it is the score of 0 that holds the ad back and not a missing
// count.
TEST(HubTest, RunsScoringZeroNeverShowAFullScreenAd) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    auto ads = platform::AdManager::getInstance();
    for (int run = 1; run <= 5; ++run) {
        ASSERT_NE(hub, nullptr);
        ASSERT_TRUE(scenario::playUntilOver(game));
        // A precondition: a single point here would make the run count as a scoring one and the
        // test would say nothing.
        ASSERT_EQ(hub->getGameplay()->getScore(), 0);
        EXPECT_EQ(ads->gameOverCount, run);
        hub = restartFromGameOver(game);
    }
    EXPECT_EQ(ads->getInterstitialShowCount(), 0);
}

// Each run needs a score above 0, and the first three must stay without an ad. After the fourth
// the test does not restart, so the overlay and the counters are read while the ad is up.
TEST(HubTest, TheFourthGameOverWithAScoreShowsTheFullScreenAd) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    auto ads = platform::AdManager::getInstance();
    // The overlay is known only to the desktop host. Casting the address gives null for another
    // host, where casting the reference would throw.
    auto* host = dynamic_cast<platform::DesktopHost*>(&platform::NativeHelper::host());
    ASSERT_NE(host, nullptr);
    for (int run = 1; run <= 4; ++run) {
        ASSERT_NE(hub, nullptr);
        ASSERT_TRUE(scenario::playScoringRun(game));
        ASSERT_GT(hub->getGameplay()->getScore(), 0);
        // Shown 0.75 s after the game over.
        game.stepFrames(42);
        // 42 frames are 0.70 s and the 5 below make it 0.78 s, so the two checks close in on the
        // 0.75 s, which is frame 45, from both sides.
        EXPECT_EQ(ads->getInterstitialShowCount(), 0) << "game over " << run;
        game.stepFrames(5);
        EXPECT_EQ(ads->getInterstitialShowCount(), run == 4 ? 1 : 0) << "game over " << run;
        if (run < 4) hub = restartFromGameOver(game);
    }
    // Showing the ad sets the count back to 0, so the pacing starts over from here.
    EXPECT_EQ(ads->gameOverCount, 0);
    EXPECT_EQ(host->overlay(), platform::DesktopOverlay::Interstitial);
    EXPECT_NE(game.dumpState().find("\"ads\":{\"since_full_screen\":0,\"full_screen_shown\":1}"),
              std::string::npos);
}

TEST(HubTest, AGameOverFillsTheBarAndRevealsTheCharacterItUnlocks) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // A few points short of the first target: the steered run gets there.
    SPUserDefault::getInstance()->setIntegerForKey(CheckPoints::kScoreKey, 22);
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    // The character at index 5 of the list is the one that the first checkpoint unlocks here.
    // Reordering the list changes which one is expected.
    const GAME_OBJECT_TYPE next = Shop::getPoselingsUnlockableList()[5];
    PoselingUnlockBar* bar = hub->getGameOver()->getUnlockBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), 0.88f) << "22 of 25, shown before the run";

    ASSERT_TRUE(scenario::playScoringRun(game));
    const int score = hub->getGameplay()->getScore();
    // 22 + 3 = 25 reaches the first target, so a lower score would leave nothing unlocked and the
    // checks below would fail for the wrong reason.
    ASSERT_GE(score, 3);
    EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(next));
    // The step is stored at the game over, long before the bar has finished moving. Points beyond
    // the target are dropped: a score of 7 makes 29 of 25 and still leaves 0, not 4. The index
    // moves on to 1, whose target is 75.
    EXPECT_EQ(storedInt(CheckPoints::kScoreKey), 0);
    EXPECT_EQ(storedInt(CheckPoints::kIndexKey), 1);
    EXPECT_EQ(CheckPoints::get_unlocked_poselings_count(), 1);
    // The events carry the session number in their category, so it is read from the game and not
    // written out here.
    const int session = Game::getSession();
    EXPECT_TRUE(hasEvent(game, {"SESSION_" + std::to_string(session), "POSELING_COUNT", "1", 0}));
    EXPECT_TRUE(
        hasEvent(game, {"SESSION_" + std::to_string(session), "GAME_OVER_SCORE", std::to_string(score), 0}));
    EXPECT_TRUE(hasEvent(game, {"SCORES", "GAME_OVER_SCORE", GameScene::scoreBucket(score), 0}));
    EXPECT_FLOAT_EQ(hub->getGameOver()->getFirstButtonDelay(), 2.f) << "the buttons wait for the reveal";
    EXPECT_NE(
        game.dumpState().find("\"checkpoint\":{\"score\":0,\"index\":1,\"target\":75,\"unlock_count\":1}"),
        std::string::npos);

    game.stepFrames(60);  // 0.35 s of wait and most of the fill
    EXPECT_FALSE(bar->getUnlockShown());
    // The bar is past its starting 22 of 25 but not yet done. 20 frames later, at 80 frames or
    // 1.33 s, it has to be full and the character shown.
    EXPECT_GT(bar->getLine()->getFillBg()->getScaleX(), 0.88f);
    ASSERT_TRUE(game.runner().writeScreenshot(screenshotPath("hub_gameover_bar.png")));
    game.stepFrames(20);
    EXPECT_TRUE(bar->getUnlockShown());
    EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), 1.f);
    game.stepFrames(90);
    ASSERT_TRUE(game.runner().writeScreenshot(screenshotPath("hub_unlock.png")));

    // The next hub builds its bar for the next character, starting empty.
    GameScene* fresh = restartFromGameOver(game);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->getGameOver()->getUnlockBar(), nullptr);
    EXPECT_FLOAT_EQ(fresh->getGameOver()->getUnlockBar()->getLine()->getFillBg()->getScaleX(), 0.f);
}

// 74 / 75 is 0.9867, and the bar shows 0.98: the share is cut down to whole percents and not
// rounded up to 0.99. Thus a bar one point short of the target does not look full.
TEST(HubTest, SeventyFourOfSeventyFiveShowsNinetyEightPercent) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // Index 1 selects the target of 75. Both keys are set before the hub exists, since its bar
    // takes its first length from them.
    SPUserDefault::getInstance()->setIntegerForKey(CheckPoints::kIndexKey, 1);
    SPUserDefault::getInstance()->setIntegerForKey(CheckPoints::kScoreKey, 74);
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    PoselingUnlockBar* bar = hub->getGameOver()->getUnlockBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), 0.98f);
    // A run without points still runs the step: the bar animates to the same place.
    ASSERT_TRUE(scenario::playUntilOver(game));
    ASSERT_EQ(hub->getGameplay()->getScore(), 0);
    // The fill is over within 80 frames, so after 90 the bar stands at its final length.
    game.stepFrames(90);
    EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), 0.98f);
    EXPECT_FALSE(bar->getUnlockShown());
    // The bar gets this data only when the step has run, so it tells a bar that moved to the same
    // place from one that was never started.
    ASSERT_NE(bar->getShownData(), nullptr);
    EXPECT_EQ(bar->getShownData()->score, 74);
}

TEST(HubTest, WithEveryUnlockableOwnedTheGameOverHasNoBarAndNoStep) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // Everything is bought before the hub is built, because the hub then decides whether the game
    // over gets a bar at all.
    for (GAME_OBJECT_TYPE item : Shop::getPoselingsUnlockableList())
        ShopManager::getInstance()->set_item_purchase(item);
    // A score other than 0 is needed here: a reset to 0 would look the same as an untouched key.
    SPUserDefault::getInstance()->setIntegerForKey(CheckPoints::kScoreKey, 3);
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getGameOver()->getUnlockBar(), nullptr);
    ASSERT_TRUE(scenario::playScoringRun(game));
    // The run has to earn points, or the keys would stay as they are even if the step still ran.
    ASSERT_GT(hub->getGameplay()->getScore(), 0);
    EXPECT_EQ(storedInt(CheckPoints::kScoreKey), 3) << "the keys stop changing";
    EXPECT_EQ(storedInt(CheckPoints::kOverallKey), 0);
    EXPECT_EQ(storedInt(CheckPoints::kIndexKey), 0);
    // Without a reveal to wait for, the first button comes after 0.5 s instead of the 2 s that an
    // unlock takes.
    EXPECT_FLOAT_EQ(hub->getGameOver()->getFirstButtonDelay(), 0.5f);
    for (const auto& event : game.analytics().events) EXPECT_NE(event.action, "POSELING_COUNT");
    EXPECT_NE(game.dumpState().find("\"unlock_bar\":false"), std::string::npos);
}

// Two game overs are needed: the first asks for a video and the second can offer it. The checks
// are made right at the game over, before the buttons have come in.
TEST(HubTest, GameOverShowsOneSocialButtonAndTheVideoOnlyWhenOneIsAvailable) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    GameOver* over = hub->getGameOver();
    // Two unequal flags mean that exactly one button shows. Which one it is stays open.
    EXPECT_NE(over->getFacebookButton()->isVisible(), over->getTwitterButton()->isVisible());
    EXPECT_FALSE(over->getVideoButton()->isVisible()) << "the first fetch has not answered yet";
    EXPECT_TRUE(over->getRestartButton()->isVisible());
    EXPECT_TRUE(over->getShareButton()->isVisible());
    // Touches are still blocked at this moment, which is why the tests step kGameOverEntered
    // frames before they tap a button.
    EXPECT_TRUE(over->getTouchBlock());

    hub = restartFromGameOver(game);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    EXPECT_TRUE(hub->getGameOver()->getVideoButton()->isVisible()) << "fetched at the last game over";
}

TEST(HubTest, TheSocialButtonOpensThePublishersPage) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    game.stepFrames(scenario::kGameOverEntered);
    GameOver* over = hub->getGameOver();
    SPButton* social =
        over->getFacebookButton()->isVisible() ? over->getFacebookButton() : over->getTwitterButton();
    const PublisherSettings& publisher = Game::getInstance()->getPublisherSettings();
    // Either button may be the visible one, so the expected page follows from the one found.
    const std::string page =
        social == over->getFacebookButton() ? publisher.facebookPageUrl : publisher.twitterPageUrl;
    std::vector<std::string> lines;
    // The desktop host reports an opened page as a log line, so the log is caught for the length
    // of the tap. The sink holds a reference to the local lines and has to be taken out again
    // before the test returns.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    game.tapNode(*social);
    engine::setLogSink({});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "open url: " + page), lines.end());
}

// Follows one reward through its stages: the balance rises at once, the coins fly, the counter
// catches up and the button goes away. Then it sends further reports by hand to separate those
// that pay from those that do not.
TEST(HubTest, AWatchedVideoPays35CoinsOncePerCompletedReport) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    hub = restartFromGameOver(game);
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(scenario::playUntilOver(game));
    SPButton* video = hub->getGameOver()->getVideoButton();
    ASSERT_TRUE(video->isVisible());
    game.stepFrames(scenario::kGameOverEntered);
    auto ads = platform::AdManager::getInstance();
    // Any count other than 0 would do. It makes the reset by the finished video visible further
    // down.
    ads->gameOverCount = 2;

    const int before = Game::getCoins();
    game.tapNode(*video);
    ASSERT_TRUE(game.stepUntil([&] { return Game::getCoins() != before; }, 60 * 10))
        << "the video never paid";
    EXPECT_EQ(Game::getCoins(), before + 35);
    int flying = 0;  // the HUD flies its coins at z-order 9999 in the source layer
    // Each comparison adds 0 or 1, so the sum is the number of flying coins. It has to be taken
    // right at the payout, while they are still in the layer.
    for (const auto& child : hub->getGameOver()->getChildren()) flying += child->getLocalZOrder() == 9999;
    EXPECT_EQ(flying, 15) << "coins fly from the video button";
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), before) << "the counter waits for the coins";
    // 1.25 s later.
    game.stepFrames(72);
    // 72 frames are 1.20 s and the next 5 make it 1.28 s, so the counter has to change between
    // them, at frame 75.
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), before);
    game.stepFrames(5);
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), before + 35);
    EXPECT_EQ(ads->gameOverCount, 0);
    EXPECT_TRUE(hasEvent(game, {"VIDEO_ADS", "COMPLETED", "GAMEOVER", 0}));
    // The button stops taking taps first and fades later, so a second tap during the fade cannot
    // start another video.
    EXPECT_FALSE(video->isActive()) << "the button retires";
    game.stepFrames(60);
    EXPECT_FALSE(video->isVisible());
    EXPECT_EQ(Game::getCoins(), before + 35) << "one report, one reward";

    ads->video_callback("desktop", platform::DesktopHost::kVideoClosedState);
    EXPECT_EQ(Game::getCoins(), before + 35) << "a video closed early pays nothing";
    hub->ad_video_didchange_state(platform::WVT_NONE, platform::WVS_COMPLETED);
    EXPECT_EQ(Game::getCoins(), before + 35) << "another purpose only resets the counters";
    ads->video_callback("desktop", platform::WVS_COMPLETED);
    // The callback itself has no limit of one reward, so a second completed report brings the
    // total to 70 coins.
    EXPECT_EQ(Game::getCoins(), before + 2 * 35) << "every completed report pays";
}

TEST(HubTest, TheLeaderboardButtonSignsInFirstAndShowsTheBoardsOnceConnected) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    auto& services = game.gameServices();
    EXPECT_EQ(services.listener, hub);
    // Drops what the launch itself called, so that the list holds only the calls made by the taps.
    services.calls.clear();
    game.tapNode(*hub->getMainMenu()->getLeaderboardsButton());
    EXPECT_EQ(services.calls, std::vector<std::string>{"signIn"});
    // A status other than the connected one leaves the player signed out; 999 stands for such a
    // status.
    services.listener->onConnectionStatusChanged(999);
    EXPECT_FALSE(Game::is_gplay_connected());
    services.listener->onConnectionStatusChanged(platform::kGameServicesConnected);
    EXPECT_TRUE(Game::is_gplay_connected());
    game.stepFrames(30);
    game.tapNode(*hub->getMainMenu()->getLeaderboardsButton());
    EXPECT_EQ(services.calls, (std::vector<std::string>{"signIn", "showAllLeaderboards"}));
}

// The shop, the ads and the game services each hold one delegate. After a restart all three must
// point at the new scene. A leaving scene that cleared them without checking whether they were
// still its own could leave them null.
TEST(HubTest, TheNewestSceneIsEveryDelegateAndALeavingOneLetsGo) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* first = game.reachMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShopManager::getInstance()->getDelegate(), first);
    EXPECT_EQ(platform::AdManager::getInstance()->getDelegate(), first);
    EXPECT_EQ(game.gameServices().listener, first);
    ASSERT_TRUE(scenario::playUntilOver(game));
    GameScene* second = restartFromGameOver(game);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ShopManager::getInstance()->getDelegate(), second);
    EXPECT_EQ(platform::AdManager::getInstance()->getDelegate(), second);
    EXPECT_EQ(game.gameServices().listener, second);
    // A selection reaches the running scene, which refreshes the counter.
    Game::addCoins(12);
    // Selects the character that is already selected, so nothing but the notice to the delegate
    // can refresh the counter.
    ShopManager::getInstance()->set_item_selected(
        ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS));
    EXPECT_EQ(second->getCoinsCounter()->getCoinsAmmount(), 12);
}

// Tests both sides of the limit, with a new harness for each so that the coins start from nothing.
TEST(HubTest, TheShopButtonPulsesFrom200Coins) {
    for (int coins : {199, 200}) {
        GameHarness game;
        ASSERT_TRUE(game.boot());
        GameScene* hub = game.reachMenu();
        ASSERT_NE(hub, nullptr);
        Game::addCoins(coins);
        // The menu was built before the coins came in, so it has to look at the balance again.
        hub->getMainMenu()->animate_shop_button();
        game.stepFrames(1);
        const bool pulses = coins >= 200;
        EXPECT_EQ(hub->getMainMenu()->isShopPulsing(), pulses) << coins;
        EXPECT_NE(game.dumpState().find(pulses ? "\"shop_pulse\":true" : "\"shop_pulse\":false"),
                  std::string::npos);
    }
}

TEST(HubTest, TheVideoButtonBouncesFrom165To199Coins) {
    // The video pays 35 coins and the shop button pulses from 200, so the bounce covers the
    // balances that one video lifts to the limit: 165 + 35 = 200, while 164 + 35 = 199 falls
    // short. At 200 it is no longer needed.
    const struct {
        int coins;
        bool bounces;
    } cases[] = {{164, false}, {165, true}, {199, true}, {200, false}};
    for (const auto& c : cases) {
        GameHarness game;
        ASSERT_TRUE(game.boot());
        GameScene* hub = game.reachMenu();
        ASSERT_NE(hub, nullptr);
        // The coins have to be there before the run ends, because the game over decides about the
        // bounce.
        Game::addCoins(c.coins);
        ASSERT_TRUE(scenario::playUntilOver(game));
        EXPECT_EQ(hub->getGameOver()->getVideoBounces(), c.bounces) << c.coins;
    }
}

}  // namespace

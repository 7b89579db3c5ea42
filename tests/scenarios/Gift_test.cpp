// The timed gift as a player meets it: the world clock read at start-up, the countdown on the
// gift button, the gift ready five minutes later, and collecting it through the coins tube.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/LoopbackServer.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/world/Gameplay.h"
#include "harness/GameHarness.h"
#include "sp/SPWorldTime.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Frames stepped before a test looks at the game; divided by the 60 below it is two seconds.
constexpr long kSplashFrames = 120;
constexpr long kFramesPerSecond = 60;

// Each call parses a fresh snapshot, so a document shows the game as it was then and does not
// follow later frames. Parse copies the strings, so the result outlives the dumped text. A parse
// error is recorded as a failure but does not stop the caller.
rapidjson::Document dump(GameHarness& game) {
    rapidjson::Document d;
    d.Parse(game.dumpState().c_str());
    EXPECT_FALSE(d.HasParseError());
    return d;
}

TEST(GiftScenarioTest, TheFirstGiftIsReadyFiveMinutesAfterTheClockIsRead) {
    HarnessOptions options;
    GameHarness game(options);
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames + 2);
    auto first = dump(game);
    ASSERT_TRUE(first["world_synced"].GetBool());
    const int synced = first["world_time"].GetInt();
    // 122 frames at 60 a second are just over two seconds, hence the start clock plus 2.
    EXPECT_NEAR(synced, options.clock + 2, 1);

    game.stepFrames(kFramesPerSecond * 2);
    auto counting = dump(game);
    EXPECT_EQ(counting["gift_state"].GetInt(), GiftButton::GBS_COUNTING);
    EXPECT_EQ(counting["gifts_count"].GetInt(), 0);
    // About 298 of the 300 seconds should be left here; 290 leaves room for rounding and a late
    // refresh.
    EXPECT_GT(counting["gift_time_left"].GetInt(), 290);

    // The limit is ten seconds beyond the expected 300, so a gift that stays counting fails here
    // instead of looping on.
    ASSERT_TRUE(game.stepUntil([&] { return dump(game)["gift_state"].GetInt() == GiftButton::GBS_READY; },
                               kFramesPerSecond * 310));
    auto ready = dump(game);
    EXPECT_LE(ready["gift_time_left"].GetInt(), 0);
    // Five minutes of world time after the first reading, give or take the one-second refresh.
    EXPECT_NEAR(ready["world_time"].GetInt() - synced, 300, 2);
}

TEST(GiftScenarioTest, TappingAReadyGiftPaysItAndStartsTheLongerWait) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    ASSERT_NE(game.reachMenu(), nullptr);
    game.stepFrames(kFramesPerSecond * 300);
    ASSERT_EQ(dump(game)["gift_state"].GetInt(), GiftButton::GBS_READY);
    const int coins = Game::getCoins();
    // Tap coordinates count down from the top: 15 % of 1920 is 288, so the tap lands at y = 1632.
    game.tap(540, 1920 - 0.15f * 1920);  // the gift button's centre
    game.stepFrames(40);
    GiftLayer* tube = game.hub()->getGiftLayer();
    ASSERT_TRUE(tube) << "the tap opens the coins tube";
    game.tapNode(*tube->getGetRichButton());
    ASSERT_TRUE(game.stepUntil([&] { return tube->getState() == GTS_DONE; }, kFramesPerSecond * 20));
    EXPECT_EQ(Gift::get_gifts_collected_count(), 1);
    // The payout is checked as a range, 200 to 230 inclusive, measured against the balance taken
    // before the tap.
    EXPECT_GE(Game::getCoins() - coins, 200);
    EXPECT_LE(Game::getCoins() - coins, 230);
    game.stepFrames(kFramesPerSecond * 2);
    game.tapNode(*tube->getCloseButton());
    game.stepFrames(2);
    // The hub has let go of the layer, so the raw tube pointer must not be used from here on.
    ASSERT_FALSE(game.hub()->getGiftLayer());
    game.stepFrames(kFramesPerSecond);
    auto after = dump(game);
    EXPECT_EQ(after["gift_state"].GetInt(), GiftButton::GBS_COUNTING);
    // The wait began when the count started, about 17 s ago.
    EXPECT_NEAR(after["gift_time_left"].GetInt(), 1800 - 17, 3);
    GameScene* scene = game.hub();
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->getGameplay()->getStarted()) << "the tap on the button started a run";
}

TEST(GiftScenarioTest, OfflineTheFreshInstallWaitsForTheClock) {
    HarnessOptions options;
    options.worldTime = "offline";
    GameHarness game(options);
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames + kFramesPerSecond * 10);
    auto d = dump(game);
    EXPECT_FALSE(d["world_synced"].GetBool());
    EXPECT_EQ(d["world_time"].GetInt(), 0);
    // Zero time left is also what a ready gift shows, so the state is what tells waiting for the
    // clock from ready.
    EXPECT_EQ(d["gift_state"].GetInt(), GiftButton::GBS_SYNCING);
    EXPECT_EQ(d["gift_time_left"].GetInt(), 0);
}

// The reply is a 405 on purpose: the time comes from the Date header, whatever the status says.
TEST(GiftScenarioTest, AUrlSendsRealRequestsAndTakesTheServersDate) {
    test::LoopbackServer server(
        "HTTP/1.1 405 Method Not Allowed\r\nDate: Sun, 20 Dec 2026 22:48:17 GMT\r\nContent-Length: 0\r\n"
        "Connection: close\r\n\r\n");
    HarnessOptions options;
    options.worldTime = server.url();
    GameHarness game(options);
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames);
    ASSERT_TRUE(game.stepUntil(
        [] {
            // Frames are stepped without waiting for real time, but the socket exchange needs
            // some; the pause gives the reply a chance to arrive before the frame limit runs out.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return SPWorldTime::getInstance()->getDidSyncAfterBackground();
        },
        kFramesPerSecond * 120));
    // 1797806897 is the Date header above in Unix seconds; the minute of tolerance covers the time
    // stepped since.
    EXPECT_NEAR(SPWorldTime::getInstance()->get_time(), 1797806897, 60);
    // Fatal on a wrong count, because the next line indexes the first request. There rfind from
    // position 0 returning 0 means "starts with".
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("POST / HTTP/1.1\r\n", 0), 0u);
}

}  // namespace

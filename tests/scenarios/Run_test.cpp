// A whole run as a player plays it: the splash, the first tap, the end, the restart.

#include <gtest/gtest.h>

#include "app/RunScene.h"
#include "game/world/Gameplay.h"
#include "game/world/Player.h"
#include "harness/GameHarness.h"

namespace {

using testing_support::GameHarness;

constexpr long kAfterSplash = 122;

Gameplay* gameplayOf(GameHarness& game) {
    return dynamic_cast<Gameplay*>(game.findNode("Gameplay"));
}

TEST(RunTest, TapsStartTurnEndAndRestart) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(kAfterSplash);
    Gameplay* play = gameplayOf(game);
    ASSERT_NE(play, nullptr);
    EXPECT_STREQ(play->getRunState(), "idle");

    game.tap(540, 1920 - 40);  // the bottom 5 % belongs to no one
    game.stepFrames(1);
    EXPECT_FALSE(play->getStarted());

    game.tap(540, 1000);
    game.stepFrames(1);
    EXPECT_TRUE(play->getStarted());
    EXPECT_FALSE(play->getTurnDirection()) << "the first tap turns counter-clockwise";
    EXPECT_NE(game.dumpState().find("\"run\":\"playing\""), std::string::npos);

    // Left alone the board circles where it is; zig-zagging takes it up the office until it
    // hits something or the view leaves it behind.
    long frames = 0;
    ASSERT_TRUE(game.stepUntil(
        [&] {
            if (++frames % 45 == 0 && !play->getOver()) game.tap(540, 1000);
            return play->getOver();
        },
        60 * 120));
    auto* scene = dynamic_cast<RunScene*>(game.findNode("RunScene"));
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->isWaitingForRestart()) << "a tap right after the end must not restart";
    game.stepFrames(static_cast<long>(RunScene::kRestartDelay * 60) + 1);
    ASSERT_TRUE(scene->isWaitingForRestart());

    game.tap(540, 1000);
    game.stepFrames(static_cast<long>(RunScene::kRestartFade * 60) + 3);
    Gameplay* fresh = gameplayOf(game);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, play);
    EXPECT_STREQ(fresh->getRunState(), "idle");
}

}  // namespace

namespace {

TEST(RunTest, PauseStopsTheRunAndResumeGoesOnAfterThePopUpLeaves) {
    testing_support::GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(kAfterSplash);
    auto* scene = dynamic_cast<RunScene*>(game.findNode("RunScene"));
    ASSERT_NE(scene, nullptr);
    Gameplay* play = scene->getGameplay();
    game.tap(540, 1000);
    game.stepFrames(10);

    scene->did_select_pause();
    ASSERT_NE(scene->getPauseLayer(), nullptr);
    const engine::Vec2 held = play->getPlayer()->getPosition();
    game.stepFrames(30);
    EXPECT_EQ(play->getPlayer()->getPosition(), held);

    game.keyBack();  // the back key resumes a paused run
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    game.stepFrames(30);
    EXPECT_EQ(play->getPlayer()->getPosition(), held) << "still paused while the pop-up fades out";
    game.stepFrames(5);
    EXPECT_NE(play->getPlayer()->getPosition(), held);
    EXPECT_EQ(game.findNode("PauseLayer"), nullptr);
}

}  // namespace

// A whole run as a player plays it: the menu, the first tap, the end, the restart, the pause.

#include <gtest/gtest.h>

#include "game/hub/GameScene.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/screens/PauseLayer.h"
#include "game/world/Gameplay.h"
#include "game/world/Player.h"
#include "harness/GameHarness.h"
#include "scenarios/ScenarioSteps.h"
#include "sp/SPButton.h"

namespace {

using testing_support::GameHarness;

// Plays complete runs by taps and keys alone and reads the state back from the scene's Gameplay,
// Player and layers. One test goes from the idle menu through a run and its game over to a new
// scene, the other holds a run and lets it go again. Positions and opacities are compared over a
// known number of frames, so the order and length of the steps matter.
TEST(RunTest, TapsStartTurnEndAndRestart) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* scene = game.reachMenu();
    ASSERT_NE(scene, nullptr);
    Gameplay* play = scene->getGameplay();
    EXPECT_STREQ(play->getRunState(), "idle");

    // 5 % of 1920 is 96, so the strip begins at 1824 and a tap at 1880 lies well inside it.
    game.tap(540, 1920 - 40);  // the bottom 5 % belongs to no one
    game.stepFrames(1);
    EXPECT_FALSE(play->getStarted());

    game.tap(scenario::kPlayX, scenario::kPlayY);
    game.stepFrames(1);
    EXPECT_TRUE(play->getStarted());
    EXPECT_FALSE(play->getTurnDirection()) << "the first tap turns counter-clockwise";
    EXPECT_NE(game.dumpState().find("\"run\":\"playing\""), std::string::npos);

    ASSERT_TRUE(scenario::playUntilOver(game));
    EXPECT_TRUE(scene->getGameOver()->isVisible());
    game.tap(scenario::kPlayX, scenario::kPlayY);
    game.stepFrames(2);
    EXPECT_FALSE(scene->getRestarting()) << "a tap beside the buttons must not restart";

    game.stepFrames(scenario::kGameOverEntered);
    SPButton* restart = scene->getGameOver()->getRestartButton();
    game.tapNode(*restart);
    EXPECT_FALSE(restart->isActive()) << "one restart per game over";
    // The fade's seconds become frames at 60 a second, cut to a whole number. The 3 more leave
    // room for the change of scenes.
    game.stepFrames(static_cast<long>(GameScene::kRestartFade * 60) + 3);
    GameScene* fresh = game.hub();
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, scene);
    EXPECT_STREQ(fresh->getGameplay()->getRunState(), "idle");
    EXPECT_EQ(fresh->getChildByTag(GameScene::kLoadingTag), nullptr)
        << "the loading cover shows once a launch";
    EXPECT_EQ(fresh->getTutorialLayer(), nullptr) << "the tutorial shows on the very first launch only";
}

TEST(RunTest, PauseStopsTheRunAndResumeGoesOnAfterThePopUpLeaves) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* scene = game.reachMenu();
    ASSERT_NE(scene, nullptr);
    Gameplay* play = scene->getGameplay();
    game.tap(scenario::kPlayX, scenario::kPlayY);
    game.stepFrames(30);

    game.tapNode(*scene->getHud()->getPauseButton());
    ASSERT_NE(scene->getPauseLayer(), nullptr);
    const engine::Vec2 held = play->getPlayer()->getPosition();
    engine::Sprite* dot = play->getPlayer()->getRecordingDot();
    ASSERT_NE(dot, nullptr);
    game.stepFrames(2);
    // Taken two frames into the pause, so that both readings belong to the halted world.
    const uint8_t dotOpacity = dot->getOpacity();
    game.stepFrames(30);
    EXPECT_EQ(play->getPlayer()->getPosition(), held);
    // The world under the cover holds still as well, so a window need not redraw it.
    EXPECT_EQ(dot->getOpacity(), dotOpacity) << "the recording dot stops blinking while paused";

    game.keyBack();  // the back key resumes a paused run
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
    game.stepFrames(30);
    // The layer's pointer is already null, but the world waits for the fade: it still stands at 30
    // frames and moves by 35.
    EXPECT_EQ(play->getPlayer()->getPosition(), held) << "still paused while the pop-up fades out";
    game.stepFrames(5);
    EXPECT_NE(play->getPlayer()->getPosition(), held);
    game.stepFrames(10);
    EXPECT_NE(dot->getOpacity(), dotOpacity) << "and blinks again after the resume";
    // Looks through the scene tree, since the null pointer says only that the scene has let go of
    // the layer and not that its node is gone.
    EXPECT_EQ(game.findNode("PauseLayer"), nullptr);

    game.tapNode(*scene->getHud()->getPauseButton());
    ASSERT_NE(scene->getPauseLayer(), nullptr);
    game.stepFrames(20);
    game.tapNode(*scene->getPauseLayer()->getResumeButton());
    EXPECT_EQ(scene->getPauseLayer(), nullptr) << "the resume button leaves the pop-up too";
}

}  // namespace

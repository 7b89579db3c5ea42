/*
 * Compares the autoplay's motion model with the game itself. SceneReader turns the live Gameplay
 * into a plain PlayScene, PlayerMotion is built from that scene, and each step advances a
 * PlayerState by one frame. The first test runs model and game side by side; the others use a bare
 * model with hand-set states to check where the motion ends and how fast the view climbs.
 */
#include "app/autoplay/PlayerMotion.h"

#include <gtest/gtest.h>

#include "app/autoplay/SceneReader.h"
#include "game/hub/GameScene.h"
#include "game/world/Gameplay.h"
#include "game/world/Player.h"
#include "harness/GameHarness.h"
#include "scenarios/ScenarioSteps.h"

namespace {

using autoplay::PlayerMotion;
using autoplay::PlayerState;

TEST(PlayerMotionTest, PredictsTheRealRunFrameForFrame) {
    testing_support::GameHarness game;
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_TRUE(hub);
    Gameplay* play = hub->getGameplay();
    // This tap starts the run, as the check after the next few frames confirms.
    game.tap(540.f, 1000.f);
    game.stepFrames(3);
    ASSERT_TRUE(play->getStarted());
    // Up the office until the view scrolls, so the prediction covers the scroll as well.
    ASSERT_TRUE(game.stepUntil(
        [&] {
            scenario::steerTowardsCharacters(game, *play);
            return play->getScrolling() || play->getOver();
        },
        60 * 20));
    ASSERT_FALSE(play->getOver());
    game.stepFrames(8);

    const autoplay::PlayScene scene = autoplay::SceneReader::read(*play);
    EXPECT_FALSE(scene.body.pieces.empty());
    EXPECT_FALSE(scene.field.pieces.empty());
    // The camera field must reach further than the body, or the two shapes may have been mixed up
    // in reading.
    EXPECT_GT(scene.field.reach(), scene.body.reach());
    EXPECT_FALSE(scene.things.empty());
    EXPECT_FLOAT_EQ(scene.player.rotation, play->getPlayer()->getRotation());

    const PlayerMotion motion(scene);
    // Only this starting state comes from the game. Later frames build on the prediction itself,
    // so a small error per frame adds up and shows within the 30 frames.
    PlayerState predicted = scene.player;
    for (int frame = 1; frame <= 30 && !play->getOver(); ++frame) {
        ASSERT_TRUE(motion.step(predicted));
        game.stepFrames(1);
        // Once the run is over the game no longer moves the player as the model does, so the
        // comparison stops.
        if (play->getOver()) break;
        const autoplay::PlayScene seen = autoplay::SceneReader::read(*play);
        ASSERT_NEAR(seen.player.position.x, predicted.position.x, 0.05f) << "frame " << frame;
        ASSERT_NEAR(seen.player.position.y, predicted.position.y, 0.05f) << "frame " << frame;
        ASSERT_NEAR(seen.player.rotation, predicted.rotation, 0.01f) << "frame " << frame;
        ASSERT_NEAR(seen.player.viewBottom, predicted.viewBottom, 0.05f) << "frame " << frame;
        // The tap comes after frame 12 has been compared, so both sides turn from frame 13 on.
        if (frame == 12) {
            // A tap turns both the same way.
            game.tap(540.f, 1000.f);
            predicted.clockwise = !predicted.clockwise;
        }
    }
}

TEST(PlayerMotionTest, LeavingTheViewEndsTheMotion) {
    const PlayerMotion motion(1080.f, 1920.f, 1911.6f, 153.6f);
    struct Case {
        // The player may leave the view by a margin before the motion ends. At the sides, 122 past
        // the edge is alive and 124 is not. Below, the depth is measured from viewBottom: 90 under
        // it is alive, but y = 900 with the view at 1000 is 100 under and ends it.
        engine::Vec2 at;
        float viewBottom;
        bool alive;
    } const cases[] = {
        {{540.f, 500.f}, 0.f, true},           {{1080.f + 122.f, 500.f}, 0.f, true},
        {{1080.f + 124.f, 500.f}, 0.f, false}, {{-124.f, 500.f}, 0.f, false},
        {{540.f, -90.f}, 0.f, true},           {{540.f, 900.f}, 1000.f, false},
    };
    for (const Case& c : cases) {
        PlayerState s;
        s.position = c.at;
        s.viewBottom = c.viewBottom;
        EXPECT_EQ(motion.step(s), c.alive) << c.at.x << "," << c.at.y;
    }
}

TEST(PlayerMotionTest, TheViewClimbsFasterTheHigherThePlayerIs) {
    const PlayerMotion motion(1080.f, 1920.f, 1911.6f, 153.6f);
    float previous = 0.f;
    for (float y : {0.f, 300.f, 700.f, 1056.f}) {
        // A new state for each height starts with its view at 0, so viewBottom after one step is
        // the climb of that single frame.
        PlayerState s;
        s.position = {540.f, y};
        s.scrolling = true;
        ASSERT_TRUE(motion.step(s));
        EXPECT_GT(s.viewBottom, previous) << y;
        previous = s.viewBottom;
    }
    PlayerState still;
    // scrolling is left at its default here, and 300 is well under 45 % of 1920, which is 864.
    still.position = {540.f, 300.f};
    motion.step(still);
    EXPECT_EQ(still.viewBottom, 0.f) << "no scroll before the player first passes 45 % of the view";
}

}  // namespace

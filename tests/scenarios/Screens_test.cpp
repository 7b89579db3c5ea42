// Pictures of a run for people to look at (build/screenshots/): the idle screen, a run with
// its trail, and the game over with the spotlight on the crash. Each is also checked for
// what must be on it.

#include <gtest/gtest.h>

#include <cmath>
#include "game/screens/HudLayer.h"

#include "game/world/GameObject.h"
#include "game/world/Gameplay.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/Player.h"
#include "harness/GameHarness.h"
#include "support/Screenshots.h"

namespace {

using testing_support::GameHarness;
using testing_support::screenshotPath;

Gameplay* gameplayOf(GameHarness& game) {
    return dynamic_cast<Gameplay*>(game.findNode("Gameplay"));
}

engine::Vec2 worldOf(engine::Node& node) {
    return node.getParent()->convertToWorldSpace(node.getPosition());
}

// Steers the board into the nearest prop or character: a tap whenever the turn runs away
// from the heading that points at it. True when it tapped.
bool steerIntoSomething(GameHarness& game, Gameplay& play) {
    Player* player = play.getPlayer();
    engine::Vec2 from = worldOf(*player);
    GameObject* target = nullptr;
    float best = 1e9f;
    for (Patern* pattern : play.getPatterns()) {
        for (GameObject* object : pattern->objects) {
            if (!object->getIsActive() ||
                (object->getTag() != TAG_OBSTACLE && object->getTag() != TAG_CHARACTER))
                continue;
            float d = worldOf(*object).distance(from);
            if (d < best) best = d, target = object;
        }
    }
    if (!target) return false;
    engine::Vec2 to = worldOf(*target) - from;
    // The board moves along (sin r, cos r) for a clockwise rotation r in degrees.
    float wanted = engine::radiansToDegrees(std::atan2(to.x, to.y));
    float error = std::remainder(wanted - player->getRotation(), 360.f);
    bool turnClockwise = play.getTurnDirection();
    if (std::fabs(error) > 4.f && (error > 0.f) != turnClockwise) {
        game.tap(540, 1000);
        return true;
    }
    return false;
}

// Plays the steered run; when `trailAt` is reached (frames after the first tap) takes the
// trail picture. Returns the frames the run lasted.
long playSteeredRun(GameHarness& game, Gameplay& play, long trailAt) {
    game.tap(540, 1000);
    long frames = 0;
    EXPECT_TRUE(game.stepUntil(
        [&] {
            if (play.getOver()) return true;
            if (++frames > 4) steerIntoSomething(game, play);
            if (frames == trailAt) {
                EXPECT_TRUE(game.runner().writeScreenshot(screenshotPath("run_trail.png")));
            }
            return false;
        },
        60 * 120));
    return frames;
}

TEST(ScreensTest, IdleRunAndGameOverWithTheSpotlight) {
    // A first pass finds how long the steered run lasts; the same seed and taps replay it, so
    // the second pass can picture the trail just before the crash, among the office's objects.
    long length = 0;
    {
        GameHarness dryRun;
        ASSERT_TRUE(dryRun.boot());
        ASSERT_NE(dryRun.reachMenu(), nullptr);
        length = playSteeredRun(dryRun, *gameplayOf(dryRun), -1);
    }
    GameHarness game;
    ASSERT_TRUE(game.boot());
    ASSERT_NE(game.reachMenu(), nullptr);
    ASSERT_TRUE(game.runner().writeScreenshot(screenshotPath("run_idle.png")));
    Gameplay* play = gameplayOf(game);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(playSteeredRun(game, *play, std::max(1L, length - 20)), length)
        << "the replay went its own way";
    ASSERT_TRUE(play->getCrashed()) << "the run left the screen instead";
    game.stepFrames(60);  // the spotlight follows the crash after 0.4 s
    auto* hud = dynamic_cast<HudLayer*>(game.findNode("HudLayer"));
    ASSERT_NE(hud, nullptr);
    EXPECT_NE(hud->getSpotlightClip(), nullptr);
    ASSERT_TRUE(game.runner().writeScreenshot(screenshotPath("run_over.png")));
}

}  // namespace

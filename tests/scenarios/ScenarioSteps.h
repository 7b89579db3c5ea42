#pragma once
// Steps several scenarios share: starting a run from the menu and playing it to its end.

#include <gtest/gtest.h>

#include <cmath>

#include "game/world/GameObject.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/Player.h"

#include "game/hub/GameScene.h"
#include "game/world/Gameplay.h"
#include "harness/GameHarness.h"

namespace scenario {

// The middle of the play area, clear of the menu's buttons.
constexpr float kPlayX = 540.f;
constexpr float kPlayY = 1000.f;

// Starts a run and zig-zags up the office until it ends; true when it ended within 2 min.
inline bool playUntilOver(testing_support::GameHarness& game) {
    Gameplay* play = game.hub()->getGameplay();
    game.tap(kPlayX, kPlayY);
    long frames = 0;
    return game.stepUntil(
        [&] {
            if (++frames % 45 == 0 && !play->getOver()) game.tap(kPlayX, kPlayY);
            return play->getOver();
        },
        60 * 120);
}

inline engine::Vec2 worldOf(const engine::Node& node) {
    return node.getParent()->convertToWorldSpace(node.getPosition());
}

// A tap whenever the turn runs away from the heading towards the nearest office character
// not filmed yet, so the camera films it before the board runs into something.
// `tapAt` is a free spot of the play area on the frame.
inline void steerTowardsCharacters(testing_support::GameHarness& game, Gameplay& play,
                                   engine::Vec2 tapAt = {kPlayX, kPlayY}) {
    Player* player = play.getPlayer();
    const engine::Vec2 from = worldOf(*player);
    GameObject* target = nullptr;
    float best = 1e9f;
    for (Patern* pattern : play.getPatterns()) {
        for (GameObject* object : pattern->objects) {
            if (!object->getIsActive() || object->getTag() != TAG_CHARACTER || object->getIsSnapshoted())
                continue;
            const engine::Vec2 at = worldOf(*object);
            if (at.y < from.y) continue;
            const float d = at.distance(from);
            if (d < best) best = d, target = object;
        }
    }
    if (!target) return;
    const engine::Vec2 to = worldOf(*target) - from;
    // The board moves along (sin r, cos r) for a clockwise rotation r in degrees.
    const float wanted = engine::radiansToDegrees(std::atan2(to.x, to.y));
    const float error = std::remainder(wanted - player->getRotation(), 360.f);
    if (std::fabs(error) > 4.f && (error > 0.f) != play.getTurnDirection()) game.tap(tapAt.x, tapAt.y);
}

// Starts a run steered at the office characters and plays it to its end; true when it
// ended within 2 min.
inline bool playScoringRun(testing_support::GameHarness& game) {
    Gameplay* play = game.hub()->getGameplay();
    game.tap(kPlayX, kPlayY);
    long frames = 0;
    return game.stepUntil(
        [&] {
            if (play->getOver()) return true;
            if (++frames > 4) steerTowardsCharacters(game, *play);
            return false;
        },
        60 * 120);
}

// Frames until every game-over button has grown back (the longest entrance is under 3 s).
constexpr long kGameOverEntered = 60 * 3;

}  // namespace scenario

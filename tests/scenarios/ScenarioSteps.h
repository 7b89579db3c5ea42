#pragma once
// Steps several scenarios share: starting a run from the menu and playing it to its end.

#include <gtest/gtest.h>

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

// Frames until every game-over button has grown back (the longest entrance is under 3 s).
constexpr long kGameOverEntered = 60 * 3;

}  // namespace scenario

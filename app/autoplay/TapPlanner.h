#pragma once
// Plans the player's taps about a second ahead. Each candidate schedule (no tap, or a tap
// after some frames and perhaps a second one later) is played forward through PlayerMotion
// against the bodies of the scene; a crash costs most, the sooner the more, filmed characters,
// coins and energy earn, and the end pose is judged by how much room it leaves. Every candidate
// is tried with its taps landing on time and late by up to the lateness bound, and is worth
// its worst outcome, since the bot cannot know when a tap lands.

#include <vector>

#include "app/autoplay/PlayScene.h"

namespace autoplay {

struct PlanLimits {
    int minGap = 8;    // frames between two taps
    int lateness = 0;  // a tap lands 0 to this many frames after it is sent
    int earliest = 0;  // frames from now before the next tap may be sent
    int horizon = 66;  // frames looked ahead
};

struct Plan {
    int tapIn = -1;  // frames from now to send the next tap; -1: no tap planned
    float value = 0.f;
    bool survives = false;  // every lateness of the chosen schedule lives to the horizon
};

class TapPlanner {
  public:
    explicit TapPlanner(PlanLimits limits = {}) : limits_(limits) {}
    Plan plan(const PlayScene& scene) const;
    // The outcome of one schedule (frames from now at which taps land), for tests and tuning.
    struct Outcome {
        int crashFrame = -1;  // -1: alive at the horizon
        int filmed = 0;
        int coins = 0;
        int energies = 0;
        float value = 0.f;
    };
    Outcome simulate(const PlayScene& scene, const std::vector<int>& landings) const;

  private:
    PlanLimits limits_;
};

}  // namespace autoplay

#pragma once
// The bot's model of how the player moves: the fixed per-frame turn, forward step and scroll
// of the play loop, learnt from watching it, so candidate tap schedules can be tried ahead.

#include "app/autoplay/PlayScene.h"

namespace autoplay {

class PlayerMotion {
  public:
    static constexpr float kFrameTime = 1.f / 60.f;

    PlayerMotion(float width, float height, float containerHeight, float playerWidth)
        : width_(width), height_(height), containerHeight_(containerHeight), playerWidth_(playerWidth) {}
    explicit PlayerMotion(const PlayScene& scene)
        : PlayerMotion(scene.width, scene.height, scene.containerHeight, scene.playerWidth) {}

    // One frame; false when the player left the view at the start of it (the run ends).
    bool step(PlayerState& state) const;
    // What an energy pickup does to the motion.
    static void boost(PlayerState& state);

  private:
    float width_, height_, containerHeight_, playerWidth_;
};

}  // namespace autoplay

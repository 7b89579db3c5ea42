/*
 * Advances a player state by one frame: speed mode first, then the turn, the move along the new
 * heading and last the scroll. The scroll and the leaving test use the position from before the
 * move, so a move out of view is reported by the next call.
 */
#include "app/autoplay/PlayerMotion.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

bool PlayerMotion::step(PlayerState& s) const {
    const engine::Vec2 start = s.position;
    const float startScreenY = start.y - s.viewBottom;
    // One branch runs per frame: after a pickup the timer lasts about 240 frames, the boost then
    // fades over about 56 (0.0014 / 0.000025), and only after that does speed mode end.
    if (s.speedModeTimer > 0.f) {
        s.speedModeTimer -= kFrameTime;
    } else if (s.speedBoost > 0.f) {
        s.speedBoost -= 0.000025f;
    } else if (s.speedMode) {
        s.speedMode = false;
        s.speedRamp = 0.f;
    }
    s.speedBoost = std::max(s.speedBoost, 0.f);
    s.speedRamp = std::min(s.speedRamp + kFrameTime, 1.f);

    const float turn = s.speedBoost * 500.f + 2.15f;
    s.rotation += s.clockwise ? turn : -turn;
    const float distance = (s.speedBoost * s.speedRamp + 0.0035f) * containerHeight_;
    const float radians = s.rotation * 0.017453292f;
    s.position.x += distance * std::sin(radians);
    s.position.y += distance * std::cos(radians);

    if (startScreenY > height_ * 0.45f) s.scrolling = true;
    const float margin = playerWidth_ * 0.8f;
    if (start.x > width_ + margin || start.x < -margin || startScreenY < -playerWidth_ * 0.6f) return false;
    if (s.scrolling) {
        // At 0.45 of the view's height k is about 2.06, so the view climbs about 0.0039 of the
        // container height a frame, more than the unboosted step of 0.0035.
        const float a = std::min(std::max(startScreenY, 0.f) / (height_ * 0.55f), 1.f);
        const float k = std::max(a * 2.4f + 0.1f, 0.1f);
        s.viewBottom += containerHeight_ * 0.0019f * k;
    }
    return true;
}

void PlayerMotion::boost(PlayerState& s) {
    s.speedBoost = 0.0014f;
    s.speedModeTimer = 4.f;
    s.speedMode = true;
}

}  // namespace autoplay

#pragma once

namespace engine {

// A bone's current local transform relative to its parent (skeleton units, degrees CCW, y up).
struct BonePose {
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
};

}  // namespace engine

#pragma once
// A named body definition as loaded from a body file: the body flags and its fixtures.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/world/FixtureData.h"

class BodyDef : public engine::Ref {
  public:
    // Normalised (0..1) anchor that a sprite carrying this body must use; not scaled on load.
    engine::Vec2 anchorPoint{0.5f, 0.5f};
    bool isDynamic = false;
    bool affectedByGravity = false;
    bool allowsRotation = false;
    float linearDamping = 0.f;
    float angularDamping = 0.f;
    float velocityLimit = 0.f;
    float angularVelocityLimit = 0.f;
    std::vector<engine::RefPtr<FixtureData>> fixtures;
};

#pragma once
// One fixture of a body definition: the material, the filter values and either a circle or a
// list of polygons. Lengths are already divided by the load scale.

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/world/Polygon.h"

class FixtureData : public engine::Ref {
  public:
    enum FixtureType : int32_t {
        POLYGON = 0,
        CIRCLE = 1,
    };

    FixtureType fixtureType = POLYGON;
    float density = 0.f;
    float restitution = 0.f;
    float friction = 0.f;
    int32_t tag = 0;
    int32_t group = 0;
    // Bit masks as the file writes them (signed: -1 is all bits).
    int32_t categoryMask = 0;
    int32_t collisionMask = 0;
    int32_t contactTestMask = 0;
    // Circle only; zero for polygons.
    engine::Vec2 center;
    float radius = 0.f;
    // Polygon only, in file order.
    std::vector<engine::RefPtr<Polygon>> polygons;
};

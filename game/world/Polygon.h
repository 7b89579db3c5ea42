#pragma once
// One convex outline of a polygon fixture, in node units (already divided by the load scale).

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class Polygon : public engine::Ref {
  public:
    std::vector<engine::Vec2> vertices;
    int numVertices = 0;
};

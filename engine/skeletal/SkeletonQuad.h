#pragma once

#include <array>

#include "engine/base/Types.h"

namespace engine {

// One region attachment ready to draw: positions in skeleton space (y up), uvs 0..1 on the page
// (v down), both lower-left, lower-right, upper-right, upper-left; two triangles 0-1-2 and 0-2-3.
struct SkeletonQuad {
    std::array<Vec2, 4> positions;
    std::array<Vec2, 4> uvs;
    Color4B color;  // slot colour times attachment colour
    int pageIndex = 0;
};

}  // namespace engine

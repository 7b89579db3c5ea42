#pragma once

#include <array>
#include <string>

#include "engine/base/Types.h"

namespace engine {

// A textured rectangle placed in its bone's space. `corners` and `uvs` are computed once at
// load: corners in bone space (scaled, trimmed whitespace removed), uvs 0..1 on the page with v
// down; both in the order lower-left, lower-right, upper-right, upper-left of the image.
struct RegionAttachment {
    std::string name;
    std::string path;  // the atlas region's name
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float width = 0.f;
    float height = 0.f;
    Color4B color;
    int pageIndex = 0;
    std::array<Vec2, 4> corners;
    std::array<Vec2, 4> uvs;
};

}  // namespace engine

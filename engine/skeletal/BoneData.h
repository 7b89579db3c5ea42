#pragma once

#include <string>

namespace engine {

// Setup transform of a bone relative to its parent: skeleton units, degrees counter-clockwise, y up.
struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone defined earlier, -1 for a root
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
};

}  // namespace engine

#pragma once

#include <vector>

namespace engine {

// Keys of one bone property. Rotate keys carry their angle in `x`; translate and scale keys
// carry x and y. Values are offsets from the setup pose (added for rotate and translate,
// multiplied for scale).
struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    struct Key {
        float time = 0.f;
        float x = 0.f;
        float y = 0.f;
        bool stepped = false;  // holds its value until the next key
    };

    Kind kind = Kind::Rotate;
    int bone = 0;
    std::vector<Key> keys;  // sorted by time, never empty
};

}  // namespace engine

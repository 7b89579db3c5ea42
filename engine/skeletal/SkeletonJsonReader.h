#pragma once
// Fills SkeletonData from the Spine JSON subset: skeleton bounds, bones, slots, the default skin
// (object or array form) of region attachments, and rotate/translate/scale bone timelines with
// linear or stepped keys. Unknown keys are ignored; known keys of the wrong type are errors.

#include <string>
#include <string_view>

#include "engine/skeletal/Atlas.h"
#include "engine/skeletal/SkeletonData.h"

namespace engine {

class SkeletonJsonReader {
  public:
    SkeletonJsonReader(const Atlas& atlas, float scale) : atlas_(atlas), scale_(scale) {}

    // Returns an error text, empty on success; `out` is complete only on success.
    std::string read(std::string_view json, SkeletonData& out) const;

  private:
    const Atlas& atlas_;
    float scale_;
};

}  // namespace engine

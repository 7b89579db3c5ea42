#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // setup attachment, empty for none
    Color4B color;
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

// One texture of an atlas. Sizes are in page pixels.
struct AtlasPage {
    std::string name;         // the file name as written in the atlas
    std::string texturePath;  // the name resolved against the atlas's own folder
    int width = 0;
    int height = 0;
    std::string format;
    std::string minFilter;
    std::string magFilter;
    bool repeatX = false;
    bool repeatY = false;
};

}  // namespace engine

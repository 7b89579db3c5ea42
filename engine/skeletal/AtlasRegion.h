#pragma once

#include <string>

namespace engine {

// A packed image on a page. Pixels of the page, origin top-left, y down.
// `width`/`height` are the image's own size before packing rotation, so a region rotated by 90 or
// 270 degrees covers height x width pixels of the page. `rotation` is counter-clockwise.
struct AtlasRegion {
    std::string name;
    int pageIndex = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Whitespace stripping: the image's size before trimming and where the kept part sits in it,
    // measured from the original's lower-left corner (y up).
    int originalWidth = 0;
    int originalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int rotation = 0;  // 0, 90, 180 or 270
    int index = -1;
};

}  // namespace engine

#pragma once
// One picture of many frames: a row per group (a screen size), each frame scaled to the
// same height with its name under it.

#include <SDL.h>

#include <string>
#include <vector>

#include "support/TextContrast.h"

namespace testing_support {

class ContactSheet {
  public:
    explicit ContactSheet(int thumbHeight = 480) : thumbHeight_(thumbHeight) {}
    // Keeps a scaled copy of `frame`.
    void add(const std::string& row, const std::string& name, const SDL_Surface& frame);
    [[nodiscard]] bool save(const std::string& path, const std::string& fontFile) const;
    size_t size() const { return thumbs_.size(); }

  private:
    struct Thumb {
        std::string row, name;
        SurfacePtr picture;
    };
    int thumbHeight_;
    std::vector<Thumb> thumbs_;
};

}  // namespace testing_support

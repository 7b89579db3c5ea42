#pragma once
// Open TTF/OTF faces by file and pixel size (SDL2_ttf). Main thread only.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace engine {

class FontCache {
  public:
    static FontCache& getInstance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The face of `fullPath` at `pixelSize` (at least 1), or none after one log line.
    TTF_Font* getFont(const std::string& fullPath, int pixelSize);

  private:
    FontCache();
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> reported_;
    bool ready_ = false;
};

}  // namespace engine

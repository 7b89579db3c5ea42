#pragma once
// Open TTF/OTF faces by file and pixel size (SDL2_ttf). Main thread only.

#include <SDL_ttf.h>

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class FontCache {
  public:
    static FontCache& getInstance();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The face of `fullPath` at `pixelSize` (at least 1), or none after one log line.
    TTF_Font* getFont(const std::string& fullPath, int pixelSize);

    // Rendered text blocks by a key that names everything that shapes them, so labels that
    // show the same text again ("+1", a score seen before) skip the rasteriser. Holds the
    // most recently used few, within a byte budget (a share card's score, drawn once at a
    // third of the screen's height, would otherwise keep megabytes for nothing); a block
    // larger than a sixteenth of the budget is not kept. Scores come back run after run: a
    // budget too small to keep the HUD's (1 MiB) tripled the 99th percentile of the step.
    // A texture stays valid while a label holds it.
    struct RenderedText {
        RefPtr<Texture> texture;
        int width = 0, height = 0;  // pixels of the block
    };
    const RenderedText* findRenderedText(const std::string& key);
    void storeRenderedText(const std::string& key, RenderedText text);
    static constexpr size_t kRenderedTextCapacity = 64;
    static constexpr size_t kRenderedTextBudgetBytes = 4u * 1024 * 1024;
    size_t getRenderedTextBytes() const { return renderedBytes_; }

  private:
    FontCache();
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> reported_;
    std::list<std::pair<std::string, RenderedText>> renderedText_;  // most recent first
    std::unordered_map<std::string, decltype(renderedText_)::iterator> renderedIndex_;
    size_t renderedBytes_ = 0;
    bool ready_ = false;
};

}  // namespace engine

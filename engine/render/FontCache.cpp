/*
 * Caches open font faces by path and size, and recently used text blocks within limits on count
 * and bytes. The list holds the blocks in order of use, the index points into it and the byte
 * total mirrors it, so all three must change together.
 */
#include "engine/render/FontCache.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

FontCache& FontCache::getInstance() {
    static FontCache instance;
    return instance;
}

FontCache::FontCache() {
    ready_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ready_) log("fonts: SDL_ttf did not start: %s", TTF_GetError());
}

FontCache::~FontCache() {
    // Faces are closed before SDL_ttf shuts down, as they depend on it.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

TTF_Font* FontCache::getFont(const std::string& fullPath, int pixelSize) {
    if (!ready_ || fullPath.empty()) return nullptr;
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(fullPath, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixelSize);
    if (!font) {
        // Failures are logged once per path, whatever the size, but opening is tried again on each
        // call.
        if (!reported_[fullPath]) log("fonts: cannot open %s: %s", fullPath.c_str(), TTF_GetError());
        reported_[fullPath] = true;
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

const FontCache::RenderedText* FontCache::findRenderedText(const std::string& key) {
    auto it = renderedIndex_.find(key);
    if (it == renderedIndex_.end()) return nullptr;
    // Splicing moves the node without invalidating its iterator, so the index stays right.
    renderedText_.splice(renderedText_.begin(), renderedText_, it->second);
    return &it->second->second;
}

namespace {
size_t blockBytes(const FontCache::RenderedText& text) {
    // Four bytes per pixel: 200 by 50 takes 40,000.
    return static_cast<size_t>(std::max(text.width, 0)) * static_cast<size_t>(std::max(text.height, 0)) * 4;
}
}  // namespace

void FontCache::storeRenderedText(const std::string& key, RenderedText text) {
    // The old block goes first, so it is dropped even when its replacement is too large to keep.
    if (auto it = renderedIndex_.find(key); it != renderedIndex_.end()) {
        renderedBytes_ -= blockBytes(it->second->second);
        renderedText_.erase(it->second);
        renderedIndex_.erase(it);
    }
    if (blockBytes(text) > kRenderedTextBudgetBytes / 16) return;
    renderedBytes_ += blockBytes(text);
    renderedText_.emplace_front(key, std::move(text));
    renderedIndex_[key] = renderedText_.begin();
    while (renderedText_.size() > kRenderedTextCapacity || renderedBytes_ > kRenderedTextBudgetBytes) {
        renderedBytes_ -= blockBytes(renderedText_.back().second);
        // The key lives in the list node, so the index entry is erased before the node.
        renderedIndex_.erase(renderedText_.back().first);
        renderedText_.pop_back();
    }
}

}  // namespace engine

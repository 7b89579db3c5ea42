#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
SDL_Surface* decode(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    return surface;
}

// A decoded image on its way to the main thread; freed if the task never runs.
struct DecodedImage {
    SDL_Surface* surface = nullptr;
    std::string error;
    ~DecodedImage() {
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* take() { return std::exchange(surface, nullptr); }
};
}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::TextureCache() {
    // The worker posts to the queue until it is joined: the queue must outlive the cache.
    MainThreadQueue::shared();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::string TextureCache::resolve(const std::string& name) const {
    return name.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(name);
}

void TextureCache::reportMissing(const std::string& name, const char* why) {
    if (reported_.insert(name).second) log("texture: cannot load \"%s\": %s", name.c_str(), why);
}

Texture* TextureCache::addImage(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) {
        reportMissing(name, "no such file");
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
    SDL_Surface* surface = decode(path);
    if (!surface) {
        reportMissing(name, IMG_GetError());
        return nullptr;
    }
    auto texture = Texture::createWithSurface(surface, path);
    if (!texture) return nullptr;
    Texture* result = texture.get();
    textures_[path] = std::move(texture);
    return result;
}

void TextureCache::addImageAsync(const std::string& name, LoadedCallback done) {
    std::string path = resolve(name);
    if (path.empty()) {
        reportMissing(name, "no such file");
        MainThreadQueue::shared().post([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    if (textures_.count(path)) {
        MainThreadQueue::shared().post([this, path, done = std::move(done)] {
            if (done) done(getTextureForKey(path));
        });
        return;
    }
    worker_.post([this, path, done = std::move(done)] {
        auto image = std::make_shared<DecodedImage>();
        image->surface = decode(path);
        if (!image->surface) image->error = IMG_GetError();
        MainThreadQueue::shared().post([this, path, image, done] {
            if (!image->surface) reportMissing(path, image->error.c_str());
            finishAsync(path, image->take(), done);
        });
    });
}

void TextureCache::finishAsync(const std::string& path, SDL_Surface* decoded, const LoadedCallback& done) {
    Texture* texture = nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) {
        // A synchronous load (or an earlier async one) got there first.
        if (decoded) SDL_FreeSurface(decoded);
        texture = it->second.get();
    } else if (decoded) {
        auto made = Texture::createWithSurface(decoded, path);
        texture = made.get();
        if (made) textures_[path] = std::move(made);
    }
    if (done) done(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.find(resolve(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (!textures_.erase(name)) textures_.erase(resolve(name));
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reported_.clear();
}

}  // namespace engine

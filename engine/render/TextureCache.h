#pragma once
// Images by file name, resolved through FileUtils and kept under their full path. Loads are
// synchronous or asynchronous (decoded on a worker thread, made into a texture and handed to
// the callback on the main thread when the Director drains its queue). A missing or broken
// image gives one log line and no texture.

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/render/WorkerThread.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& getInstance();

    // The texture of `name` (loaded now if needed), or none.
    Texture* addImage(const std::string& name);
    // `done` runs on the main thread with the texture, or none when loading failed.
    using LoadedCallback = std::function<void(Texture*)>;
    void addImageAsync(const std::string& name, LoadedCallback done);

    Texture* getTextureForKey(const std::string& name) const;
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // Blocks until the queued decodes are done (their completions still wait for the queue).
    void waitForAsyncDecodes() { worker_.waitIdle(); }

  private:
    TextureCache();
    std::string resolve(const std::string& name) const;
    void reportMissing(const std::string& name, const char* why);
    void finishAsync(const std::string& path, SDL_Surface* decoded, const LoadedCallback& done);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::unordered_set<std::string> reported_;
    // Last member: joined first, before the maps it never touches anyway.
    WorkerThread worker_;
};

}  // namespace engine

#pragma once
// Images by file name, resolved through FileUtils and kept under their full path. Loads are
// synchronous or asynchronous (decoded on worker threads, made into a texture and handed to
// the callback on the main thread when the Director drains its queue). A synchronous load of
// an image that is being decoded waits for that decode instead of decoding it again. A
// missing or broken image gives one log line and no texture.
//
// Memory: the cache holds what it loaded until told otherwise. removeUnusedTextures() drops
// every texture nothing else holds (no sprite, label or skeleton), except those fetched ahead
// of need and not asked for since; release() drops named ones that nothing else holds.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/render/WorkerThread.h"

namespace engine {

class TextureCache {
  public:
    static TextureCache& getInstance();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of `name` (loaded now if needed), or none.
    Texture* addImage(const std::string& name);
    // `done` runs on the main thread with the texture, or none when loading failed.
    using LoadedCallback = std::function<void(Texture*)>;
    void addImageAsync(const std::string& name, LoadedCallback done);
    // Decodes ahead of need on the workers what is neither loaded nor on its way.
    void prefetch(const std::vector<std::string>& names);
    // The pixel size of `name` without decoding it: the loaded texture's, else the PNG's
    // header (remembered). False for a missing file or one that is not a PNG.
    bool getImageSize(const std::string& name, int& width, int& height);

    Texture* getTextureForKey(const std::string& name) const;
    // True once `name` is in the cache (a finished load, not one on its way).
    bool isLoaded(const std::string& name) const { return getTextureForKey(name) != nullptr; }
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    // Drops what nothing else holds, except what was fetched ahead and not asked for yet.
    // Returns the bytes freed.
    size_t removeUnusedTextures();
    // Drops the named textures that nothing else holds (fetched ahead or not).
    size_t release(const std::vector<std::string>& names);
    size_t getTextureCount() const { return textures_.size(); }
    // Decoded pixels held by the cache (its own surfaces, not the renderers' uploads).
    size_t getBytes() const { return bytes_; }
    // Blocks until the queued decodes are done (their completions still wait for the queue).
    void waitForAsyncDecodes();

  private:
    TextureCache();
    // A decode on a worker; the worker fills it in, the main thread takes it.
    struct Decode {
        SDL_Surface* surface = nullptr;
        std::string error;
        bool finished = false;
        std::vector<LoadedCallback> callbacks;
    };
    struct Entry {
        RefPtr<Texture> texture;
        size_t bytes = 0;
        bool keepUntilUsed = false;  // fetched ahead, not handed out yet
    };

    std::string resolve(const std::string& name) const;
    void reportMissing(const std::string& name, const char* why);
    void startDecode(const std::string& path, LoadedCallback done, bool ahead);
    void finishDecode(const std::string& path);
    // Takes the surface of a finished decode (waiting for it first) into the cache.
    Texture* adopt(const std::string& path, Decode& decode, bool ahead);
    Texture* insert(const std::string& path, RefPtr<Texture> texture, bool ahead);
    bool dropIfUnused(std::unordered_map<std::string, Entry>::iterator it);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, std::shared_ptr<Decode>> pending_;
    std::unordered_set<std::string> ahead_;  // pending decodes started by prefetch
    std::unordered_set<std::string> reported_;
    // Header sizes read once per file: a few dozen entries, kept when a texture goes.
    std::unordered_map<std::string, std::pair<int, int>> headerSizes_;
    size_t bytes_ = 0;
    size_t nextWorker_ = 0;
    std::mutex decodeMutex_;  // guards the fields the workers fill in
    std::condition_variable decoded_;
    // Last members: joined first, before the maps their jobs never touch.
    std::vector<std::unique_ptr<WorkerThread>> workers_;
};

}  // namespace engine

/*
 * Loads images by name and keeps one Texture per resolved path, counting the bytes of their
 * surfaces. A synchronous request decodes on the spot or waits for a decode already under way;
 * asynchronous ones and prefetches go to worker threads. A worker job touches none of the cache's
 * maps: it fills a shared Decode under decodeMutex_, wakes waiters and posts finishDecode to the
 * main-thread queue, which moves the result into textures_ and runs the callbacks. Textures loaded
 * ahead carry a mark that spares them from the general clean-up until addImage asks for them.
 */
#include "engine/render/TextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
// Two decoders: a screen's big pictures come in about half the time, and a phone's other
// cores stay free for the game and the system.
constexpr size_t kDecodeWorkers = 2;

// Converting here puts that cost on the worker for asynchronous loads; createWithSurface then
// finds the format right and does no more work. A failed conversion also comes back as null.
SDL_Surface* decode(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    return surface;
}

// Width and height from a PNG's signature and IHDR chunk, the first 24 bytes of the file.
bool readPngSize(const std::string& path, int& width, int& height) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[24];
    const bool whole = SDL_RWread(file, head, 1, sizeof head) == sizeof head;
    SDL_RWclose(file);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 8 signature bytes are followed by a 4-byte chunk length, so the chunk type sits at 12,
    // the width at 16 and the height at 20.
    if (!whole || std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto bigEndian = [&](int at) {
        // Widened to unsigned before shifting, as a byte of 0x80 or more shifted by 24 would not
        // fit an int. Bytes 00 00 04 00 give 4 × 256 = 1024.
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               uint32_t{head[at + 3]};
    };
    const uint32_t w = bigEndian(16), h = bigEndian(20);
    // PNG allows 2^31 - 1; nothing this game draws comes near the renderers' 16384.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Pitch times height, so row padding counts too: a 1024×512 picture with a pitch of 4096 takes
// 2,097,152 bytes. Copies uploaded to renderers are not included.
size_t surfaceBytes(const Texture& texture) {
    const SDL_Surface* s = texture.getSurface();
    return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
}
}  // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

TextureCache::TextureCache() {
    // The workers post to the queue until they are joined: the queue must outlive the cache.
    MainThreadQueue::shared();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    for (size_t i = 0; i < kDecodeWorkers; ++i) workers_.push_back(std::make_unique<WorkerThread>());
}

TextureCache::~TextureCache() {
    // Joining the workers first means no job can still be writing a Decode, so the surfaces nobody
    // adopted can be freed without the lock.
    workers_.clear();
    for (auto& [path, decode] : pending_)
        if (decode->surface) SDL_FreeSurface(std::exchange(decode->surface, nullptr));
}

std::string TextureCache::resolve(const std::string& name) const {
    return name.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(name);
}

// The set insert succeeds only the first time, so a picture requested every frame logs once, until
// removeAllTextures clears the set.
void TextureCache::reportMissing(const std::string& name, const char* why) {
    if (reported_.insert(name).second) log("texture: cannot load \"%s\": %s", name.c_str(), why);
}

// Keeps bytes_ equal to the sum of the entries' bytes: replacing an entry subtracts its old size
// first. A null texture returns before the map is touched, so no entry is ever left without a
// texture.
Texture* TextureCache::insert(const std::string& path, RefPtr<Texture> texture, bool ahead) {
    if (!texture) return nullptr;
    Entry& entry = textures_[path];
    if (entry.texture) bytes_ -= entry.bytes;
    entry.bytes = surfaceBytes(*texture);
    entry.texture = std::move(texture);
    entry.keepUntilUsed = ahead;
    bytes_ += entry.bytes;
    return entry.texture.get();
}

Texture* TextureCache::addImage(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) {
        reportMissing(name, "no such file");
        return nullptr;
    }
    if (auto it = textures_.find(path); it != textures_.end()) {
        // A real request ends the protection of a picture loaded ahead; from now on
        // removeUnusedTextures may drop it once nobody else holds it.
        it->second.keepUntilUsed = false;
        return it->second.texture.get();
    }
    WorkMeter meter(Work::TextureDecoded);
    if (auto it = pending_.find(path); it != pending_.end()) {
        // On its way: wait for that decode; its completion later finds the texture here.
        std::shared_ptr<Decode> decode = it->second;
        return adopt(path, *decode, false);
    }
    SDL_Surface* surface = decode(path);
    if (!surface) {
        reportMissing(name, IMG_GetError());
        return nullptr;
    }
    return insert(path, Texture::createWithSurface(surface, path), false);
}

// Turns a Decode into a cached texture, blocking until the worker has finished it. Both addImage
// and finishDecode may come here for the same Decode, in that order; the exchange under the lock
// hands the surface to the first, and the second finds the texture already in the map.
Texture* TextureCache::adopt(const std::string& path, Decode& decode, bool ahead) {
    SDL_Surface* surface = nullptr;
    std::string error;
    {
        std::unique_lock lock(decodeMutex_);
        decoded_.wait(lock, [&] { return decode.finished; });
        surface = std::exchange(decode.surface, nullptr);
        error = decode.error;
    }
    if (auto it = textures_.find(path); it != textures_.end()) {
        if (surface) SDL_FreeSurface(surface);
        return it->second.texture.get();
    }
    if (!surface) {
        reportMissing(path, error.c_str());
        return nullptr;
    }
    return insert(path, Texture::createWithSurface(surface, path), ahead);
}

// The callback goes through the main-thread queue even when the answer is known at once, so it
// does not run inside this call. It receives null when the picture cannot be loaded.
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
            // Looked up again when the queue runs, since the texture may have been removed after
            // the call.
            if (done) done(getTextureForKey(path));
        });
        return;
    }
    startDecode(path, std::move(done), true);
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        std::string path = resolve(name);
        if (path.empty()) {
            reportMissing(name, "no such file");
            continue;
        }
        // Nothing to add for a path already cached or on its way: a prefetch has no callback to
        // attach.
        if (textures_.count(path) || pending_.count(path)) continue;
        startDecode(path, nullptr, true);
    }
}

// Answers without decoding: from the cached texture, else from a PNG header, which is read once
// and remembered. Any other format gives false until its texture is cached, and width and height
// are then left untouched.
bool TextureCache::getImageSize(const std::string& name, int& width, int& height) {
    const std::string path = resolve(name);
    if (path.empty()) return false;
    if (auto it = textures_.find(path); it != textures_.end()) {
        width = it->second.texture->getPixelsWide();
        height = it->second.texture->getPixelsHigh();
        return true;
    }
    auto known = headerSizes_.find(path);
    if (known == headerSizes_.end()) {
        int w = 0, h = 0;
        if (!readPngSize(path, w, h)) return false;
        known = headerSizes_.emplace(path, std::make_pair(w, h)).first;
    }
    width = known->second.first;
    height = known->second.second;
    return true;
}

// One decode per path: a request for a pending path only adds its callback to the waiting list.
void TextureCache::startDecode(const std::string& path, LoadedCallback done, bool ahead) {
    if (auto it = pending_.find(path); it != pending_.end()) {
        if (done) it->second->callbacks.push_back(std::move(done));
        if (!ahead) ahead_.erase(path);
        return;
    }
    auto decoding = std::make_shared<Decode>();
    if (done) decoding->callbacks.push_back(std::move(done));
    pending_[path] = decoding;
    if (ahead) ahead_.insert(path);
    // Jobs go round the workers in turn: with two, the first, second and third go to workers 0, 1
    // and 0.
    WorkerThread& worker = *workers_[nextWorker_++ % workers_.size()];
    // The job holds its own reference to the Decode, which therefore stays valid whatever happens
    // to the pending_ entry.
    worker.post([this, path, decoding] {
        SDL_Surface* surface = decode(path);
        // SDL keeps its error text per thread, so it must be fetched here on the worker and
        // carried over in the Decode.
        std::string error = surface ? std::string() : std::string(IMG_GetError());
        {
            std::lock_guard lock(decodeMutex_);
            decoding->surface = surface;
            decoding->error = std::move(error);
            decoding->finished = true;
        }
        // One condition variable serves all decodes, so every waiter is woken and checks the
        // finished flag of its own.
        decoded_.notify_all();
        MainThreadQueue::shared().post([this, path] { finishDecode(path); });
    });
}

void TextureCache::finishDecode(const std::string& path) {
    auto it = pending_.find(path);
    if (it == pending_.end()) return;  // the cache was emptied meanwhile
    std::shared_ptr<Decode> decoding = it->second;
    // Removed before the callbacks run: one that requests the same path again then meets the cache
    // or starts a new decode, and cannot append to the list being looped over below.
    pending_.erase(it);
    const bool ahead = ahead_.erase(path) > 0;
    Texture* texture = adopt(path, *decoding, ahead);
    for (const LoadedCallback& done : decoding->callbacks)
        if (done) done(texture);
}

// Tries the name as a ready full path first, which spares the file lookup. It leaves keepUntilUsed
// as it is, unlike addImage.
Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.find(resolve(name));
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

// Gives up the cache's reference even if others hold the texture. Theirs stays valid, but a later
// addImage decodes a second copy.
void TextureCache::removeTextureForKey(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end()) it = textures_.find(resolve(name));
    if (it == textures_.end()) return;
    bytes_ -= it->second.bytes;
    textures_.erase(it);
}

bool TextureCache::dropIfUnused(std::unordered_map<std::string, Entry>::iterator it) {
    // The cache's own reference counts as one, so anything above that means somebody else still
    // holds the texture.
    if (it->second.texture->getReferenceCount() > 1) return false;
    bytes_ -= it->second.bytes;
    textures_.erase(it);
    return true;
}

size_t TextureCache::removeUnusedTextures() {
    const size_t before = bytes_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Erasing invalidates only the erased iterator, so the next one is taken before the entry
        // may go.
        auto next = std::next(it);
        if (!it->second.keepUntilUsed) dropIfUnused(it);
        it = next;
    }
    return before - bytes_;
}

// Unlike removeUnusedTextures this ignores keepUntilUsed, so pictures loaded ahead that were never
// requested can go too. Those still held elsewhere stay; the result is the number of bytes freed
// from the count.
size_t TextureCache::release(const std::vector<std::string>& names) {
    const size_t before = bytes_;
    for (const std::string& name : names) {
        auto it = textures_.find(resolve(name));
        if (it != textures_.end()) dropIfUnused(it);
    }
    return before - bytes_;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    bytes_ = 0;
    reported_.clear();
    headerSizes_.clear();
}

// Waits for the workers only. The finished pictures enter textures_ when the main-thread queue
// next runs their finishDecode, or earlier through addImage.
void TextureCache::waitForAsyncDecodes() {
    for (auto& worker : workers_) worker->waitIdle();
}

}  // namespace engine

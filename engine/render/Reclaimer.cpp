#include "engine/render/Reclaimer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/render/WorkerThread.h"

namespace engine {
namespace {
// Set once the thread's holder is destroyed at exit; a buffer freed later goes on the spot.
constinit bool threadGone = false;

WorkerThread* freer() {
    if (threadGone) return nullptr;
    struct Holder {
        WorkerThread worker;
        // Runs before the worker drains and joins: what comes meanwhile is freed on the spot.
        ~Holder() { threadGone = true; }
    };
    static Holder holder;
    return &holder.worker;
}

void post(std::function<void()> job) {
    if (WorkerThread* worker = freer())
        worker->post(std::move(job));
    else
        job();
}
}  // namespace

void Reclaimer::freeSurface(SDL_Surface* surface) {
    if (!surface) return;
    const size_t bytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(std::max(surface->h, 0));
    // Shared, borrowed, run-length coded or small: SDL frees it as usual.
    if (surface->refcount > 1 || (surface->flags & (SDL_PREALLOC | SDL_DONTFREE | SDL_RLEACCEL)) ||
        !surface->pixels || bytes < kOffThreadBytes) {
        SDL_FreeSurface(surface);
        return;
    }
    void* pixels = surface->pixels;
    const bool aligned = (surface->flags & SDL_SIMD_ALIGNED) != 0;
    // SDL now leaves the pixels alone, as it does a caller's buffer.
    surface->flags |= SDL_PREALLOC;
    SDL_FreeSurface(surface);
    post([pixels, aligned] {
        if (aligned)
            SDL_SIMDFree(pixels);
        else
            SDL_free(pixels);
    });
}

void Reclaimer::freeBuffer(void* buffer, size_t bytes) {
    if (!buffer) return;
    if (bytes < kOffThreadBytes) {
        std::free(buffer);
        return;
    }
    post([buffer] { std::free(buffer); });
}

void Reclaimer::waitIdle() {
    if (WorkerThread* worker = freer()) worker->waitIdle();
}

}  // namespace engine

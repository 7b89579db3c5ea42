#pragma once
// Hands big pixel buffers back to the system on a background thread. Freeing a decoded
// picture or a render target unmaps megabytes, which costs the kernel milliseconds a frame
// cannot spare; what is small, shared or not plainly SDL's or malloc's is freed on the spot.
// Only the pixels cross: the surface itself is freed on the caller, so no other surface's
// bookkeeping is touched off the thread that owns it. Buffers go in the order they came;
// once the thread has gone at exit, they are freed on the caller.

#include <SDL.h>

#include <cstddef>

namespace engine {

class Reclaimer {
  public:
    // Below this a free is cheap (the heap keeps the block; glibc maps nothing this small).
    static constexpr size_t kOffThreadBytes = 256 * 1024;

    // Frees `surface` (none: nothing), as SDL_FreeSurface would.
    static void freeSurface(SDL_Surface* surface);
    // Frees a block from std::malloc of `bytes` bytes.
    static void freeBuffer(void* buffer, size_t bytes);
    // Blocks until everything handed over so far is freed.
    static void waitIdle();
};

}  // namespace engine

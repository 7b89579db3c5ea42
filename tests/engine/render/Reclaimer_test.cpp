// Big pixel buffers are freed on the reclaimer's thread; what is small, borrowed or shared is
// left to SDL on the spot, and nothing is freed twice or kept.

#include "engine/render/Reclaimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {
using engine::Reclaimer;

// SDL's allocator, with a count of the frees made on threads other than the test's.
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;
std::thread::id testThread;
std::atomic<int> freesElsewhere{0};

void countingFree(void* p) {
    if (p && std::this_thread::get_id() != testThread) ++freesElsewhere;
    realFree(p);
}

class ReclaimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Reclaimer::waitIdle();
        SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
        testThread = std::this_thread::get_id();
        freesElsewhere = 0;
        // The same allocator underneath, so blocks from before free as usual.
        SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, countingFree);
    }
    void TearDown() override {
        Reclaimer::waitIdle();
        SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, realFree);
    }
};

TEST_F(ReclaimerTest, BigPixelsAreFreedOffTheCallersThread) {
    const int allocations = SDL_GetNumAllocations();
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(big);
    Reclaimer::freeSurface(big);
    Reclaimer::waitIdle();
    EXPECT_EQ(freesElsewhere.load(), 1) << "the pixels, and only they";
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);

    void* block = std::malloc(Reclaimer::kOffThreadBytes);
    ASSERT_TRUE(block);
    std::memset(block, 1, Reclaimer::kOffThreadBytes);
    Reclaimer::freeBuffer(block, Reclaimer::kOffThreadBytes);  // under LeakSanitizer: not kept
    Reclaimer::waitIdle();
}

TEST_F(ReclaimerTest, SmallBorrowedAndSharedSurfacesAreLeftToSdl) {
    const int allocations = SDL_GetNumAllocations();
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(small);
    Reclaimer::freeSurface(small);

    // A caller's buffer stays the caller's.
    std::vector<Uint32> buffer(1024 * 1024, 0x11223344u);
    SDL_Surface* borrowed =
        SDL_CreateRGBSurfaceWithFormatFrom(buffer.data(), 1024, 1024, 32, 1024 * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(borrowed);
    Reclaimer::freeSurface(borrowed);

    // Another holder still draws from a shared surface.
    SDL_Surface* shared = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(shared);
    ++shared->refcount;
    Reclaimer::freeSurface(shared);
    Reclaimer::waitIdle();
    EXPECT_EQ(freesElsewhere.load(), 0);
    EXPECT_EQ(buffer.front(), 0x11223344u);
    ASSERT_EQ(shared->refcount, 1);
    std::memset(shared->pixels, 0xff, static_cast<size_t>(shared->pitch) * shared->h);
    Reclaimer::freeSurface(shared);
    Reclaimer::waitIdle();
    EXPECT_EQ(freesElsewhere.load(), 1);
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
}

}  // namespace

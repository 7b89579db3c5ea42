/*
 * Brings pictures to one RGBA32 layout held by an owning SurfacePtr, reads single pixels out of
 * them and compares colours channel by channel within a tolerance.
 */
#pragma once
// Reading back pictures the game wrote: a decoded PNG and its pixels, rows from the top.

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace testing_support {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// None when the file is missing or does not decode.
inline SurfacePtr loadPng(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return SurfacePtr(rgba);
}

inline SurfacePtr copySurface(SDL_Surface* surface) {
    return SurfacePtr(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
}

inline engine::Color4B pixelAt(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    SDL_LockSurface(surface);
    // The pitch is the length of a row in bytes and may exceed width times pixel size. x and y are
    // not checked, so they must lie on the surface.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_UnlockSurface(surface);
    uint8_t r, g, b, a;
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

inline bool sameColour(engine::Color4B a, engine::Color4B b, int tolerance = 3) {
    // A difference equal to the tolerance still passes: with 3, values 100 and 103 match, 100 and
    // 104 do not.
    auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

}  // namespace testing_support

// Drawing 500 textured sprites (one 64 × 64 texture, random positions, rotations and
// opacities) headless at 1080 × 1920 on SDL's software renderer: by the engine (tree walk,
// transforms, batching) and by plain SDL with the same quads precomputed. Goal: engine / raw
// at most 1.15.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
using namespace engine;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kSprites = 500;
constexpr Color4B kClear{30, 30, 40, 255};

// A 64 × 64 disc with soft edges, so blending does real work.
SDL_Surface* makeImage() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixels 0 to 63 have their centre at 31.5, between the two middle ones.
            float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from full to nothing over about four pixels: at distance 28 it is 256,
            // clamped to 255, at 30 it is 128, and from 32 outwards it is 0.
            auto a = static_cast<uint32_t>(std::clamp((32.f - d) * 64.f, 0.f, 255.f));
            // The pitch is in bytes and may include padding, so it is divided by the 4 bytes of a
            // pixel. Red runs from 0 to 252 across the image and so stays within its byte.
            pixels[y * (s->pitch / 4) + x] =
                (a << 24) | (static_cast<uint32_t>(x * 4) << 16) | (200u << 8) | 255u;
        }
    return s;
}

RefPtr<Scene> makeScene(Texture* texture) {
    // The fixed seed gives both benchmarks the same sprites in the same order, without which their
    // times could not be compared.
    Random::shared().seed(7);
    auto scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(randomReal(0.f, static_cast<float>(kWidth)),
                            randomReal(0.f, static_cast<float>(kHeight)));
        sprite->setRotation(randomReal(0.f, 360.f));
        // Starting at 64 keeps every sprite at least partly visible.
        sprite->setOpacity(static_cast<uint8_t>(randomInt(64, 255)));
        scene->addChild(sprite);
    }
    return scene;
}

// Drops the director a previous benchmark may have left, so that each one starts from fresh state.
void prepareDirector() {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setFrameSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
    director->setClearColor(kClear);
}

void BM_EngineDraw(benchmark::State& state) {
    prepareDirector();
    auto renderer = SdlRenderer::createSoftware(kWidth, kHeight);
    auto texture = Texture::createWithSurface(makeImage());
    auto scene = makeScene(texture);
    // Only drawing is timed: the director's loop is not stepped, so the sprites stay where they
    // were placed.
    for (auto _ : state) renderer->drawFrame(*scene);
    state.counters["draw_calls"] = renderer->getDrawCallsLastFrame();
    scene.reset();
    texture.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_EngineDraw)->Unit(benchmark::kMicrosecond);

// The baseline for BM_EngineDraw: positions, colours and indices are worked out before the loop,
// leaving only SDL calls to be timed.
void BM_RawSdlDraw(benchmark::State& state) {
    prepareDirector();
    // The same quads, transformed once up front with the engine's node maths.
    auto texture = Texture::createWithSurface(makeImage());
    auto scene = makeScene(texture);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const auto& child : scene->getChildren()) {
        AffineTransform t = child->getNodeToWorldTransform();
        Size size = child->getContentSize();
        const Vec2 local[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
        // The corners start at the bottom left with y pointing up, while v = 0 is the top row of
        // an SDL texture, so the bottom corners take v = 1.
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        int base = static_cast<int>(vertices.size());
        // White leaves the texture's colours as they are; the sprite's opacity travels as vertex
        // alpha.
        SDL_Color color{255, 255, 255, child->getOpacity()};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = t.apply(local[i]);
            // SDL counts y downwards from the top, so a point at 100 goes to 1820.
            vertices.push_back({{p.x, static_cast<float>(kHeight) - p.y}, color, uv[i]});
        }
        // Two triangles share the diagonal from corner 0 to corner 2. The second sprite has base 4
        // and adds 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    // The vertices hold copies of what is needed, so the scene can go; the texture must stay, as
    // its surface is read below.
    scene.reset();

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(renderer, texture->getSurface());
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    const SDL_Rect full{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        // With blending off, the fill replaces the pixels outright.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, kClear.r, kClear.g, kClear.b, kClear.a);
        SDL_RenderFillRect(renderer, &full);
        // One call submits the 500 quads, in child order, so that overlaps blend in that order.
        SDL_RenderGeometry(renderer, sdlTexture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        // SDL may queue commands until present, so this call keeps the actual rasterising inside
        // the timed iteration.
        SDL_RenderPresent(renderer);
    }
    // The texture belongs to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    SDL_DestroyTexture(sdlTexture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    texture.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_RawSdlDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

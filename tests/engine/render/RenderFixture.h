/*
 * Gives each render test its own software renderer and a Director that draws through it. A test
 * builds a scene, hands it to draw, then reads single pixels back from the renderer's surface and
 * compares them within a small tolerance. The fixture owns the renderer and the Director gets only
 * a raw pointer, so the Director is destroyed before the renderer is replaced or released.
 */
#pragma once
// Headless drawing for tests: a software frame of a given size handed to a fresh Director,
// pixel reads in frame pixels (origin top-left), a log capture and small PNG fixtures.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "support/PngPixels.h"
#include "support/TempDir.h"

namespace render_test {

using engine::Color4B;

inline Color4B readPixel(SDL_Surface* surface, int x, int y) {
    return testing_support::pixelAt(surface, x, y);
}

// The tolerance is inclusive and applies to each channel, to absorb rounding in blending: with 2,
// a channel of 130 matches 128 and 131 does not.
inline bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A macro keeps the caller's line in the failure report. On failure both arguments are evaluated a
// second time for the message, so they must have no side effects.
#define EXPECT_COLOR_NEAR(actual, expected)                \
    EXPECT_TRUE(::render_test::near((actual), (expected))) \
        << "got " << ::render_test::describe(actual) << ", expected " << ::render_test::describe(expected)

class RenderTest : public ::testing::Test {
  protected:
    static constexpr Color4B kClear{10, 20, 30, 255};

    void SetUp() override { makeFrame(100, 100); }

    void TearDown() override {
        // The sink goes first because the one set by captureLog holds this fixture. The queue and
        // the cache are shared between tests, so both are emptied before the renderer is released.
        engine::setLogSink(nullptr);
        engine::Director::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        engine::TextureCache::getInstance().removeAllTextures();
        renderer_.reset();
    }

    // Calling it again starts over with a new Director, so make settings such as the design
    // resolution afterwards.
    void makeFrame(int w, int h) {
        engine::Director::destroyInstance();
        renderer_ = engine::SdlRenderer::createSoftware(w, h);
        ASSERT_TRUE(renderer_);
        auto* director = engine::Director::getInstance();
        director->setFrameSize({static_cast<float>(w), static_cast<float>(h)});
        director->setRenderer(renderer_.get());
        director->setClearColor(kClear);
    }

    engine::RefPtr<engine::Scene> newScene() { return engine::Scene::create(); }
    void draw(engine::Scene* scene) { renderer_->drawFrame(*scene); }
    Color4B pixel(int x, int y) const { return readPixel(renderer_->getSurface(), x, y); }

    void captureLog() {
        engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });
    }

    // A w × h PNG: left half `left`, right half `right`.
    std::string writeImage(const std::string& name, int w, int h, Color4B left, Color4B right) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // The right half takes the odd column: a width of 5 splits into 2 and 3.
        SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
        std::string path = dir_.path() + name;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    testing_support::TempDir dir_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::vector<std::string> logLines_;
};

}  // namespace render_test

#pragma once
// The SDL backend of the renderer: a window's SDL_Renderer (accelerated when available) or
// SDL's software renderer on an ARGB8888 surface (headless frames, render textures). Both
// draw every quad with SDL_RenderGeometry and per-vertex colour; consecutive quads of one
// texture and blend mode go out in one call.

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class Node;
struct DrawState;

class SdlRenderer : public Renderer {
  public:
    // None (after a log line) when SDL cannot make a renderer.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window);
    static std::unique_ptr<SdlRenderer> createSoftware(int widthPixels, int heightPixels);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Frame of the running scene: black letterbox bars, the Director's clear colour on the
    // Director's viewport, the scene clipped to the viewport, then present.
    void drawFrame(Scene& scene) override;

    // Lower-level drawing for off-screen targets: map design points with the viewport (pixels,
    // origin top-left) and scale, draw, then end (which flushes).
    void beginDraw(const Rect& viewportPixels, float pixelsPerPoint);
    void clear(Color4B color);
    void drawNode(Node& node, const DrawState& parentState);
    void endDraw();

    void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  Color4B color, BlendMode blend) override;
    void pushClip(const PixelRect& rect) override;
    void popClip() override;
    PixelRect getClip() const override;
    PixelRect toTargetPixels(const Rect& worldRect) const override;
    float getPixelDensity() const override { return scale_; }

    bool isSoftware() const { return surface_ != nullptr; }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }
    // The software target; none for a window.
    SDL_Surface* getSurface() const { return surface_; }
    // The target's size in pixels (a window's drawable size).
    Size getOutputSize() const;
    // Where the game's frame sits on the target (pixels, origin top-left); the rest stays
    // black. Empty (the default): the whole target.
    void setFrameRect(const PixelRect& rect) { frameRect_ = rect; }
    PixelRect getFrameRect() const;

    // A copy of the pixels drawn last (ARGB8888), or none. For a window this must be called
    // before present; use captureNextFrame there.
    SDL_Surface* readPixels() const;
    [[nodiscard]] bool saveFrameToPng(const std::string& path) const;
    // Saves the next frame drawn by drawFrame, before it is presented.
    void captureNextFrame(const std::string& path) { pendingCapture_ = path; }
    bool lastCaptureSucceeded() const { return lastCaptureOk_; }
    // SDL_RenderGeometry calls of the last frame (batching shows here).
    int getDrawCallsLastFrame() const { return drawCallsLastFrame_; }

    // Destroys this renderer's uploads of every texture (they are made again when drawn):
    // a render texture's copies of big pictures need not outlive the picture it drew.
    void dropUploads();
    // Drops each upload as soon as its quads are drawn: a one-off picture of many big images
    // then holds one copy at a time.
    void setDropUploadsAsDrawn(bool drop) { dropUploadsAsDrawn_ = drop; }
    // Bookkeeping for Texture uploads.
    void textureUploaded(const Texture& texture) { uploaded_.insert(&texture); }
    void textureDestroyed(const Texture& texture) {
        flush();  // queued vertices may use its upload
        uploaded_.erase(&texture);
    }

  private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
    void flush();
    // Queues triangle a-b-c cut into piecesPerEdge² smaller ones with the same texture mapping.
    void appendTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int piecesPerEdge);
    void applyClip();
    Vec2 toPixels(Vec2 world) const {
        return {viewport_.origin.x + world.x * scale_, viewportBottom_ - world.y * scale_};
    }

    struct FreePixels {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using PixelBuffer = std::unique_ptr<uint8_t, FreePixels>;

    PixelRect frameRect_;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;  // owned; software targets only
    PixelBuffer pixels_;    // the software target's pixels, freed after the surface
    bool softwareRaster_;   // SDL's software rasterizer (also a window without acceleration)
    bool reportedOversizedQuad_ = false;
    std::unordered_set<const Texture*> uploaded_;

    Rect viewport_;
    float viewportBottom_ = 0.f;
    float scale_ = 1.f;
    std::vector<PixelRect> clipStack_;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    const Texture* batchSource_ = nullptr;
    bool dropUploadsAsDrawn_ = false;
    BlendMode batchBlend_ = BlendMode::Alpha;
    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
    std::string pendingCapture_;
    bool lastCaptureOk_ = false;
};

}  // namespace engine

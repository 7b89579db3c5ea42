#pragma once
// Draws a scene into a window or an off-screen surface. Nodes talk to this interface only;
// the SDL backend (SdlRenderer) sits behind it.
//
// Units: quads and clip rectangles come in world design points (y up); the renderer maps them
// to pixels of its target. Pixel rectangles have their origin at the top-left.

#include <array>

#include "engine/base/Types.h"

namespace engine {

class Scene;
class Texture;

enum class BlendMode {
    Alpha,     // source over destination by the source's alpha
    Additive,  // adds the source, weighted by its alpha
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const PixelRect&) const = default;
    PixelRect intersection(const PixelRect& o) const;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Clears, draws the scene graph and presents one frame.
    virtual void drawFrame(Scene& scene) = 0;

    // One quad: corners bottom-left, bottom-right, top-right, top-left in world points; uvs
    // the same corners on the texture (0..1, v down). No texture draws a plain rectangle.
    // Consecutive quads of one texture and blend mode are drawn together.
    virtual void drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                          const std::array<Vec2, 4>& uvs, Color4B color, BlendMode blend) = 0;
    // A plain quad in a colour.
    void drawSolidQuad(const std::array<Vec2, 4>& corners, Color4B color, BlendMode blend = BlendMode::Alpha);

    // Clipping. pushClip limits drawing to the intersection of `rect` and the current clip
    // until the matching popClip.
    virtual void pushClip(const PixelRect& rect) = 0;
    virtual void popClip() = 0;
    virtual PixelRect getClip() const = 0;
    // The pixel bounds of a world rectangle (rounded to whole pixels).
    virtual PixelRect toTargetPixels(const Rect& worldRect) const = 0;
    // Pixels per design point on this target (labels rasterise at this density).
    virtual float getPixelDensity() const = 0;
};

}  // namespace engine

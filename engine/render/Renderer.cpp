/*
 * Intersects pixel rectangles and draws plain quads through drawQuad with no texture.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::intersection(const PixelRect& o) const {
    int left = std::max(x, o.x), top = std::max(y, o.y);
    int right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
    // Disjoint spans give a negative size, clamped to 0: 0..10 and 15..20 give -5.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void Renderer::drawSolidQuad(const std::array<Vec2, 4>& corners, Color4B color, BlendMode blend) {
    static constexpr std::array<Vec2, 4> kNoUvs{};
    drawQuad(nullptr, corners, kNoUvs, color, blend);
}

}  // namespace engine

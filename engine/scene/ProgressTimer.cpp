#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    auto timer = make<ProgressTimer>();
    if (!timer->init()) return nullptr;
    timer->setSprite(sprite);
    return timer;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint({0.5f, 0.5f});
}
ProgressTimer::~ProgressTimer() = default;

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

Rect ProgressTimer::getVisibleFraction() const {
    float alpha = percentage_ / 100.f;
    // Along an axis with rate 1 the shown length is alpha; with rate 0 it is the whole length.
    Vec2 half{((1.f - barChangeRate_.x) + alpha * barChangeRate_.x) * 0.5f,
              ((1.f - barChangeRate_.y) + alpha * barChangeRate_.y) * 0.5f};
    Vec2 min = midpoint_ - half, max = midpoint_ + half;
    // Keep the shown part inside the sprite, sliding it away from the edge it would cross.
    if (min.x < 0.f) max.x -= min.x, min.x = 0.f;
    if (max.x > 1.f) min.x -= max.x - 1.f, max.x = 1.f;
    if (min.y < 0.f) max.y -= min.y, min.y = 0.f;
    if (max.y > 1.f) min.y -= max.y - 1.f, max.y = 1.f;
    return {min, Size(max.x - min.x, max.y - min.y)};
}

void ProgressTimer::draw(Renderer& renderer, const DrawState& state) {
    if (!sprite_ || sprite_->isTextureMissing() || !sprite_->isVisible()) return;
    Rect part = getVisibleFraction();
    if (part.size.empty()) return;
    const Size& size = getContentSize();
    const AffineTransform& t = state.transform;
    float x0 = part.getMinX() * size.width, x1 = part.getMaxX() * size.width;
    float y0 = part.getMinY() * size.height, y1 = part.getMaxY() * size.height;
    std::array<Vec2, 4> corners{t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x1, y1}), t.apply({x0, y1})};
    // The sprite's colour tints the bar as it would tint the sprite.
    Color3B sc = sprite_->getColor();
    Color4B color(static_cast<uint8_t>(state.color.r * sc.r / 255),
                  static_cast<uint8_t>(state.color.g * sc.g / 255),
                  static_cast<uint8_t>(state.color.b * sc.b / 255),
                  static_cast<uint8_t>(state.opacity * sprite_->getOpacity() / 255));
    Texture* texture = sprite_->getTexture();
    if (!texture) {
        renderer.drawSolidQuad(corners, color, sprite_->getBlendMode());
        return;
    }
    // Texture rectangle in uv units (v down), then the shown part of it.
    const Rect& r = sprite_->getTextureRect();
    Size full = sprite_->getTextureSizeInPoints();
    float su = full.width > 0.f ? 1.f / full.width : 0.f, sv = full.height > 0.f ? 1.f / full.height : 0.f;
    auto uvAt = [&](float fx, float fy) {
        return Vec2((r.getMinX() + fx * r.size.width) * su, (r.getMaxY() - fy * r.size.height) * sv);
    };
    std::array<Vec2, 4> uvs{uvAt(part.getMinX(), part.getMinY()), uvAt(part.getMaxX(), part.getMinY()),
                            uvAt(part.getMaxX(), part.getMaxY()), uvAt(part.getMinX(), part.getMaxY())};
    renderer.drawQuad(texture, corners, uvs, color, sprite_->getBlendMode());
}

}  // namespace engine

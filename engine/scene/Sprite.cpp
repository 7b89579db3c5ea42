/*
 * Gives sprites their image at once, in the background or on request, and draws them as one quad.
 * Direct assignments end in setTexture(Texture*), which sizes the sprite and cancels a pending
 * load. The two delayed paths first call sizeLikeImage, which gives the sprite its size without
 * pixels, then leave a request number in awaited_ or a file name in onDemand_. While either is
 * set, or the image is missing, draw puts out nothing.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return makeInitialized<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = create();
    if (sprite) sprite->setTexture(file);
    return sprite;
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& textureRect) {
    auto sprite = create(file);
    // After a failed load the rectangle stays empty, so such a sprite has no content size either.
    if (sprite && sprite->getTexture()) sprite->setTextureRect(textureRect);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    auto sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createAsync(const std::string& file) {
    auto sprite = create();
    if (sprite) sprite->setTextureAsync(file);
    return sprite;
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}
Sprite::~Sprite() = default;

void Sprite::setTexture(const std::string& file) {
    Texture* texture = TextureCache::getInstance().addImage(file);
    setTexture(texture);
    // Set last, because setTexture(Texture*) clears the flag.
    textureMissing_ = texture == nullptr;
}

bool Sprite::sizeLikeImage(const std::string& file) {
    TextureCache& cache = TextureCache::getInstance();
    int width = 0, height = 0;
    // Also false for an image already loaded, which sends the callers to setTexture(file). Nothing
    // has changed on the sprite by then.
    if (cache.isLoaded(file) || !cache.getImageSize(file, width, height)) return false;
    // awaited_ is left alone here: both callers set it themselves once this returns true.
    texture_ = nullptr;
    textureMissing_ = false;
    onDemand_.clear();
    float factor = Director::getInstance()->getContentScaleFactor();
    if (factor <= 0.f) factor = 1.f;
    // With a factor of 2, an image of 200 by 100 pixels measures 100 by 50 points.
    textureSizeInPoints_ = Size(static_cast<float>(width), static_cast<float>(height)) / factor;
    setTextureRect({Vec2(), textureSizeInPoints_});
    return true;
}

void Sprite::setTextureAsync(const std::string& file) {
    if (!sizeLikeImage(file)) {
        setTexture(file);
        return;
    }
    if (++asyncRequests_ == 0) ++asyncRequests_;  // 0 means none awaited
    const unsigned request = asyncRequests_;
    // Stored before the request goes out, so the callback finds its number however early it runs.
    awaited_ = request;
    // The sprite stays alive until its decode is delivered; a later image asked for wins.
    TextureCache::getInstance().addImageAsync(file, [self = RefPtr<Sprite>(this), request](Texture* texture) {
        // If request 2 was made while 1 was decoding, awaited_ is 2 and the delivery of 1 ends
        // here. setTexture(Texture*) cancels in the same way, by putting 0 there.
        if (self->awaited_ != request) return;
        self->awaited_ = 0;
        // Assigned directly, since setTexture would reset a texture rectangle chosen while the
        // decode ran.
        self->texture_ = texture;
        self->textureMissing_ = texture == nullptr;
    });
}

void Sprite::setTextureOnDemand(const std::string& file) {
    if (!sizeLikeImage(file)) {
        setTexture(file);
        return;
    }
    // Drops a decode still under way from an earlier setTextureAsync.
    awaited_ = 0;
    onDemand_ = file;
}

void Sprite::loadTexture() {
    if (onDemand_.empty()) return;
    // Already decoded for another sprite meanwhile: taken at once, with the size it has.
    const std::string file = std::exchange(onDemand_, std::string());
    // The name is passed from a local because sizeLikeImage clears onDemand_; a reference to the
    // member would be emptied before it is used.
    setTextureAsync(file);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    textureMissing_ = false;
    awaited_ = 0;
    onDemand_.clear();
    // Without a texture the rectangle is emptied too, so the sprite draws nothing until
    // setTextureRect gives it a size.
    if (!texture) {
        textureSizeInPoints_ = {};
        setTextureRect({});
        return;
    }
    float factor = Director::getInstance()->getContentScaleFactor();
    // A factor of zero or less counts as 1, which keeps the division below valid.
    if (factor <= 0.f) factor = 1.f;
    textureSizeInPoints_ =
        Size(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh())) /
        factor;
    setTextureRect({Vec2(), textureSizeInPoints_});
}

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    Node::setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (textureMissing_ || isTextureAwaited()) return;
    // What a sprite draws is its texture rectangle, also without a texture: a blank sprite
    // used as a container (a pattern, a game object) has a content size and draws nothing.
    Size size = textureRect_.size;
    if (size.empty()) return;
    const AffineTransform& t = state.transform;
    std::array<Vec2, 4> corners{t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                                t.apply({size.width, size.height}), t.apply({0.f, size.height})};
    Color4B color(state.color, state.opacity);
    if (!texture_) {
        renderer.drawSolidQuad(corners, color, blend_);
        return;
    }
    // Points become fractions of the whole image: a rectangle from x 25 to 75 in a texture 100
    // points wide gives u0 0.25 and u1 0.75.
    float u0 = textureRect_.getMinX() / textureSizeInPoints_.width;
    float u1 = textureRect_.getMaxX() / textureSizeInPoints_.width;
    float v0 = textureRect_.getMinY() / textureSizeInPoints_.height;  // top
    float v1 = textureRect_.getMaxY() / textureSizeInPoints_.height;
    // Swapping the coordinates mirrors the image within the same corners, so the sprite's place
    // and size don't change.
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    // Must follow the order of corners. The corners at y 0 take v1, the rectangle's lower edge, as
    // texture points count down from the top.
    std::array<Vec2, 4> uvs{Vec2(u0, v1), Vec2(u1, v1), Vec2(u1, v0), Vec2(u0, v0)};
    renderer.drawQuad(texture_.get(), corners, uvs, color, blend_);
}

}  // namespace engine

#pragma once
// A textured quad, or a plain rectangle in its colour when it has no image.
//
// Units: the texture rectangle is in points of the texture (origin top-left); an image's size
// in points is its pixel size divided by the Director's content scale factor, as the art
// folders are chosen so that texture pixels map to points by that factor. A textured sprite
// draws its texture rectangle's size; a plain one draws its content size.
// A sprite asked for an image that cannot be loaded draws nothing (one log line, no crash).

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    // Untextured: a white rectangle of its texture rectangle (zero at first, so a container
    // sprite draws nothing); setTextureRect sizes it.
    static RefPtr<Sprite> create();
    // From an image file, through the texture cache and the search paths.
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> create(const std::string& file, const Rect& textureRect);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    // From an image file decoded on the texture cache's workers when it is not loaded yet: the
    // sprite has the image's size at once and draws nothing until the pixels arrive.
    static RefPtr<Sprite> createAsync(const std::string& file);
    Sprite();
    ~Sprite() override;

    // Replaces the image; the texture rectangle and the content size become the whole image.
    void setTexture(const std::string& file);
    void setTexture(Texture* texture);
    // As setTexture(file), without a decode on this frame (see createAsync). An image whose
    // size cannot be read ahead (not a PNG) loads at once.
    void setTextureAsync(const std::string& file);
    // As setTextureAsync, but the decode starts only at loadTexture(): a sprite made well
    // ahead of being seen costs no pixels until then.
    void setTextureOnDemand(const std::string& file);
    // Starts the decode setTextureOnDemand put off; nothing otherwise.
    void loadTexture();
    // True while the image asked for by setTextureAsync or setTextureOnDemand is not here yet.
    bool isTextureAwaited() const { return awaited_ != 0 || !onDemand_.empty(); }
    Texture* getTexture() const { return texture_.get(); }
    // Sets the part of the image drawn and, with it, the content size. Subclasses that
    // override setContentSize are not called back from here.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    // The whole image in points.
    const Size& getTextureSizeInPoints() const { return textureSizeInPoints_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    // True when the last image asked for could not be loaded.
    bool isTextureMissing() const { return textureMissing_; }

    void draw(Renderer& renderer, const DrawState& state) override;

  private:
    RefPtr<Texture> texture_;
    Size textureSizeInPoints_;
    Rect textureRect_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool textureMissing_ = false;
    // The number of the setTextureAsync still waiting for its decode, 0 when none is.
    unsigned awaited_ = 0;
    unsigned asyncRequests_ = 0;
    std::string onDemand_;  // the image setTextureOnDemand put off
    // The image's size without decoding it; false when it cannot be read ahead.
    bool sizeLikeImage(const std::string& file);
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine

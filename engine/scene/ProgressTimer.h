#pragma once
// A bar that shows part of a sprite: by default it fills from the left, showing the left
// `percentage` % of the sprite's width. The midpoint and change rate move the bar's origin and
// axes (midpoint (0, y) with rate (1, 0) is the left-to-right bar).
// The sprite is held, not a child: the timer draws it with its own transform, colour and
// opacity, and takes the sprite's content size.

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
  public:
    static RefPtr<ProgressTimer> create(Sprite* sprite);
    ProgressTimer();
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // 0 to 100; values outside are clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    // The shown part as fractions of the sprite (origin bottom-left).
    Rect getVisibleFraction() const;

    void draw(Renderer& renderer, const DrawState& state) override;

  private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.f, 0.5f};
    Vec2 barChangeRate_{1.f, 0.f};
};

}  // namespace engine

#pragma once
// The unlock bar's progress line: an opaque black bar with a rounded left end and a yellow
// fill that grows from the left. Percent runs from 0 to 100.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

class CheckPointsBgLine : public engine::Sprite {
  public:
    static constexpr engine::Color3B kFillColor{254, 252, 71};

    // None when the sprite cannot be initialised.
    static engine::RefPtr<CheckPointsBgLine> createWithSize(const engine::Size& size);
    bool initWithSize(const engine::Size& size);

    // Not animated: the fill jumps to the percentage and `done` is not called. Animated: the
    // fill grows over `duration` seconds, eased out at a rate of `duration`, then `done`.
    void setPercent(float percent, bool animated, float duration, std::function<void()> done);

    // The fill, made with its cap on first use.
    engine::Sprite* getFillBg();
    engine::Sprite* getFillCap() const { return fillCap_; }
    // Made by the first setPercent.
    engine::Sprite* getLineCap() const { return lineCap_; }

  private:
    engine::Sprite* lineCap_ = nullptr;
    engine::Sprite* fillCap_ = nullptr;
    engine::Sprite* fill_ = nullptr;
};

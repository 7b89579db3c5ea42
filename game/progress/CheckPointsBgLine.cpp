/*
 * Draws a horizontal progress bar out of tinted sprites: the node itself is the track, and a child
 * three quarters as tall is stretched sideways to show the value. The child sprites are built
 * lazily, the track's end piece in setPercent and the fill with its own end piece in getFillBg.
 * After that, setPercent changes nothing but the fill's scale; the end pieces are siblings of the
 * fill, so they keep their shape.
 */
#include "game/progress/CheckPointsBgLine.h"

#include <utility>

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "sp/SPLayout.h"

namespace {
constexpr const char* kCapImage = "unlockbar/rounded_line_beginning.png";
constexpr float kFillHeight = 0.75f;
}  // namespace

engine::RefPtr<CheckPointsBgLine> CheckPointsBgLine::createWithSize(const engine::Size& size) {
    auto line = engine::make<CheckPointsBgLine>();
    return line->initWithSize(size) ? line : nullptr;
}

bool CheckPointsBgLine::initWithSize(const engine::Size& size) {
    if (!Sprite::init()) return false;
    setTextureRect({0.f, 0.f, size.width, size.height});
    setColor(engine::Color3B::black());
    return true;
}

engine::Sprite* CheckPointsBgLine::getFillBg() {
    if (fill_) return fill_;
    const engine::Size& size = getContentSize();
    auto fill = engine::Sprite::create();
    fill->setTextureRect({0.f, 0.f, size.width, kFillHeight * size.height});
    // Anchored at its left edge, the fill keeps that edge at x = 0 whatever its horizontal scale.
    fill->setAnchorPoint({0.f, 0.5f});
    fill->setColor(kFillColor);
    fill->setPosition(0.f, 0.5f * size.height);
    addChild(fill);
    fill_ = fill;

    auto cap = engine::Sprite::create(kCapImage);
    cap->setColor(kFillColor);
    cap->setAnchorPoint({0.9f, 0.5f});
    cap->setPosition(0.f, 0.5f * size.height);
    cap->setScale(fitScale(kFillHeight * size.height, cap->getContentSize().height));
    addChild(cap);
    fillCap_ = cap;
    return fill_;
}

void CheckPointsBgLine::setPercent(float percent, bool animated, float duration, std::function<void()> done) {
    const engine::Size& size = getContentSize();
    if (!lineCap_) {
        auto cap = engine::Sprite::create(kCapImage);
        cap->setColor(engine::Color3B::black());
        cap->setAnchorPoint({1.f, 0.5f});
        cap->setPosition(0.f, 0.5f * size.height);
        cap->setScale(fitScale(size.height, cap->getContentSize().height));
        addChild(cap);
        lineCap_ = cap;
    }
    engine::Sprite* fill = getFillBg();
    // The fill is built at full width, so the fraction is its scale directly: 40 on a bar 300 wide
    // gives 0.4 and a fill 120 wide.
    const float p = percent * 0.01f;
    if (!animated) {
        fill->setScaleX(p);
        return;
    }
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> steps;
    steps.push_back(engine::EaseOut::create(engine::ScaleTo::create(duration, p, 1.f), duration));
    // An empty callback adds no step to the sequence.
    if (done) steps.push_back(engine::CallFunc::create(std::move(done)));
    fill->runAction(engine::Sequence::create(std::move(steps)));
}

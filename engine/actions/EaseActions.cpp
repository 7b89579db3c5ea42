/*
 * Bends the progress of a wrapped action. The ease keeps the time itself: ActionInterval::step()
 * passes t to ActionEase::update(), which hands ease(t) to the inner action's update(). The inner
 * step() is not called from here, so the ease must start and stop the inner action along with
 * itself. Clones copy the inner action too, as one action serves one target.
 */
#include "engine/actions/EaseActions.h"

#include <cassert>
#include <cmath>

#include "engine/base/Types.h"

namespace engine {
namespace {

template <class T>
RefPtr<T> easing(ActionInterval* action) {
    assert(action && "easing of no action");
    // Without asserts a null action yields null, which each create() passes on.
    if (!action) return nullptr;
    auto ease = make<T>();
    return ease->initWithAction(action) ? ease : nullptr;
}

float powerIn(float t, float rate) {
    return rate > 0.f ? std::pow(t, rate) : t;
}

}  // namespace

bool ActionEase::initWithAction(ActionInterval* action) {
    inner_ = action;
    // The duration is copied once; later changes to the inner action's do not reach the ease.
    return initWithDuration(action->getDuration());
}

RefPtr<ActionInterval> ActionEase::cloneInner() const {
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(inner_->clone().get()));
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // An inner action without a target is not running and must not be stopped again.
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The ends are exact whatever the curve's rounding.
    inner_->update(t <= 0.f ? 0.f : t >= 1.f ? 1.f : ease(t));
}

RefPtr<EaseIn> EaseIn::create(ActionInterval* action, float rate) {
    auto ease = easing<EaseIn>(action);
    if (ease) ease->rate_ = rate;
    return ease;
}
float EaseIn::ease(float t) const {
    return powerIn(t, rate_);
}
RefPtr<Action> EaseIn::clone() const {
    return create(cloneInner(), rate_);
}

RefPtr<EaseOut> EaseOut::create(ActionInterval* action, float rate) {
    auto ease = easing<EaseOut>(action);
    if (ease) ease->rate_ = rate;
    return ease;
}
float EaseOut::ease(float t) const {
    return rate_ > 0.f ? std::pow(t, 1.f / rate_) : t;
}
RefPtr<Action> EaseOut::clone() const {
    return create(cloneInner(), rate_);
}

RefPtr<EaseInOut> EaseInOut::create(ActionInterval* action, float rate) {
    auto ease = easing<EaseInOut>(action);
    if (ease) ease->rate_ = rate;
    return ease;
}
float EaseInOut::ease(float t) const {
    // With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    float u = t * 2.f;
    if (u < 1.f) return 0.5f * powerIn(u, rate_);
    return 1.f - 0.5f * powerIn(2.f - u, rate_);
}
RefPtr<Action> EaseInOut::clone() const {
    return create(cloneInner(), rate_);
}

RefPtr<EaseElasticOut> EaseElasticOut::create(ActionInterval* action, float period) {
    auto ease = easing<EaseElasticOut>(action);
    if (ease) ease->period_ = period > 0.f ? period : kDefaultPeriod;
    return ease;
}
float EaseElasticOut::ease(float t) const {
    // With period 0.3 the shift makes the sine -1 at t = 0, so the curve starts at 0. At t = 1 it
    // is still about 0.0005 too high, which update() hides by passing exactly 1.
    float shift = period_ / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - shift) * 2.f * kPi / period_) + 1.f;
}
RefPtr<Action> EaseElasticOut::clone() const {
    return create(cloneInner(), period_);
}

}  // namespace engine

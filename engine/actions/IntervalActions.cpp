/*
 * Turns a progress value t into changes on a target node. The create functions store the settings,
 * startWithTarget reads the node's present value as the start, and update(t) blends from there;
 * moves also take in the node's current position. MoveTo, JumpTo and BezierTo turn their end into
 * offsets at start and reuse the relative code, while ScaleBy works the other way and turns its
 * factors into an end scale. Copies made by clone carry the settings only, so they begin
 * unstarted.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Sets the duration first, so the create functions have only their own fields left to fill.
template <class T>
RefPtr<T> withDuration(float duration) {
    auto action = make<T>();
    action->initWithDuration(duration);
    return action;
}

// t is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8, so progress that overshoots carries
// through.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Rounds to the nearest step: 0 to 255 at 0.5 gives 127.5, stored as 128. The clamp must come
// before the cast, since overshooting progress can leave the byte range and converting such a
// float is undefined.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(static_cast<float>(a), static_cast<float>(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
}

// Places the node at `start + offset`, first taking in whatever moved it since our last frame.
void moveRelative(Node* node, Vec2& start, Vec2& previous, Vec2 offset) {
    // The difference is what other code added since our last frame. Example on one axis: start
    // 100, a move of 50, t = 0.2 puts the node at 110; something pushes it to 115, so start
    // becomes 105 and t = 0.4 gives 125.
    start += node->getPosition() - previous;
    previous = start + offset;
    node->setPosition(previous);
}

}  // namespace

// MoveBy / MoveTo

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    auto action = withDuration<MoveBy>(duration);
    action->delta_ = delta;
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both are set equal so that the first frame sees no outside movement. The target must not be
    // null.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (target_) moveRelative(target_, start_, previous_, delta_ * t);
}

RefPtr<Action> MoveBy::clone() const {
    return create(duration_, delta_);
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    auto action = withDuration<MoveTo>(duration);
    action->end_ = position;
    return action;
}

// The delta is worked out at each start, as it depends on where the node is then: from x = 10 to
// 40 it is 30. If other code pushes the node by 5 on the way, the move ends at 45, not 40.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// Passes end_ and not delta_, which fits only the position this action last started from.
RefPtr<Action> MoveTo::clone() const {
    return create(duration_, end_);
}

// JumpBy / JumpTo

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto action = withDuration<JumpBy>(duration);
    action->delta_ = delta;
    action->height_ = height;
    // Zero or a negative count becomes one jump.
    action->jumps_ = std::max(jumps, 1);
    return action;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Each jump is a parabola reaching `height` at its middle; t = 1 lands exactly on the end.
    float phase = t >= 1.f ? 0.f : std::fmod(t * static_cast<float>(jumps_), 1.f);
    // 4p(1 - p) is 0 at both ends of a jump and 1 in its middle. With two jumps, t = 0.25 gives
    // phase 0.5 and the full height, and t = 0.5 gives phase 0, back on the line.
    float arc = height_ * 4.f * phase * (1.f - phase);
    moveRelative(target_, start_, previous_, {delta_.x * t, delta_.y * t + arc});
}

RefPtr<Action> JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

RefPtr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto action = withDuration<JumpTo>(duration);
    action->end_ = position;
    action->height_ = height;
    action->jumps_ = std::max(jumps, 1);
    return action;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base start only in that both read the same position; neither call moves the
    // node.
    delta_ = end_ - target->getPosition();
}

RefPtr<Action> JumpTo::clone() const {
    return create(duration_, end_, height_, jumps_);
}

// BezierBy / BezierTo

Vec2 BezierBy::pointAt(const BezierConfig& c, float t) {
    float u = 1.f - t;
    // The curve's first point is (0, 0), so its u * u * u term drops out. At t = 0.5 the weights
    // are 0.375, 0.375 and 0.125; at t = 1 only the end is left.
    return c.controlPoint1 * (3.f * u * u * t) + c.controlPoint2 * (3.f * u * t * t) +
           c.endPosition * (t * t * t);
}

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    auto action = withDuration<BezierBy>(duration);
    action->config_ = config;
    return action;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (target_) moveRelative(target_, start_, previous_, pointAt(config_, t));
}

RefPtr<Action> BezierBy::clone() const {
    return create(duration_, config_);
}

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    auto action = withDuration<BezierTo>(duration);
    action->absolute_ = config;
    return action;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    Vec2 from = target->getPosition();
    // absolute_ stays untouched, so a restart from another place gets fresh offsets: with the node
    // at x = 20, an end at x = 100 becomes 80.
    config_ = {absolute_.controlPoint1 - from, absolute_.controlPoint2 - from, absolute_.endPosition - from};
}

RefPtr<Action> BezierTo::clone() const {
    return create(duration_, absolute_);
}

// ScaleTo / ScaleBy

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto action = withDuration<ScaleTo>(duration);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Sets the scale outright, unlike the moves, so of two scalings running together the later one in
// a frame wins.
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

RefPtr<Action> ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    auto action = withDuration<ScaleBy>(duration);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale the base has just read: 2 with a factor of 1.5 ends at 3. Each restart
    // multiplies again, so three rounds of factor 2 give 8 times the scale.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// Copies the factors, since endX_ and endY_ hold the result for one particular start.
RefPtr<Action> ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

// RotateTo / RotateBy

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto action = withDuration<RotateTo>(duration);
    action->end_ = degrees;
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RefPtr<Action> RotateTo::clone() const {
    return create(duration_, end_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto action = withDuration<RotateBy>(duration);
    action->delta_ = degrees;
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped here, so a delta of 720 makes two full turns.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RefPtr<Action> RotateBy::clone() const {
    return create(duration_, delta_);
}

// FadeTo / FadeIn / FadeOut

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto action = withDuration<FadeTo>(duration);
    action->end_ = opacity;
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

RefPtr<Action> FadeTo::clone() const {
    return create(duration_, end_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    auto action = withDuration<FadeIn>(duration);
    // Only the end is fixed; the start is the opacity the node has then. A node already at 255
    // shows no change, so set it to 0 first for a visible fade.
    action->end_ = 255;
    return action;
}

// The inherited clone would return a plain FadeTo.
RefPtr<Action> FadeIn::clone() const {
    return create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    auto action = withDuration<FadeOut>(duration);
    // Only the opacity reaches 0; the node stays in its parent.
    action->end_ = 0;
    return action;
}

RefPtr<Action> FadeOut::clone() const {
    return create(duration_);
}

// TintTo

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
    auto action = withDuration<TintTo>(duration);
    action->end_ = color;
    return action;
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is blended and rounded by itself.
    target_->setColor(
        {lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

RefPtr<Action> TintTo::clone() const {
    return create(duration_, end_);
}

// DelayTime

RefPtr<DelayTime> DelayTime::create(float duration) {
    // Only the duration matters: a Sequence does not go on to its next member until it has passed.
    return withDuration<DelayTime>(duration);
}

RefPtr<Action> DelayTime::clone() const {
    return create(duration_);
}

}  // namespace engine

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(duration, 0.f);
    elapsed_ = 0.f;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.f;
}

float ActionInterval::timeTolerance(float duration) {
    return 1e-5f + duration * 1e-4f;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Frame times summed in float fall a hair short of the duration (60 frames of 1/60 s add
    // up to less than 1 s); within the tolerance the action ends on the frame it should.
    if (elapsed_ >= duration_ - timeTolerance(duration_)) elapsed_ = std::max(elapsed_, duration_);
    float t = duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

}  // namespace engine

#include "engine/actions/RepeatForever.h"

#include <cassert>

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* action) {
    assert(action && "repeat of no action");
    if (!action) return nullptr;
    auto repeat = make<RepeatForever>();
    repeat->inner_ = action;
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    ++run_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const unsigned run = run_;
    RefPtr<ActionInterval> inner = inner_;
    // Bounded: a frame far longer than the round (a stall) must not spin here.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        inner->step(dt);
        if (!target_ || run != run_ || !inner->isDone()) return;
        dt = inner->getElapsed() - inner->getDuration();
        inner->stop();
        inner->startWithTarget(target_);
        // A round of no length runs once per frame; a leftover within rounding is none.
        if (inner->getDuration() <= 0.f || dt <= ActionInterval::timeTolerance(inner->getDuration())) return;
    }
}

RefPtr<Action> RepeatForever::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone().get()));
}

}  // namespace engine

/*
 * Maps overall progress onto rounds of one inner action, starting and stopping it for each round,
 * with run_ and target_ showing whether a callback has restarted or stopped the repeat.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>
#include <cassert>

namespace engine {

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    assert(action && "repeat of no action");
    if (!action) return nullptr;
    auto repeat = make<Repeat>();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(times));
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    completed_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (innerStarted_) inner_->stop();
    innerStarted_ = false;
    // Marks all rounds as done, so a later update without a new start runs nothing.
    completed_ = times_;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const unsigned run = run_;
    const bool finishing = t >= 1.f;
    const float time = std::max(t, 0.f) * duration_;
    const float d = inner_->getDuration();
    RefPtr<FiniteTimeAction> inner = inner_;
    while (completed_ < times_) {
        if (!innerStarted_) {
            innerStarted_ = true;
            inner->startWithTarget(target_);
        }
        float local = time - d * static_cast<float>(completed_);
        // With d = 2 and three rounds, t = 0.5 is time 3: round one is completed, then round two
        // gets local 1 and progress 0.5.
        if (!finishing && local < d - timeTolerance(d)) {
            inner->update(d > 0.f ? std::clamp(local / d, 0.f, 1.f) : 1.f);
            return;
        }
        inner->update(1.f);
        // The inner action may have stopped or restarted us; its state then belongs to that call.
        if (!target_ || run != run_) return;
        inner->stop();
        innerStarted_ = false;
        ++completed_;
    }
}

RefPtr<Action> Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone().get()), times_);
}

}  // namespace engine

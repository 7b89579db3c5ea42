/*
 * Feeds one shared clock to several members, scaling it to each one's own duration. finished_
 * marks the members already stopped; startWithTarget sizes it, so it must run before update.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <cassert>

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto spawn = make<Spawn>();
    float longest = 0.f;
    for (auto& action : actions) {
        assert(action && "a spawn member is missing");
        if (!action) continue;
        longest = std::max(longest, action->getDuration());
        spawn->actions_.push_back(std::move(action));
    }
    spawn->initWithDuration(longest);
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned run = ++run_;
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
        // A member's start has restarted the spawn, and that newer run has started the members
        // itself.
        if (run != run_) return;
    }
}

void Spawn::stop() {
    // Before the first start finished_ is empty, so no member is stopped.
    for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const unsigned run = run_;
    const bool finishing = t >= 1.f;
    const float time = std::max(t, 0.f) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        RefPtr<FiniteTimeAction> action = actions_[i];
        float d = action->getDuration();
        if (!finishing && time < d - timeTolerance(d)) {
            // With members of 1 and 4 seconds, t = 0.5 is time 2: the first has ended and the
            // second gets 0.5.
            action->update(std::clamp(time / d, 0.f, 1.f));
        } else {
            action->update(1.f);
            if (!target_ || run != run_) return;
            // Set before stop(), so a spawn stopped from inside that call does not stop the member
            // twice.
            finished_[i] = true;
            action->stop();
        }
        if (!target_ || run != run_) return;
    }
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (const auto& action : actions_)
        copies.emplace_back(static_cast<FiniteTimeAction*>(action->clone().get()));
    return create(std::move(copies));
}

}  // namespace engine

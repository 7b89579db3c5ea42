#include "engine/actions/Sequence.h"

#include <algorithm>
#include <cassert>

namespace engine {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
    auto sequence = make<Sequence>();
    float total = 0.f;
    for (auto& action : actions) {
        assert(action && "a sequence member is missing");
        if (!action) continue;
        sequence->starts_.push_back(total);
        total += action->getDuration();
        sequence->actions_.push_back(std::move(action));
    }
    sequence->initWithDuration(total);
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++run_;
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    currentStarted_ = false;
    current_ = actions_.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const unsigned run = run_;
    auto stillOurs = [&] { return target_ && run == run_; };
    const bool finishing = t >= 1.f;
    const float time = std::max(t, 0.f) * duration_;
    while (current_ < actions_.size()) {
        // Held: a member may drop the sequence's last outside reference.
        RefPtr<FiniteTimeAction> action = actions_[current_];
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target_);
        }
        float d = action->getDuration();
        float local = time - starts_[current_];
        // An instant member is reached only when the one before it has ended, so it ends now
        // too: summed frame times may put `local` a hair below its start, and running it
        // there without ending it would run it again the next frame.
        if (!finishing && d > 0.f && local < d - timeTolerance(d)) {
            action->update(std::clamp(local / d, 0.f, 1.f));
            return;
        }
        action->update(1.f);
        if (!stillOurs()) return;
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    for (const auto& action : actions_)
        copies.emplace_back(static_cast<FiniteTimeAction*>(action->clone().get()));
    return create(std::move(copies));
}

}  // namespace engine

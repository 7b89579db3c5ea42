#pragma once
// Runs its actions one after another; its duration is the sum of theirs. Members that end in
// the same frame (instant ones such as CallFunc, or all that remain after a long frame) all
// complete in that frame, in order. If a member stops the sequence (a RemoveSelf, a callback
// that stops the node's actions) the rest do not run.
//
// Driven by progress: an ease around a sequence bends its overall time. Members never run
// backwards, and progress past 1 completes the rest at once.

#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Sequence : public ActionInterval {
  public:
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;  // start time of each member
    size_t current_ = 0;
    bool currentStarted_ = false;
    unsigned run_ = 0;  // tells a restart from inside a member apart from our own loop
};

}  // namespace engine

#pragma once
// Runs its actions together; its duration is the longest of theirs. Each member ends at its
// own duration (instant members in the first frame).

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Spawn : public ActionInterval {
  public:
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    unsigned run_ = 0;
};

}  // namespace engine

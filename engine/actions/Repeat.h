#pragma once
// Runs an action `times` times in a row; each round starts from where the last one left the
// node (a MoveBy repeated three times moves three times as far).

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerStarted_ = false;
    unsigned run_ = 0;
};

}  // namespace engine

#pragma once
// Runs an interval action again and again; never done (stop it or its node). Time left over
// when a round ends carries into the next, so the rounds keep their period.

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<ActionInterval> inner_;
    unsigned run_ = 0;
};

}  // namespace engine

#pragma once
// Actions that do their work in one step: show, hide, call a function, remove the node.

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Show : public ActionInstant {
  public:
    static RefPtr<Show> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

class Hide : public ActionInstant {
  public:
    static RefPtr<Hide> create();
    void update(float t) override;
    RefPtr<Action> clone() const override;
};

// The function runs on the main thread in the frame the action is reached. It may stop this
// action, run others or remove the node.
class CallFunc : public ActionInstant {
  public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    std::function<void()> function_;
};

// Removes the node from its parent, with clean-up by default (its actions, this one included,
// stop, and its callbacks and listeners go).
class RemoveSelf : public ActionInstant {
  public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    bool cleanup_ = true;
};

}  // namespace engine

#pragma once
// Actions change a node over time. The action manager steps every running action once per
// frame with the scaled frame time; an action is done when its time has run out.
//
// Timing: an interval action of duration d started before a frame completes after the frames
// whose times add up to d; update(t) receives the progress t in [0, 1].

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action is removed before or after it is done.
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0 at the start, 1 at the end).
    virtual void update(float t);
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return elapsed_ >= duration_; }
    float getElapsed() const { return elapsed_; }
    // How far short of a duration summed frame times may fall and still count as reaching it.
    static float timeTolerance(float duration);

  protected:
    float elapsed_ = 0.f;
};

// Does its work in one step and is done.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    bool done_ = false;
};

}  // namespace engine

#pragma once
// Easing: an action that runs another with its progress t bent by a curve. The inner action
// keeps its own duration; an ease is done when its inner action's time has run out.
//
//   EaseIn          t^rate
//   EaseOut         t^(1/rate)
//   EaseInOut       the in curve over the first half, mirrored over the second
//   EaseElasticOut  overshoots and settles, 2^(-10t) * sin((t - period/4) * 2pi / period) + 1
//
// A rate of 0 or less leaves the progress straight (linear). Curves that overshoot 1 suit
// property actions (scale, move, fade), which follow them past their end; a sequence or
// repeat completes at the first overshoot.

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    // The curve: progress in, bent progress out (0 -> 0, 1 -> 1).
    virtual float ease(float t) const = 0;
    bool initWithAction(ActionInterval* action);

  protected:
    RefPtr<ActionInterval> cloneInner() const;

    RefPtr<ActionInterval> inner_;
};

class EaseIn : public ActionEase {
  public:
    static RefPtr<EaseIn> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 1.f;
};

class EaseOut : public ActionEase {
  public:
    static RefPtr<EaseOut> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 1.f;
};

class EaseInOut : public ActionEase {
  public:
    static RefPtr<EaseInOut> create(ActionInterval* action, float rate);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float rate_ = 1.f;
};

class EaseElasticOut : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;
    static RefPtr<EaseElasticOut> create(ActionInterval* action, float period = kDefaultPeriod);
    float ease(float t) const override;
    RefPtr<Action> clone() const override;

  private:
    float period_ = kDefaultPeriod;
};

}  // namespace engine

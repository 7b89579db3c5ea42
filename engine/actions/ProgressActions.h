#pragma once
// Runs a ProgressTimer's percentage from one value to another; on any other node it does
// nothing.

#include "engine/actions/Action.h"

namespace engine {

class ProgressFromTo : public ActionInterval {
  public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float from_ = 0.f;
    float to_ = 100.f;
};

}  // namespace engine

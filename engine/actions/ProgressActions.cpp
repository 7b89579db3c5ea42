/*
 * Moves a ProgressTimer's percentage linearly between two fixed values, without reading the one it
 * has at start.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto action = make<ProgressFromTo>();
    action->initWithDuration(duration);
    action->from_ = fromPercentage;
    action->to_ = toPercentage;
    return action;
}

void ProgressFromTo::update(float t) {
    // The cast gives null for a missing target as well as for other nodes.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

RefPtr<Action> ProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}

}  // namespace engine

/*
 * Each action does all its work in update(), which ActionInstant::step() calls with 1, so the
 * progress is ignored. Those that change a node do nothing without a target.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Show> Show::create() {
    return make<Show>();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return create();
}

RefPtr<Hide> Hide::create() {
    return make<Hide>();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return create();
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    auto action = make<CallFunc>();
    action->function_ = std::move(function);
    return action;
}

void CallFunc::update(float) {
    if (!function_) return;
    // Copy: the function may drop the last reference to this action.
    auto function = function_;
    function();
}

RefPtr<Action> CallFunc::clone() const {
    return create(function_);
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    auto action = make<RemoveSelf>();
    action->cleanup_ = cleanup;
    return action;
}

void RemoveSelf::update(float) {
    // This can release the parent's hold on the node; during a manager update, the manager's own
    // references keep node and action alive until the step returns.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

RefPtr<Action> RemoveSelf::clone() const {
    return create(cleanup_);
}

}  // namespace engine

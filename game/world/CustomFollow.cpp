/*
 * Smooths two values per frame and derives one position from them. A helper node in the container
 * chases the target, an offset chases the wanted screen point, and the moved node is placed at
 * offset minus helper, which puts the helper's point at the offset. The container needs its parent
 * before the follow is made, because that parent is fetched once, in the constructor.
 */
#include "game/world/CustomFollow.h"

#include <algorithm>
#include <cmath>

namespace {

// Below these step sizes the smoothed value jumps onto its goal, so the approach ends instead
// of creeping forever.
constexpr float kFollowSnap = 0.1f;
constexpr float kOffsetSnap = 0.01f;

// Moves `value` by `factor` of the way to `goal`.
void approach(float& value, float goal, float factor, float snap) {
    // The step is tested, not the distance: with factor 0.1 and snap 0.1 the value jumps once it
    // is less than 1 away, with factor 0.01 from less than 10 away.
    const float step = (goal - value) * factor;
    value += step;
    if (std::fabs(step) < snap) value = goal;
}

engine::Vec2 worldPosition(const engine::Node& node) {
    const engine::Node* parent = node.getParent();
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

}  // namespace

engine::RefPtr<CustomFollow> CustomFollow::create(engine::Node* container) {
    if (!container) return nullptr;
    return engine::make<CustomFollow>(container);
}

CustomFollow::CustomFollow(engine::Node* container)
    : movedNode_(container ? container->getParent() : nullptr), container_(container) {
    if (!container_) return;
    auto smooth = engine::Node::create();
    container_->addChild(smooth);
    smoothNode_ = smooth.get();
}

void CustomFollow::set_following_node(engine::Node* node, float factor) {
    target_ = node;
    followFactor_ = factor;
    if (!target_) return;
    const engine::Size moved = movedNode_ ? movedNode_->getContentSize() : engine::Size::zero();
    const engine::Size inner = container_ ? container_->getContentSize() : engine::Size::zero();
    const engine::Vec2 world = worldPosition(*target_);
    // Takes off half the size difference: world x 300, moved width 1000 and container width 800
    // give 300 - 100 = 200.
    offset_ = {world.x - (moved.width - inner.width) * 0.5f, world.y - (moved.height - inner.height) * 0.5f};
}

void CustomFollow::set_offset(const engine::Vec2& point, float factor) {
    targetOffset_ = point;
    offsetFactor_ = factor;
}

void CustomFollow::update(float /*dt*/) {
    if (!movedNode_) return;

    if (target_ && smoothNode_) {
        const engine::Vec2 goal = targetPositionInContainer();
        engine::Vec2 smooth = smoothNode_->getPosition();
        if (goal.x != smooth.x) {
            // A factor above 1 would overshoot the goal; the clamped value is stored.
            followFactor_ = std::min(followFactor_, 1.f);
            approach(smooth.x, goal.x, followFactor_, kFollowSnap);
        }
        if (goal.y != smooth.y) {
            followFactor_ = std::min(followFactor_, 1.f);
            approach(smooth.y, goal.y, followFactor_, kFollowSnap);
        }
        smoothNode_->setPosition(smooth);
    }

    if (targetOffset_.x != offset_.x) {
        offsetFactor_ = std::min(offsetFactor_, 1.f);
        approach(offset_.x, targetOffset_.x, offsetFactor_, kOffsetSnap);
    }
    if (targetOffset_.y != offset_.y) {
        offsetFactor_ = std::min(offsetFactor_, 1.f);
        approach(offset_.y, targetOffset_.y, offsetFactor_, kOffsetSnap);
    }

    const engine::Vec2 smooth = smoothNode_ ? smoothNode_->getPosition() : engine::Vec2::zero();
    // Offset (160, 200) and smooth (500, 900) place the node at (-340, -700).
    movedNode_->setPosition(offset_.x - smooth.x, offset_.y - smooth.y);
}

engine::Vec2 CustomFollow::targetPositionInContainer() const {
    // A direct child's position is already in the container's space.
    if (target_->getParent() == container_ || !container_) return target_->getPosition();
    return container_->convertToNodeSpace(worldPosition(*target_));
}

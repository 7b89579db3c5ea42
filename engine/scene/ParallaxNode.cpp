/*
 * Keeps a ratio and offset for children added with them and rewrites their positions before
 * drawing whenever the node has moved; children added through the plain overloads get no entry and
 * move normally.
 */
#include "engine/scene/ParallaxNode.h"

#include <algorithm>

namespace engine {

RefPtr<ParallaxNode> ParallaxNode::create() {
    return makeInitialized<ParallaxNode>();
}

ParallaxNode::~ParallaxNode() = default;

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child) return;
    Node::addChild(child, z);
    if (child->getParent() != this) return;
    entries_.push_back({child, ratio, offset});
    place(entries_.back());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The entry goes first: it holds a raw pointer, which would dangle if the base call released
    // the last reference.
    std::erase_if(entries_, [child](const Entry& e) { return e.child == child; });
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    entries_.clear();
    Node::removeAllChildrenWithCleanup(cleanup);
}

void ParallaxNode::place(const Entry& entry) const {
    // The child's own position is in this node's space, which already moves with us.
    const Vec2& pos = getPosition();
    // With position 100, ratio 0.25 and offset 10 the child gets 10 + 25 - 100 = -65, so an
    // unscaled, unrotated node shows it at 35 in its parent.
    entry.child->setPosition(entry.offset.x + pos.x * entry.ratio.x - pos.x,
                             entry.offset.y + pos.y * entry.ratio.y - pos.y);
}

void ParallaxNode::updateChildPositions() {
    for (const Entry& entry : entries_) place(entry);
    lastPosition_ = getPosition();
    placed_ = true;
}

void ParallaxNode::visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) {
    if (!placed_ || !(getPosition() == lastPosition_)) updateChildPositions();
    Node::visit(renderer, parentState, parentCascadesColor);
}

}  // namespace engine

/*
 * Keeps a tree of nodes in which a parent holds references to its children and each child points
 * back at its parent. Adding a child to a running parent enters it at once, and removing it exits
 * it, so running_ follows the tree. Actions, scheduled callbacks and event listeners live in the
 * Director's managers, keyed by the node, and are paused and resumed with it. For drawing, visit
 * passes a combined transform, colour and opacity down the tree, after a sort by z order that is
 * put off until needed.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Order of arrival across all nodes; only relative order among siblings matters.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}
Scheduler& scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager& actions() {
    return Director::getInstance()->getActionManager();
}
}  // namespace

RefPtr<Node> Node::create() {
    return makeInitialized<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Children may outlive us (another owner holds them); they must not point back.
    for (auto& child : children_) child->setParent(nullptr);
    if (physicsBody_) physicsBody_->setNode(nullptr);
    // A node dropped without clean-up must not leave callbacks that point at it.
    if (Director* director = Director::getInstanceIfAlive()) {
        director->getScheduler().unscheduleAllForTarget(this);
        director->getEventDispatcher().removeEventListenersForTarget(this);
    }
}

void Node::addChild(Node* child) {
    // Keeps the z order the child already has. A null child is passed on with z 0, for the
    // four-step overload below to reject.
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    addChild(child, localZOrder);
    if (child) child->setTag(tag);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    addChild(child, localZOrder);
    if (child) child->setName(name);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild with no child");
    assert(child->parent_ == nullptr && "the child already has a parent");
    assert(child != this && "a node cannot be its own child");
    // Asserts vanish under NDEBUG, so this line still ignores a null child or one that has a
    // parent.
    if (!child || child->parent_) return;
    insertChild(child, localZOrder);
    // Runs last because the child's onEnter may use its parent or scene. Under a parent that is
    // not running, the child waits for that parent's own onEnter.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    children_.emplace_back(child);
    child->setParent(this);
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    childrenNeedSort_ = true;
}

// Looks at direct children only; a child that is null or not found here is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it != children_.end()) detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Keep the child alive until it has been told; erasing drops our reference.
    RefPtr<Node> child = children_[index];
    // onExit and cleanup run while the parent link is still set, so an override can still reach
    // its parent and scene.
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, in which case this node is destroyed before the call
    // returns. A caller that goes on using the node must hold a reference of its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Searches direct children, not deeper ones. With duplicate tags the first in the list wins, and
// that order can change when sortAllChildren runs.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child->getTag() == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->getName() == name) return child.get();
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    // Gives null when the topmost node is not a Scene, as for a subtree that has not been attached
    // to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // Goes through the parent because its list must be marked for sorting; a node without a
        // parent just stores the value.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A new arrival number moves the child behind its equals in the list even when z is unchanged.
    // With A and B both at z 0, reordering A to 0 gives B, A, so A is drawn last.
    child->orderOfArrival_ = nextArrival();
    childrenNeedSort_ = true;
}

void Node::sortAllChildren() {
    if (!childrenNeedSort_) return;
    // Lower z comes first, and equal z falls back to arrival. Children given as (z, arrival) (1,
    // 4), (0, 6), (0, 5) end up as (0, 5), (0, 6), (1, 4).
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenNeedSort_ = false;
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
}
void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}
void Node::setScale(float scale) {
    setScale(scale, scale);
}
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}
void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}
void Node::setRotation(float degreesClockwise) {
    rotation_ = degreesClockwise;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent = T(position) * R(-rotation) * S(scale) * T(-anchor); clockwise degrees with y up
    // means a negative mathematical angle.
    float rad = -degreesToRadians(rotation_);
    float cr = std::cos(rad), sr = std::sin(rad);
    // When the anchor is ignored, the node's lower-left corner lands on the position, and rotation
    // and scale turn about that corner instead of the anchor.
    Vec2 anchor = ignoreAnchorForPosition_ ? Vec2() : getAnchorPointInPoints();
    AffineTransform t;
    t.a = cr * scaleX_;
    t.b = sr * scaleX_;
    t.c = -sr * scaleY_;
    t.d = cr * scaleY_;
    // Moves the origin so that the anchor lands exactly on the position. A 20 by 10 node with
    // anchor (0.5, 0.5), scale 2, no rotation and position (100, 50) has its anchor at (10, 5), so
    // tx = 100 - 20 = 80 and ty = 50 - 10 = 40.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's transform is applied after those below it, so a point goes from the node up
    // to the root one parent at a time.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The point is relative to the anchor, whether or not the anchor is ignored for position. In a
    // 20 by 10 node with anchor (0.5, 0.5), (0, 0) means node point (10, 5).
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // Stops at the first ancestor that does not cascade, so opacities above it have no effect.
    // Division truncates at each step: 128 under a cascading parent of 128 gives 16384 / 255 = 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) value = value * p->opacity_ / 255;
    return static_cast<uint8_t>(value);
}

Action* Node::runAction(Action* action) {
    assert(action && "runAction with no action");
    if (!action) return nullptr;
    // The last argument adds the action paused while the node is not running; resume, called from
    // onEnter, then starts it. Scheduled callbacks follow the same rule.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actions().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(this, priority, !running_);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}
void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}
void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}
void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

bool Node::mayShowChanges() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    // Children count even when this node is fully transparent, because they need not take on its
    // opacity. An invisible ancestor, by contrast, hides the whole subtree.
    return !children_.empty() || getDisplayedOpacity() > 0;
}

void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    Director::getInstance()->getEventDispatcher().pauseEventListenersForTarget(this, true);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    Director::getInstance()->getEventDispatcher().pauseEventListenersForTarget(this, false);
}

void Node::onEnter() {
    // Set before the children are entered, so that a child added during an onEnter is entered by
    // addChild itself. Such a child is not in the copy below, and one removed meanwhile fails the
    // parent check.
    running_ = true;
    resume();
    // Copy: an onEnter may add or remove siblings.
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnter();
}

void Node::onExit() {
    pause();
    running_ = false;
    // The copy holds references, so a sibling removed by some onExit stays alive until the loop
    // ends.
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExit();
}

// Drops actions, callbacks and listeners for the whole subtree, whether or not it is running.
// Unlike pause, this cannot be undone by resume.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher().removeEventListenersForTarget(this);
    auto children = children_;
    for (auto& child : children) child->cleanup();
}

void Node::setPhysicsBody(PhysicsBody* body) {
    if (physicsBody_ == body) return;
    if (physicsBody_) physicsBody_->setNode(nullptr);
    // Takes the new reference before the previous owner lets go below, so the body survives even
    // if that owner held the only one.
    physicsBody_ = body;
    if (physicsBody_) {
        // A body belongs to one node: take it from its previous owner.
        if (Node* previous = physicsBody_->getNode()) previous->physicsBody_.reset();
        physicsBody_->setNode(this);
    }
}

// Combines this node's own values with the parent's drawn state. Opacity follows the parent's own
// flag, while colour follows the argument that visit passes down.
DrawState Node::stateUnder(const DrawState& parentState, bool parentCascadesColor) const {
    DrawState state;
    state.transform = parentState.transform.concat(getNodeToParentTransform());
    state.opacity = opacity_;
    state.color = color_;
    if (parent_ && parent_->cascadeOpacity_)
        state.opacity = static_cast<uint8_t>(opacity_ * parentState.opacity / 255);
    if (parentCascadesColor) {
        // Channels multiply as fractions of 255, so white leaves the colour alone and black gives
        // black: 200 under 128 becomes 25600 / 255 = 100.
        state.color = {static_cast<uint8_t>(color_.r * parentState.color.r / 255),
                       static_cast<uint8_t>(color_.g * parentState.color.g / 255),
                       static_cast<uint8_t>(color_.b * parentState.color.b / 255)};
    }
    return state;
}

void Node::visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) {
    if (!visible_) return;
    DrawState state = stateUnder(parentState, parentCascadesColor);
    // The loops below depend on this sort, since they treat children with negative z as a prefix
    // of the list. With z of -1, 0 and 2, the first child is drawn beneath this node and the other
    // two above it.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, state, cascadeColor_);
    draw(renderer, state);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, state, cascadeColor_);
}

void Node::draw(Renderer&, const DrawState&) {}

// Calls fn in the same order in which visit draws, skipping invisible subtrees. The two must be
// changed together, or the order reported here would no longer match the screen.
void Node::walkDrawOrder(const std::function<void(Node*)>& fn) {
    if (!visible_) return;
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->walkDrawOrder(fn);
    fn(this);
    for (; i < children_.size(); ++i) children_[i]->walkDrawOrder(fn);
}

}  // namespace engine

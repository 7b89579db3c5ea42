#include "sp/SPScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Node.h"
#include "sp/SPScrollViewContainerDelegate.h"
#include "sp/SPScrollViewEventsDelegate.h"

namespace {

constexpr int kDragNodeZOrder = 100;
// A finger that rests longer than this (seconds) before lifting leaves no inertia.
constexpr float kRestBeforeLift = 0.05f;
// A flick that began at an end and over-scrolls it only springs back; one that starts beyond
// an end within this touch time (seconds) keeps a weaker push.
constexpr float kLongTouch = 1.f;
constexpr float kOverLimitInertiaGain = 3.75f;
constexpr float kFlickInertiaGain = 20.f;
// Flick inertia limits, in screen heights, for each axis.
constexpr float kMaxInertiaY = 2.f;
constexpr float kMaxInertiaX = 1.5f;
// Inertia is damped this much per frame while the content is over an end.
constexpr float kOverLimitDamping = 0.75f;
constexpr float kOverLimitStepGain = 3.f;
// Added to the last move's inertia at the start of a touch, fading with the touch time.
constexpr float kMoveBias = 0.5f;
// A spring back this close to its end (points) lands on it.
constexpr float kSnapDistance = 0.05f;

bool hasHiddenAncestor(const engine::Node* node) {
    for (const engine::Node* p = node->getParent(); p; p = p->getParent())
        if (!p->isVisible()) return true;
    return false;
}

}  // namespace

engine::RefPtr<SPScrollView> SPScrollView::createWithSize(const engine::Size& size) {
    auto view = engine::makeInitialized<SPScrollView>();
    if (view) view->setContentSize(size);
    return view;
}

SPScrollView::SPScrollView() = default;

SPScrollView::~SPScrollView() {
    // The Director may be gone already at the end of a test or of the process.
    if (auto* director = engine::Director::getInstanceIfAlive())
        director->getEventDispatcher().removeEventListenersForTarget(this);
}

bool SPScrollView::init() {
    if (!Sprite::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    screenSize_ = director->getVisibleSize();

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    auto wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [this](const engine::MouseScroll& scroll, engine::Event* e) {
        if (onMouseScroll(scroll)) e->stopPropagation();
    };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel, this);

    auto drag = engine::Node::create();
    drag->setAnchorPoint({0.f, 1.f});
    drag->setPosition(0.f, getContentSize().height);
    addChild(drag, kDragNodeZOrder);
    dragNode_ = drag;
    return true;
}

void SPScrollView::onEnter() {
    Sprite::onEnter();
    scheduleUpdate();
}

engine::Sprite* SPScrollView::getContainer() {
    if (!container_) {
        auto container = engine::Sprite::create();
        const engine::Size& size = getContentSize();
        container->setTextureRect({0.f, 0.f, size.width, size.height});
        container->setOpacity(0);
        container->setAnchorPoint({0.f, 1.f});
        container->setPosition(0.f, size.height);
        addChild(container);
        container_ = container;
    }
    return container_;
}

void SPScrollView::setContainerSize(engine::Size size) {
    const engine::Size& window = getContentSize();
    clipRect_ = {0.f, 0.f, window.width, window.height};
    if (size.width < window.width) {
        size.width = window.width;
    } else if (size.height < window.height) {
        size.height = window.height;
    }
    getContainer()->setContentSize(size);
}

float SPScrollView::getMaxTop() const {
    return getContentSize().height;
}

float SPScrollView::getMaxBottom() const {
    float h = getContentSize().height;
    float ch = container_ ? container_->getContentSize().height : h;
    return h + ch - h;
}

float SPScrollView::getMaxRight() const {
    float cw = container_ ? container_->getContentSize().width : getContentSize().width;
    return getContentSize().width - cw;
}

bool SPScrollView::isDraggingTop() const {
    return dragNode_->getPositionY() < getMaxTop();
}

bool SPScrollView::isDraggingBottom() const {
    return dragNode_->getPositionY() > getMaxBottom();
}

bool SPScrollView::isDraggingLeft() const {
    return dragNode_->getPositionX() > getMaxLeft();
}

bool SPScrollView::isDraggingRight() const {
    return dragNode_->getPositionX() < getMaxRight();
}

bool SPScrollView::startedDraggingFromMaxTop() const {
    return draggBeginContainerPoint_.y <= getMaxTop();
}

bool SPScrollView::startedDraggingFromMaxBottom() const {
    return draggBeginContainerPoint_.y >= getMaxBottom();
}

bool SPScrollView::isOverAnyLimit() const {
    return isDraggingTop() || isDraggingBottom() || isDraggingLeft() || isDraggingRight();
}

float SPScrollView::Clamp01(float x) {
    return std::clamp(x, 0.f, 1.f);
}

float SPScrollView::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float SPScrollView::EaseIn(float a, float b, float t, float p) {
    return Lerp(a, b, std::pow(t, p));
}

float SPScrollView::EaseOut(float a, float b, float t, float p) {
    return Lerp(a, b, std::pow(t, 1.f / p));
}

void SPScrollView::setContainerPosition(engine::Vec2 p) {
    const float top = getMaxTop();
    const float bottom = getMaxBottom();
    if (isDraggingTop()) {
        // Both ends at once: the content is shorter than the window and stays at the top.
        p.y = isDraggingBottom() ? top : top - kRubberBandCap * Clamp01(kRubberBandStiffness * (top - p.y));
    } else if (isDraggingBottom()) {
        p.y = bottom + kRubberBandCap * Clamp01(kRubberBandStiffness * (p.y - bottom));
    }
    const float right = getMaxRight();
    if (isDraggingLeft()) {
        p.x = isDraggingRight() ? 0.f : kRubberBandCap * Clamp01(kRubberBandStiffness * p.x);
    } else if (isDraggingRight()) {
        p.x = right - kRubberBandCap * Clamp01(kRubberBandStiffness * (right - p.x));
    }
    getContainer()->setPosition(p);
    if (containerDelegate_) containerDelegate_->scrollViewContainerMoved(this, p);
}

void SPScrollView::moveDragNode(engine::Vec2 d) {
    dragNode_->setPosition(d);
}

void SPScrollView::scrollToTop() {
    scrollToHeight(getContentSize().height);
}

void SPScrollView::scrollToHeight(float y) {
    moveDragNode({0.f, y});
    setContainerPosition(dragNode_->getPosition());
    scrollSpeed_ = {};
    inertionPoint_ = {};
}

engine::Rect SPScrollView::worldHitRect() const {
    engine::Vec2 world = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    engine::Size box = getBoundingBox().size;
    return {world.x - box.width * 0.5f, world.y - box.height * 0.5f, box.width, box.height};
}

bool SPScrollView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touchEnabled_ || !isVisible() || touch->getId() > 0) return false;
    didTouchMove_ = false;
    if (!worldHitRect().containsPoint(touch->getLocation())) return false;
    tapDetected_ = true;
    if (eventsDelegate_) eventsDelegate_->scrollViewTouchBegan(this, touch);
    isTouching_ = true;
    timePrevious_ = timeCurrent_;
    timeCurrent_ = 0.f;
    draggBeginContainerPoint_ = getContainer()->getPosition();
    // A finger that lands stops a glide, and the lift judges this touch's own moves only.
    inertionPoint_ = {};
    previousPointDelta_ = 0.f;
    return true;
}

void SPScrollView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    didTouchMove_ = true;
    if (eventsDelegate_) eventsDelegate_->scrollViewTouchMoved(this, touch);
    tapDetected_ = false;

    engine::Vec2 location = touch->getLocation();
    engine::Vec2 previous = touch->getPreviousLocation();
    engine::Vec2 d = dragNode_->getPosition();
    float delta = 0.f;
    if (isDirectionVertical()) {
        delta = previous.y - location.y;
        d = {0.f, d.y - delta};
    } else if (isDirectionHorizontal()) {
        delta = previous.x - location.x;
        d = {d.x - delta, getContentSize().height};
    }
    moveDragNode(d);
    setContainerPosition(d);
    timePrevious_ = timeCurrent_;

    // The bias fades over the touch's first half second and never turns against the move:
    // how long the finger rested gives no inertia of its own.
    float bias = delta + std::max(0.f, kMoveBias - timeCurrent_);
    inertionPoint_ = {(previous.x - location.x) + bias, (previous.y - location.y) + bias};
    previousPointDelta_ = 0.f;
}

void SPScrollView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // An observer may remove the view; it must outlive this call.
    engine::RefPtr<SPScrollView> keepAlive(this);
    didTouchMove_ = false;
    if (eventsDelegate_) {
        eventsDelegate_->scrollViewTouchEnded(this, touch);
        if (tapDetected_) eventsDelegate_->scrollViewTap(this, touch);
    }
    tapDetected_ = false;

    if (previousPointDelta_ > kRestBeforeLift) {
        inertionPoint_ = {};
    } else if (isOverAnyLimit()) {
        if ((startedDraggingFromMaxTop() && isDraggingTop()) ||
            (startedDraggingFromMaxBottom() && isDraggingBottom())) {
            inertionPoint_ = {};
        } else if (timePrevious_ < kLongTouch) {
            inertionPoint_ *= kOverLimitInertiaGain;
        }
    } else {
        inertionPoint_ *= kFlickInertiaGain;
        const float screenHeight = screenSize_.height;
        inertionPoint_.y =
            std::clamp(inertionPoint_.y, -kMaxInertiaY * screenHeight, kMaxInertiaY * screenHeight);
        inertionPoint_.x =
            std::clamp(inertionPoint_.x, -kMaxInertiaX * screenHeight, kMaxInertiaX * screenHeight);
    }
    isTouching_ = false;
}

void SPScrollView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}

bool SPScrollView::onMouseScroll(const engine::MouseScroll& scroll) {
    if (!touchEnabled_ || !isVisible() || disableContentUpdate_ || isTouching_) return false;
    if (!isDirectionVertical() && !isDirectionHorizontal()) return false;
    if (!worldHitRect().containsPoint(scroll.location)) return false;
    // A positive inertia moves the container down (towards the top end), as wheel-up does; a
    // plain wheel scrolls a horizontal view too, down meaning right.
    float notches = isDirectionVertical() ? scroll.delta.y : scroll.delta.x - scroll.delta.y;
    if (notches == 0.f) return true;
    float& inertia = isDirectionVertical() ? inertionPoint_.y : inertionPoint_.x;
    float limit = (isDirectionVertical() ? kMaxInertiaY : kMaxInertiaX) * screenSize_.height;
    float travel = notches * kWheelTravelPerNotch * screenSize_.height;
    // Inertia at rest (or going the other way) starts from the resting threshold, so the
    // content glides about `travel` points however small a touchpad's step is.
    const float resting = kRestingStep / kInertiaStep;
    bool gliding = std::abs(inertia) > resting && (inertia > 0.f) == (travel > 0.f);
    float start = gliding ? inertia : std::copysign(resting, travel);
    inertia = std::clamp(start + travel, -limit, limit);
    return true;
}

void SPScrollView::update(float dt) {
    engine::Sprite* container = getContainer();
    prevContainerPoint_ = container->getPosition();
    if (scrollSpeed_ == engine::Vec2() && hasHiddenAncestor(this)) return;
    if (disableContentUpdate_) return;
    timeCurrent_ += kTouchTimePerFrame;
    if (isTouching_) {
        previousPointDelta_ += kTouchTimePerFrame;
    } else {
        springBackOrGlide(dt);
    }
    scrollSpeed_ = prevContainerPoint_ - container->getPosition();
    if (scrollSpeed_ != engine::Vec2()) engine::Director::getInstance()->setNeedsRedraw();
}

void SPScrollView::springBackOrGlide(float dt) {
    engine::Vec2 d = dragNode_->getPosition();
    const engine::Vec2 c = getContainer()->getPosition();
    if (isDirectionVertical()) {
        d.y = stepAxis({d.y, c.y, getMaxTop(), getMaxBottom()}, inertionPoint_.y, dt);
    } else if (isDirectionHorizontal()) {
        d.x = stepAxis({d.x, c.x, getMaxRight(), getMaxLeft()}, inertionPoint_.x, dt);
    } else {
        return;
    }
    moveDragNode(d);
    setContainerPosition(d);
}

float SPScrollView::stepAxis(const Axis& axis, float& inertia, float dt) {
    const bool beyondLow = axis.d < axis.low;
    const bool beyondHigh = axis.d > axis.high;
    // A content shorter than the window is beyond both ends at once and stays pinned.
    const bool hasRoom = axis.low <= axis.high;
    const float step = std::abs(inertia) * kInertiaStep;
    if (step <= kRestingStep) {
        if (!beyondLow && !beyondHigh) return axis.d;
        const float end = beyondLow ? axis.low : axis.high;
        // The approach is exponential and float steps end up too small to move it: close
        // enough, it lands, so the next glide is not damped as one beyond the end.
        if (hasRoom && std::abs(end - axis.c) <= kSnapDistance) {
            inertia = 0.f;
            return end;
        }
        return axis.d + (end - axis.c) * kSpringRate * dt;
    }

    const float sign = inertia > 0.f ? 1.f : -1.f;
    if (beyondLow || beyondHigh) {
        const float travel = step * kOverLimitStepGain;
        inertia = inertia * kOverLimitDamping - sign * travel;
        float d = axis.d - sign * travel;
        // Back inside within the frame: the rest of the frame runs at the inside pace, so the
        // content does not leap once it leaves the rubber band.
        if (hasRoom && beyondLow && d > axis.low) {
            d = axis.low + (d - axis.low) / kOverLimitStepGain;
        } else if (hasRoom && beyondHigh && d < axis.high) {
            d = axis.high - (axis.high - d) / kOverLimitStepGain;
        }
        return d;
    }

    inertia -= sign * step;
    const float d = axis.d - sign * step;
    if (d >= axis.low && d <= axis.high) return d;
    // Into the rubber band within the frame: the part of the step beyond the end is taken at
    // the band's pace, so the content keeps its speed across the end, and the damping of the
    // band starts now; otherwise the next frame's tripled step would outrun this one.
    const float end = d < axis.low ? axis.low : axis.high;
    const float beyond = std::abs(d - end);
    inertia *= kOverLimitDamping;
    return end - sign * beyond / (kRubberBandCap * kRubberBandStiffness);
}

void SPScrollView::visit(engine::Renderer& renderer, const engine::DrawState& parentState,
                         bool parentCascadesColor) {
    if (!isVisible()) return;
    if (dontVisit_ || !clippingEnabled_) {
        Sprite::visit(renderer, parentState, parentCascadesColor);
        return;
    }
    // The clip rectangle through the view's whole transform, so every ancestor's scale (and
    // position) applies exactly once.
    engine::DrawState own = stateUnder(parentState, parentCascadesColor);
    renderer.pushClip(renderer.toTargetPixels(own.transform.applyToRect(clipRect_)));
    Sprite::visit(renderer, parentState, parentCascadesColor);
    renderer.popClip();
}

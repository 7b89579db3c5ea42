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

    float bias = delta + 0.5f - timeCurrent_;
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
    const engine::Size& window = getContentSize();
    engine::Vec2 d = dragNode_->getPosition();
    engine::Vec2 c = getContainer()->getPosition();
    if (isDirectionVertical()) {
        float step = std::abs(inertionPoint_.y) * kInertiaStep;
        if (step <= kRestingStep) {
            float delta = 0.f;
            if (isDraggingTop()) {
                delta = (getMaxTop() - c.y) * kSpringRate * dt;
            } else if (isDraggingBottom()) {
                delta = -(c.y - getMaxBottom()) * kSpringRate * dt;
            }
            d = {0.f, d.y + delta};
            moveDragNode(d);
            setContainerPosition(d);
            return;
        }
        if (std::abs(inertionPoint_.y) > kRestingStep) {
            float start = inertionPoint_.y;
            if (isDraggingTop() || isDraggingBottom()) {
                inertionPoint_.y *= kOverLimitDamping;
                step *= kOverLimitStepGain;
            }
            if (start > 0.f) {
                inertionPoint_.y -= step;
                d.y -= step;
            } else if (start < 0.f) {
                inertionPoint_.y += step;
                d.y += step;
            }
            moveDragNode(d);
            setContainerPosition(d);
        } else {
            inertionPoint_ = {};
        }
    } else if (isDirectionHorizontal()) {
        float step = std::abs(inertionPoint_.x) * kInertiaStep;
        if (step <= kRestingStep) {
            float delta = 0.f;
            if (isDraggingLeft()) {
                delta = -c.x * kSpringRate * dt;
            } else if (isDraggingRight()) {
                delta = -(c.x + getContainer()->getContentSize().width - window.width) * kSpringRate * dt;
            }
            d = {d.x + delta, d.y};
            moveDragNode(d);
            setContainerPosition(d);
            return;
        }
        if (std::abs(inertionPoint_.x) > kRestingStep) {
            float start = inertionPoint_.x;
            if (isDraggingLeft() || isDraggingRight()) {
                inertionPoint_.x *= kOverLimitDamping;
                step *= kOverLimitStepGain;
            }
            if (start > 0.f) {
                inertionPoint_.x -= step;
                d.x -= step;
            } else if (start < 0.f) {
                inertionPoint_.x += step;
                d.x += step;
            }
            moveDragNode(d);
            setContainerPosition(d);
        } else {
            inertionPoint_ = {};
        }
    }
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

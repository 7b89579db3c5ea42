#pragma once
// A clipped window onto a larger content node (the container), scrolled along one axis by a
// finger, the mouse or the mouse wheel, with flick inertia and a rubber band at both ends.
//
// Geometry: the view's content size W x H is the window (origin bottom left). The container
// is anchored at its top-left corner, so its position is that corner in the view's space: y
// runs from H (top end) to Ch (bottom end) for a container Ch high. All motion is the view's
// own work, frame by frame, from three values: the container's position, the drag point D (a
// hidden child that follows the finger unclamped, so over-scroll is judged on it) and the
// inertia vector. The inertia steps are per frame (3.5 % of the remaining inertia); only the
// spring back after an over-scroll uses dt. A glide keeps its pace across an end, a spring
// back lands on the end, and a finger that lands stops a glide. Main thread only.
//
// NOTE: the owner calls scrollToTop() after setting the size and before the first frame, or
// the rubber band starts from D = (0, 0) rather than from the top end.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Event;
class Touch;
struct MouseScroll;
}  // namespace engine
class SPScrollViewContainerDelegate;
class SPScrollViewEventsDelegate;

namespace SPSCROLLVIEW {
enum DIRECTION : int { DIR_VERTICAL = 0, DIR_HORIZONTAL = 1 };
}

class SPScrollView : public engine::Sprite {
  public:
    // Rubber band: an over-scroll shows as kRubberBandStiffness x kRubberBandCap of the
    // overshoot, never more than kRubberBandCap points.
    static constexpr float kRubberBandStiffness = 0.00035f;
    static constexpr float kRubberBandCap = 1000.f;
    // Part of the remaining inertia moved (and lost) per frame.
    static constexpr float kInertiaStep = 0.035f;
    // Steps at or under this many points are not taken: the view rests or springs back.
    static constexpr float kRestingStep = 2.f;
    // Touch time counted per frame, in seconds.
    static constexpr float kTouchTimePerFrame = 0.016f;
    // Rate of the spring back, per second.
    static constexpr float kSpringRate = 22.5f;
    // A wheel notch glides the content this part of the screen height.
    static constexpr float kWheelTravelPerNotch = 0.11f;

    static engine::RefPtr<SPScrollView> createWithSize(const engine::Size& size);
    SPScrollView();
    ~SPScrollView() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    // The update asks for a redraw only when it moved the content.
    bool reportsOwnChanges() const override { return true; }
    void visit(engine::Renderer& renderer, const engine::DrawState& parentState,
               bool parentCascadesColor) override;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The wheel feeds the same inertia a flick does; true when the view took the scroll.
    virtual bool onMouseScroll(const engine::MouseScroll& scroll);

    virtual engine::Vec2 getPrevContainerPoint() const { return prevContainerPoint_; }
    virtual void setPrevContainerPoint(engine::Vec2 p) { prevContainerPoint_ = p; }
    virtual engine::Vec2 getScrollSpeed() const { return scrollSpeed_; }
    virtual void setScrollSpeed(engine::Vec2 speed) { scrollSpeed_ = speed; }
    virtual SPSCROLLVIEW::DIRECTION getDirection() const { return direction_; }
    virtual void setDirection(SPSCROLLVIEW::DIRECTION direction) { direction_ = direction; }
    // Made on first call: transparent, the view's size, anchored top left at (0, H).
    virtual engine::Sprite* getContainer();
    virtual void setContainer(engine::Sprite* container) { container_ = container; }
    virtual bool getDisableContentUpdate() const { return disableContentUpdate_; }
    virtual void setDisableContentUpdate(bool disable) { disableContentUpdate_ = disable; }
    virtual bool getIsTouching() const { return isTouching_; }
    virtual void setIsTouching(bool touching) { isTouching_ = touching; }
    virtual bool getTouchEnabled() const { return touchEnabled_; }
    virtual void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    virtual float getTimePrevious() const { return timePrevious_; }
    virtual void setTimePrevious(float t) { timePrevious_ = t; }
    virtual float getTimeCurrent() const { return timeCurrent_; }
    virtual void setTimeCurrent(float t) { timeCurrent_ = t; }
    virtual engine::Size getScreenSize() const { return screenSize_; }
    virtual void setScreenSize(engine::Size size) { screenSize_ = size; }
    virtual engine::Vec2 getInertionPoint() const { return inertionPoint_; }
    virtual void setInertionPoint(engine::Vec2 p) { inertionPoint_ = p; }
    virtual engine::Vec2 getControlPoint() const { return controlPoint_; }
    virtual void setControlPoint(engine::Vec2 p) { controlPoint_ = p; }
    virtual engine::Vec2 getDraggBeginContainerPoint() const { return draggBeginContainerPoint_; }
    virtual void setDraggBeginContainerPoint(engine::Vec2 p) { draggBeginContainerPoint_ = p; }
    virtual engine::Vec2 getPreviousFramePoint() const { return previousFramePoint_; }
    virtual void setPreviousFramePoint(engine::Vec2 p) { previousFramePoint_ = p; }
    virtual float getPreviousPointDelta() const { return previousPointDelta_; }
    virtual void setPreviousPointDelta(float t) { previousPointDelta_ = t; }
    virtual bool getTapDetected() const { return tapDetected_; }
    virtual void setTapDetected(bool detected) { tapDetected_ = detected; }
    virtual bool getDidTouchMove() const { return didTouchMove_; }
    virtual void setDidTouchMove(bool moved) { didTouchMove_ = moved; }
    virtual bool getDontVisit() const { return dontVisit_; }
    virtual void setDontVisit(bool dontVisit) { dontVisit_ = dontVisit; }
    // Observers are not owned; whoever installs one clears it before going away.
    virtual SPScrollViewEventsDelegate* getScrollViewEventsDelegate() const { return eventsDelegate_; }
    virtual void setScrollViewEventsDelegate(SPScrollViewEventsDelegate* d) { eventsDelegate_ = d; }
    virtual SPScrollViewContainerDelegate* getScollViewContainerDelegate() const {
        return containerDelegate_;
    }
    virtual void setScollViewContainerDelegate(SPScrollViewContainerDelegate* d) { containerDelegate_ = d; }

    bool isDirectionVertical() const { return direction_ == SPSCROLLVIEW::DIR_VERTICAL; }
    bool isDirectionHorizontal() const { return direction_ == SPSCROLLVIEW::DIR_HORIZONTAL; }
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    const engine::Rect& getClipRect() const { return clipRect_; }

    // Clips to the window; a container narrower than the window takes its width, else one
    // lower than the window its height (only one of the two is raised).
    void setContainerSize(engine::Size size);
    // Applies the rubber band to p (judged on D) and moves the container there.
    void setContainerPosition(engine::Vec2 p);
    void scrollToTop();
    void scrollToHeight(float y);

    // The drag point D.
    engine::Node* getDragNode() const { return dragNode_; }

    // Container positions at the two ends of each axis.
    float getMaxTop() const;
    float getMaxBottom() const;
    float getMaxLeft() const { return 0.f; }
    float getMaxRight() const;
    bool isDraggingTop() const;
    bool isDraggingBottom() const;
    bool isDraggingLeft() const;
    bool isDraggingRight() const;
    bool startedDraggingFromMaxTop() const;
    bool startedDraggingFromMaxBottom() const;

    static float Clamp01(float x);
    static float Lerp(float a, float b, float t);
    static float EaseIn(float a, float b, float t, float p);
    static float EaseOut(float a, float b, float t, float p);

  protected:
    // The window's rectangle in world points: its bounding-box size about its world position
    // (which assumes the default centred anchor).
    engine::Rect worldHitRect() const;
    void moveDragNode(engine::Vec2 d);

  private:
    // One axis of the motion: the drag point's and the container's coordinate and the two
    // ends; beyond `low` or `high` is past an end, and a positive inertia moves towards `low`.
    struct Axis {
        float d, c, low, high;
    };

    bool isOverAnyLimit() const;
    void springBackOrGlide(float dt);
    // The frame's spring back or glide on one axis: the new drag point; updates the inertia.
    static float stepAxis(const Axis& axis, float& inertia, float dt);

    bool clippingEnabled_ = true;
    engine::Rect clipRect_;
    engine::Vec2 prevContainerPoint_;
    engine::Vec2 scrollSpeed_;
    SPSCROLLVIEW::DIRECTION direction_ = SPSCROLLVIEW::DIR_VERTICAL;
    engine::Sprite* container_ = nullptr;
    bool disableContentUpdate_ = false;
    bool isTouching_ = false;
    bool touchEnabled_ = true;
    float timePrevious_ = 0.f;
    float timeCurrent_ = 0.f;
    engine::Size screenSize_;
    engine::Vec2 inertionPoint_;
    engine::Vec2 controlPoint_;
    engine::Vec2 previousFramePoint_;
    engine::Vec2 draggBeginContainerPoint_;
    float previousPointDelta_ = 0.f;
    bool tapDetected_ = false;
    bool didTouchMove_ = false;
    bool dontVisit_ = false;
    SPScrollViewEventsDelegate* eventsDelegate_ = nullptr;
    SPScrollViewContainerDelegate* containerDelegate_ = nullptr;
    engine::Node* dragNode_ = nullptr;
};

#pragma once
// Touches, keys and the listeners that receive them.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Node;

class Touch {
  public:
    int getId() const { return id_; }
    // Design points, origin bottom-left.
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Set by the dispatcher.
    void setTouchInfo(int id, Vec2 location, bool isStart) {
        id_ = id;
        previous_ = isStart ? location : location_;
        if (isStart) start_ = location;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

class Event {
  public:
    // A handler may stop the event from reaching further listeners.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    bool stopped_ = false;
};

enum class KeyCode {
    Unknown,
    Back,  // the Android back key; Escape and Backspace on the desktop
    Space,
    Enter,
    F11,
};

class EventListener : public Ref {
  public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }

    // Bookkeeping of the dispatcher.
    void setAssociatedNode(Node* node) { node_ = node; }
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    void setFixedPriority(int priority) { fixedPriority_ = priority; }
    int getFixedPriority() const { return fixedPriority_; }
    void setRegistered(bool registered) { registered_ = registered; }
    bool isRegistered() const { return registered_; }

  private:
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
  public:
    static RefPtr<EventListenerTouchOneByOne> create() { return make<EventListenerTouchOneByOne>(); }

    // Returning true claims the touch: its moves and end come to this listener only.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener hides the touches it claims from the listeners behind it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    bool swallow_ = false;
};

// A turn of the mouse wheel or a two-finger swipe on a touchpad, over a point of the view.
struct MouseScroll {
    // Design points, origin bottom-left: where the pointer is.
    Vec2 location;
    // In wheel notches (touchpads give fractions): y > 0 scrolls up, away from the user;
    // x > 0 scrolls right. Already corrected for a "natural" (flipped) system setting.
    Vec2 delta;
};

// Asked front-most first, as touch listeners are; stopping the event hides it from the rest.
class EventListenerMouse : public EventListener {
  public:
    static RefPtr<EventListenerMouse> create() { return make<EventListenerMouse>(); }

    std::function<void(const MouseScroll&, Event*)> onMouseScroll;
};

class EventListenerKeyboard : public EventListener {
  public:
    static RefPtr<EventListenerKeyboard> create() { return make<EventListenerKeyboard>(); }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

}  // namespace engine

#pragma once
// Delivers touches and keys to listeners. Touch listeners with scene-graph priority are asked
// front-most first (the reverse of draw order); a listener whose began callback returns true
// claims the touch and receives its moves and end; a swallowing claimer hides the touch from
// the listeners behind it. Listeners bound to a node go when the node is cleaned up, and are
// skipped while the node is paused, invisible or not in the running scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/runtime/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed; `node` decides its priority and lifetime.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Fixed priorities are asked after (positive) or before (negative, zero) the scene graph.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* target);
    void pauseEventListenersForTarget(const Node* target, bool paused);
    void removeAllEventListeners();

    // Entry points for the host (SDL events, the test harness, the runner's script).
    // Locations are design points (origin bottom-left); ids are fingers, the mouse is 0.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchMouseScroll(const MouseScroll& scroll);
    // Input events handed in so far (delivered or not): the Director redraws after input.
    uint64_t getDispatchCount() const { return dispatchCount_; }

    // Sees every touch (not cancels), key and wheel scroll handed in, before any listener does; the
    // runner's session recorder uses it.
    enum class TouchInput { Began, Moved, Ended };
    std::function<void(TouchInput phase, int id, const Vec2& location)> onTouchInput;
    std::function<void(KeyCode key, bool pressed)> onKeyInput;
    std::function<void(const MouseScroll& scroll)> onScrollInput;

  private:
    uint64_t dispatchCount_ = 0;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

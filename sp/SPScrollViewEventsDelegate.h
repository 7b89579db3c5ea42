#pragma once
// Observer of a scroll view's touches. Every operation may be left as it is.

namespace engine {
class Touch;
}
class SPScrollView;

class SPScrollViewEventsDelegate {
  public:
    virtual ~SPScrollViewEventsDelegate() = default;
    virtual void scrollViewTouchBegan(SPScrollView*, engine::Touch*) {}
    virtual void scrollViewTouchMoved(SPScrollView*, engine::Touch*) {}
    virtual void scrollViewTouchEnded(SPScrollView*, engine::Touch*) {}
    // A touch that ended without having moved.
    virtual void scrollViewTap(SPScrollView*, engine::Touch*) {}
};

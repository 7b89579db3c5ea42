#pragma once
// Observer of a scroll view's container: told every position the container is moved to.

#include "engine/base/Types.h"

class SPScrollView;

class SPScrollViewContainerDelegate {
  public:
    virtual ~SPScrollViewContainerDelegate() = default;
    virtual void scrollViewContainerMoved(SPScrollView*, const engine::Vec2&) {}
};

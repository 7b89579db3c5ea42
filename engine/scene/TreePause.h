#pragma once
// Holds a subtree still, as an activity in front of the game or a modal pop-up would: pauses the
// callbacks, actions and listeners of every running node under a root that is not paused
// already, and resumes exactly those when released (or destroyed). Pauses taken by others stay.
// Nodes added under the root meanwhile are not held.

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Node;

class TreePause {
  public:
    TreePause() = default;
    ~TreePause();
    TreePause(const TreePause&) = delete;
    TreePause& operator=(const TreePause&) = delete;

    // May be called for several roots; each node is held once.
    void hold(Node& root);
    // Resumes the held nodes that are still in a running scene; the others resume when they
    // enter one again.
    void release();
    bool isHolding() const { return !held_.empty(); }

  private:
    std::vector<RefPtr<Node>> held_;
};

}  // namespace engine

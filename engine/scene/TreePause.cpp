/*
 * Pauses a subtree node by node and keeps references to the nodes it paused itself, so that
 * release resumes those alone.
 */
#include "engine/scene/TreePause.h"

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace engine {

TreePause::~TreePause() {
    release();
}

void TreePause::hold(Node& root) {
    Director* director = Director::getInstanceIfAlive();
    if (!director || !root.isRunning()) return;
    if (!director->getScheduler().isTargetPaused(&root)) {
        root.pause();
        held_.emplace_back(&root);
    }
    // Children are visited even when the root was already paused by someone else.
    for (const auto& child : root.getChildren()) hold(*child);
}

void TreePause::release() {
    std::vector<RefPtr<Node>> held;
    held.swap(held_);
    if (!Director::getInstanceIfAlive()) return;
    for (const auto& node : held)
        if (node->isRunning()) node->resume();
}

}  // namespace engine

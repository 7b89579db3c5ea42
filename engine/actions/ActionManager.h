#pragma once
// Holds the running actions of every node and steps them once per frame. Targets are stepped
// in the order they first received an action, their actions in the order they were run.
// The manager retains targets and actions while actions run, so a running action never
// outlives its node; actions added during a step start stepping on the next frame.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class ActionManager {
  public:
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    // dt is already scaled by the scheduler's time scale.
    void update(float dt);
    // Action steps taken so far on targets that could be seen (before or after the step); a
    // frame that took none changed nothing on screen through here.
    uint64_t getStepCount() const { return stepCount_; }

  private:
    struct Slot {
        RefPtr<Action> action;
        bool fresh;  // added during the current update
    };
    struct TargetEntry {
        RefPtr<Node> target;
        std::vector<Slot> slots;  // a null action marks a removed slot
        bool paused = false;
    };

    TargetEntry* entryFor(const Node* target);
    const TargetEntry* entryFor(const Node* target) const;
    void removeSlot(TargetEntry& entry, size_t index);
    void compact();

    std::vector<TargetEntry> targets_;
    std::unordered_map<const Node*, size_t> index_;
    uint64_t stepCount_ = 0;
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace engine

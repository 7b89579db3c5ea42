/*
 * Steps the actions of each target that is not paused and drops those that are done, while letting
 * actions add or remove others in the middle of a step. Removal only empties a slot and sets
 * dirty_. compact() then erases empty slots and releases targets left with none, at once outside
 * an update and at the end of one otherwise. index_ maps a node to its position in targets_, so it
 * must be rebuilt whenever entries move.
 */
#include "engine/actions/ActionManager.h"

#include <cassert>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

// The pointer goes into targets_ and is dead once an entry is added or compact() runs.
ActionManager::TargetEntry* ActionManager::entryFor(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &targets_[it->second];
}

const ActionManager::TargetEntry* ActionManager::entryFor(const Node* target) const {
    return const_cast<ActionManager*>(this)->entryFor(target);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    // An action holds one target's start values; running it twice needs a clone.
    assert(!action->getTarget() && "the action is running already; run a clone");
    TargetEntry* entry = entryFor(target);
    if (!entry) {
        index_[target] = targets_.size();
        // paused counts only for a new target; one that already has an entry keeps its present
        // state.
        targets_.push_back(TargetEntry{RefPtr<Node>(target), {}, paused});
        entry = &targets_.back();
    }
    // During an update the slot is marked fresh, so the loop in progress passes over it.
    entry->slots.push_back(Slot{RefPtr<Action>(action), updating_});
    action->startWithTarget(target);
}

// Moving the action out empties the slot, and the local reference keeps the action alive through
// stop(). compact() may replace the entry, so callers must not touch it afterwards.
void ActionManager::removeSlot(TargetEntry& entry, size_t index) {
    RefPtr<Action> action = std::move(entry.slots[index].action);
    if (!action) return;
    dirty_ = true;
    action->stop();
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    // Searches by the original target, because setTarget() can point the action at another node
    // while it stays filed under the first.
    TargetEntry* entry = entryFor(action->getOriginalTarget());
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action.get() == action) {
            removeSlot(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    // Collect first: stop() of one action may not touch the list we walk.
    std::vector<RefPtr<Action>> removed;
    for (auto& slot : entry->slots)
        if (slot.action) removed.push_back(std::move(slot.action));
    dirty_ = true;
    for (auto& action : removed) action->stop();
    if (!updating_) compact();
}

// Removes only the first match, in the order the actions were run.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action && entry->slots[i].action->getTag() == tag) {
            removeSlot(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    TargetEntry* entry = entryFor(target);
    if (!entry) return;
    std::vector<RefPtr<Action>> removed;
    for (auto& slot : entry->slots)
        if (slot.action && slot.action->getTag() == tag) removed.push_back(std::move(slot.action));
    dirty_ = true;
    for (auto& action : removed) action->stop();
    if (!updating_) compact();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> removed;
    for (auto& entry : targets_)
        for (auto& slot : entry.slots)
            if (slot.action) removed.push_back(std::move(slot.action));
    dirty_ = true;
    for (auto& action : removed) action->stop();
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetEntry* entry = entryFor(target);
    if (!entry) return nullptr;
    // Emptied slots linger until compact(), so each search has to skip them.
    for (const auto& slot : entry->slots)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = entryFor(target);
    if (!entry) return 0;
    size_t n = 0;
    for (const auto& slot : entry->slots)
        if (slot.action) ++n;
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (TargetEntry* entry = entryFor(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Index loops: actions may add targets (reallocating targets_) or slots while we step.
    for (size_t t = 0; t < targets_.size(); ++t) {
        // Read once per target: a pause set by one of its own actions takes hold on the next
        // frame.
        if (targets_[t].paused) continue;
        for (size_t s = 0; s < targets_[t].slots.size(); ++s) {
            Slot& slot = targets_[t].slots[s];
            if (!slot.action || slot.fresh) continue;
            RefPtr<Action> action = slot.action;  // keep alive through step()
            RefPtr<Node> target = targets_[t].target;
            const bool shownBefore = target->mayShowChanges();
            action->step(dt);
            // Looking both before and after counts an action that hides a visible node as well as
            // one that reveals a hidden node.
            if (shownBefore || target->mayShowChanges()) ++stepCount_;
            // The slot is fetched again since step() may have moved the vectors. Its index still
            // holds, because removal during an update only empties slots. If the action was
            // removed in its own step, the comparison fails and stop() is not called twice.
            Slot& after = targets_[t].slots[s];
            if (after.action == action && action->isDone()) {
                after.action.reset();
                dirty_ = true;
                action->stop();
            }
        }
    }
    // Paused targets are included, so an action added to one can step as soon as it resumes.
    for (auto& entry : targets_)
        for (auto& slot : entry.slots) slot.fresh = false;
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Moving the entries out first: releasing a target may destroy a node whose destructor
    // calls back into this manager.
    std::vector<TargetEntry> old;
    // If A has only an empty slot and B a live action, A goes to released, and B moves from
    // position 1 to 0 with index_ following.
    old.swap(targets_);
    index_.clear();
    std::vector<RefPtr<Node>> released;
    for (auto& entry : old) {
        std::erase_if(entry.slots, [](const Slot& s) { return !s.action; });
        if (entry.slots.empty()) {
            released.push_back(std::move(entry.target));
        } else {
            index_[entry.target.get()] = targets_.size();
            targets_.push_back(std::move(entry));
        }
    }
    // Nodes may be destroyed here, when targets_ and index_ are whole again and calls back into
    // the manager find a consistent state.
    released.clear();
}

}  // namespace engine

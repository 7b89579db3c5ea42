/*
 * Routes touches, keys and wheel turns to registered listeners in priority order. A touch has a
 * life of its own: its start is offered to the listeners front to back, those that accept become
 * its claimers, and its moves and its end or cancellation go to these claimers alone. Keys and
 * scrolls have no claimers, so each event asks the listeners afresh until one stops it. Listeners
 * attached to a node are ranked by where the running scene draws that node, the others by a fixed
 * number. Each dispatch also raises a counter that the Director reads to tell whether a frame may
 * look different.
 */
#include "engine/runtime/EventDispatcher.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// Every dispatch walks a snapshot of retained listeners and checks isRegistered() before each
// call, so callbacks may add or remove listeners (their own included) freely: additions are
// asked from the next event on, removals take effect at once.
struct EventDispatcher::Impl {
    // The reference held here keeps a listener alive for as long as it is registered, even if its
    // creator lets go of it.
    struct Entry {
        RefPtr<EventListener> listener;
        uint64_t order;  // registration order, the tie-breaker among equal priorities
    };
    using TouchListener = EventListenerTouchOneByOne;
    using Claimers = std::vector<RefPtr<TouchListener>>;

    // Entries are appended and erased without reordering, so each list stays in registration
    // order. Listeners sharing a node, and the scene's key listeners, rely on this because they
    // are not sorted again.
    std::vector<Entry> touchListeners;
    std::vector<Entry> keyListeners;
    std::vector<Entry> mouseListeners;
    // Listeners that claimed each active touch, in the order they were asked.
    std::unordered_map<int, Claimers> claims;
    // std::map: the Touch handed to callbacks keeps its address while other touches come and go.
    std::map<int, Touch> touches;
    // Nodes paused now; a listener registered for one of them starts paused.
    std::unordered_set<const Node*> pausedTargets;
    uint64_t nextOrder = 0;

    void add(EventListener* listener, Node* node, int priority);
    void unregister(EventListener* listener);
    std::vector<RefPtr<TouchListener>> touchOrder() { return frontToBack<TouchListener>(touchListeners); }
    template <class T>
    std::vector<RefPtr<T>> frontToBack(const std::vector<Entry>& entries);
    void dispatchToClaimers(int id, const Vec2& location, bool finishing,
                            std::function<void(Touch*, Event*)> TouchListener::*callback);

    // Asked both when a snapshot is built and again just before each call, since a callback in
    // between can change any of the three answers.
    static bool canReceive(const EventListener& l) {
        return l.isRegistered() && l.isEnabled() && !l.isPaused();
    }
};

void EventDispatcher::Impl::add(EventListener* listener, Node* node, int priority) {
    assert(listener && "adding no listener");
    assert(!(listener && listener->isRegistered()) && "the listener is registered already");
    // Repeats the asserts' conditions for builds where assert is compiled out: a null or already
    // registered listener is then ignored, which also prevents a second entry for the same
    // listener.
    if (!listener || listener->isRegistered()) return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(priority);
    listener->setPaused(node && pausedTargets.contains(node));
    listener->setRegistered(true);
    Entry entry{RefPtr<EventListener>(listener), nextOrder++};
    // The dynamic type picks the list, which is what makes the later static_casts to the touch and
    // mouse types valid. Anything that is neither lands in the key list, where dispatchKey() skips
    // what is not a keyboard listener.
    if (dynamic_cast<TouchListener*>(listener)) {
        touchListeners.push_back(std::move(entry));
    } else if (dynamic_cast<EventListenerMouse*>(listener)) {
        mouseListeners.push_back(std::move(entry));
    } else {
        keyListeners.push_back(std::move(entry));
    }
}

// Clears the listener's own state and its claims but leaves the lists to the caller. Dropping the
// registered flag is what makes a dispatch already under way pass over it.
void EventDispatcher::Impl::unregister(EventListener* listener) {
    listener->setRegistered(false);
    listener->setAssociatedNode(nullptr);
    // A claimer that goes receives nothing more of its touches.
    for (auto& [id, claimers] : claims)
        std::erase_if(claimers, [&](const auto& c) { return c.get() == listener; });
}

// Fixed priorities up to 0, then scene-graph listeners front-most first, then positive ones.
template <class T>
std::vector<RefPtr<T>> EventDispatcher::Impl::frontToBack(const std::vector<Entry>& entries) {
    // These point into the list itself, so they hold only while it is unchanged. They are turned
    // into retained references before returning, ahead of any listener callback.
    std::vector<const Entry*> before, after;
    std::unordered_map<const Node*, std::vector<const Entry*>> byNode;
    for (const auto& e : entries) {
        if (!canReceive(*e.listener)) continue;
        if (Node* node = e.listener->getAssociatedNode()) {
            byNode[node].push_back(&e);
        } else if (e.listener->getFixedPriority() <= 0) {
            before.push_back(&e);
        } else {
            after.push_back(&e);
        }
    }
    auto byPriority = [](const Entry* a, const Entry* b) {
        int pa = a->listener->getFixedPriority(), pb = b->listener->getFixedPriority();
        // std::sort does not keep equal elements in place, so the registration number decides
        // ties: priorities 0 (order 7), -5 (order 9) and 0 (order 2) come out as order 9, 2, 7.
        return pa != pb ? pa < pb : a->order < b->order;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    // The draw walk skips hidden subtrees, so listeners under an invisible ancestor drop out
    // here, as do those of nodes outside the running scene.
    std::vector<Node*> drawOrder;
    Director* director = Director::getInstanceIfAlive();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    // Without a running scene, listeners attached to nodes are left out and only the fixed
    // priorities remain. The tree walk is also spared when no listener has a node.
    if (scene && !byNode.empty()) {
        scene->walkDrawOrder([&](Node* node) {
            if (byNode.contains(node)) drawOrder.push_back(node);
        });
    }

    std::vector<RefPtr<T>> order;
    auto push = [&](const Entry* e) { order.emplace_back(static_cast<T*>(e->listener.get())); };
    for (const Entry* e : before) push(e);
    // Nodes were collected in the order they are drawn, back to front, so walking them in reverse
    // asks the one on top first.
    for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
        if (!(*it)->isRunning()) continue;
        for (const Entry* e : byNode[*it]) push(e);
    }
    for (const Entry* e : after) push(e);
    return order;
}

void EventDispatcher::Impl::dispatchToClaimers(int id, const Vec2& location, bool finishing,
                                               std::function<void(Touch*, Event*)> TouchListener::*callback) {
    auto touchIt = touches.find(id);
    if (touchIt == touches.end()) return;  // a touch that began while dispatching was off
    Touch& touch = touchIt->second;
    touch.setTouchInfo(id, location, false);
    Claimers claimers;
    // Copied, because a callback that removes a listener makes unregister() erase from the stored
    // claimers while this loop is running.
    if (auto it = claims.find(id); it != claims.end()) claimers = it->second;
    Event event;
    for (auto& listener : claimers) {
        if (!canReceive(*listener)) continue;
        auto& fn = (*listener).*callback;
        if (fn) fn(&touch, &event);
        if (event.isStopped()) break;
    }
    // Forgotten only after the loop, so the Touch is still there for the callbacks of its own end
    // or cancellation.
    if (finishing) {
        claims.erase(id);
        touches.erase(id);
    }
}

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    // Listeners can outlive the dispatcher through references held elsewhere, so they are marked
    // unregistered and lose their node pointer here.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    assert(node && "a scene-graph listener needs a node");
    if (!node) return;
    // The 0 plays no part in the order: a listener with a node is ranked by its node before its
    // fixed priority is looked at.
    impl_->add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    impl_->add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    RefPtr<EventListener> keep(listener);  // the lists may hold the last reference
    impl_->unregister(listener);
    for (auto* list : {&impl_->touchListeners, &impl_->keyListeners, &impl_->mouseListeners})
        std::erase_if(*list, [&](const Impl::Entry& e) { return e.listener.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(const Node* target) {
    if (!target) return;
    // The set holds plain addresses, so an entry left behind would make listeners of a later node
    // at the same address start paused.
    impl_->pausedTargets.erase(target);
    std::vector<RefPtr<EventListener>> removed;
    for (auto* list : {&impl_->touchListeners, &impl_->keyListeners, &impl_->mouseListeners}) {
        for (auto& e : *list)
            if (e.listener->getAssociatedNode() == target) removed.push_back(e.listener);
    }
    // Removal runs on a separate list, since removeEventListener() erases from the very lists
    // searched above.
    for (auto& listener : removed) removeEventListener(listener);
}

void EventDispatcher::pauseEventListenersForTarget(const Node* target, bool paused) {
    if (!target) return;
    if (paused) {
        // Remembered as well as applied below, because add() consults the set for listeners that
        // arrive later. Only the target's own listeners are affected, not those of its children.
        impl_->pausedTargets.insert(target);
    } else {
        impl_->pausedTargets.erase(target);
    }
    for (auto* list : {&impl_->touchListeners, &impl_->keyListeners, &impl_->mouseListeners}) {
        for (auto& e : *list)
            if (e.listener->getAssociatedNode() == target) e.listener->setPaused(paused);
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Holds the references until the function returns, so listeners released for the last time are
    // destroyed after the lists, claims and touches have been emptied.
    std::vector<Impl::Entry> all;
    all.swap(impl_->touchListeners);
    for (auto& e : impl_->keyListeners) all.push_back(std::move(e));
    impl_->keyListeners.clear();
    for (auto& e : impl_->mouseListeners) all.push_back(std::move(e));
    impl_->mouseListeners.clear();
    for (auto& e : all) {
        e.listener->setRegistered(false);
        e.listener->setAssociatedNode(nullptr);
    }
    impl_->claims.clear();
    impl_->touches.clear();
    impl_->pausedTargets.clear();
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // The input hook and the counter come before the dispatch check, so a touch that is dropped is
    // still reported and still counts as a reason to draw.
    if (onTouchInput) onTouchInput(TouchInput::Began, id, location);
    ++dispatchCount_;
    Director* director = Director::getInstanceIfAlive();
    if (director && !director->isTouchDispatchEnabled()) return;
    // A finger that went down again without an end (its end came while dispatching was off)
    // starts afresh; its old claimers are forgotten rather than handed a stale end.
    impl_->claims.erase(id);
    // Stored before the listeners are asked, so the address given to onTouchBegan is the one later
    // moves and the end will pass.
    Touch& touch = impl_->touches[id];
    touch.setTouchInfo(id, location, true);

    auto order = impl_->touchOrder();
    Event event;
    Impl::Claimers claimers;
    for (auto& listener : order) {
        // Re-checked: an earlier callback may have removed, disabled or paused this one.
        if (!Impl::canReceive(*listener)) continue;
        // A missing callback counts as a refusal. A listener that refuses but stops the event ends
        // the search without becoming a claimer.
        if (!listener->onTouchBegan || !listener->onTouchBegan(&touch, &event)) {
            if (event.isStopped()) break;
            continue;
        }
        if (!listener->isRegistered()) continue;  // it removed itself while claiming
        claimers.push_back(listener);
        // Take three accepting listeners: priority -1, a node's listener that swallows, and
        // priority 5. The first two claim the touch and the third is not asked.
        if (listener->isSwallowTouches() || event.isStopped()) break;
    }
    // With no claimer the touch is dropped at once, and dispatchToClaimers() then finds no entry
    // for its moves and end and returns.
    if (claimers.empty()) {
        impl_->touches.erase(id);
    } else {
        impl_->claims[id] = std::move(claimers);
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    if (onTouchInput) onTouchInput(TouchInput::Moved, id, location);
    ++dispatchCount_;
    Director* director = Director::getInstanceIfAlive();
    if (director && !director->isTouchDispatchEnabled()) return;
    impl_->dispatchToClaimers(id, location, false, &EventListenerTouchOneByOne::onTouchMoved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    if (onTouchInput) onTouchInput(TouchInput::Ended, id, location);
    ++dispatchCount_;
    Director* director = Director::getInstanceIfAlive();
    if (director && !director->isTouchDispatchEnabled()) return;
    impl_->dispatchToClaimers(id, location, true, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    ++dispatchCount_;
    Director* director = Director::getInstanceIfAlive();
    if (director && !director->isTouchDispatchEnabled()) return;
    // Ends the touch just as a normal end does, forgetting it and its claims, but calls
    // onTouchCancelled so that a listener can tell the two apart. The input hook is not called for
    // it.
    impl_->dispatchToClaimers(id, location, true, &EventListenerTouchOneByOne::onTouchCancelled);
}

// Keys don't look at the touch-dispatch switch, so they still arrive while touches are being
// dropped.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (onKeyInput) onKeyInput(key, pressed);
    ++dispatchCount_;
    // Fixed priorities up to 0 first (what stands in front of the game: a host's overlay), then
    // the scene's listeners in registration order, then positive priorities.
    std::vector<const Impl::Entry*> before, scene, after;
    for (auto& e : impl_->keyListeners) {
        auto* keyboard = dynamic_cast<EventListenerKeyboard*>(e.listener.get());
        if (!keyboard) continue;
        if (Node* node = keyboard->getAssociatedNode()) {
            // Being in a running scene is enough here. There is no draw walk as there is for
            // touches, so a listener on a hidden node still gets keys.
            if (node->isRunning()) scene.push_back(&e);
        } else {
            (keyboard->getFixedPriority() <= 0 ? before : after).push_back(&e);
        }
    }
    auto byPriority = [](const Impl::Entry* a, const Impl::Entry* b) {
        int pa = a->listener->getFixedPriority(), pb = b->listener->getFixedPriority();
        return pa != pb ? pa < pb : a->order < b->order;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // Retained before the first callback, because the three lists above point into keyListeners,
    // and a listener added by a callback could move its entries.
    std::vector<RefPtr<EventListenerKeyboard>> order;
    for (const auto* list : {&before, &scene, &after})
        for (const Impl::Entry* e : *list)
            order.emplace_back(static_cast<EventListenerKeyboard*>(e->listener.get()));
    Event event;
    for (auto& listener : order) {
        if (!Impl::canReceive(*listener)) continue;
        auto& fn = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (fn) fn(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchMouseScroll(const MouseScroll& scroll) {
    if (onScrollInput) onScrollInput(scroll);
    ++dispatchCount_;
    Director* director = Director::getInstanceIfAlive();
    if (director && !director->isTouchDispatchEnabled()) return;
    Event event;
    // The loop keeps the returned snapshot alive to its end, so a callback can add or remove mouse
    // listeners while it runs. Nothing is claimed: the next wheel turn starts again at the front.
    for (auto& listener : impl_->frontToBack<EventListenerMouse>(impl_->mouseListeners)) {
        if (!Impl::canReceive(*listener)) continue;
        if (listener->onMouseScroll) listener->onMouseScroll(scroll, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine

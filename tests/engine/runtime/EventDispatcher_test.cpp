/*
 * Checks in which order input listeners are asked, who goes on receiving a touch, and when a
 * registration ends. The fixture starts the singleton Director with a Scene and builds listeners
 * whose callbacks append to one shared log. A test registers them by scene node or by fixed
 * number, feeds touches, keys or wheel scrolls straight into the dispatch calls, and compares the
 * log with the expected sequence. A node's listener is heard only while the node is in the running
 * scene, so tests attach their nodes before dispatching unless that very rule is being checked.
 */
#include "engine/runtime/EventDispatcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

// Listeners write what they receive into one log: "name:began", "name:moved" and so on.
class EventDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        // One step lets the director take up the scene before a test dispatches anything. The
        // scene replacement test steps once after replaceScene for the same reason.
        director->mainLoopStep();
    }
    void TearDown() override {
        // The fixture gives up its own reference first, so that it does not keep the scene alive
        // beyond the director.
        scene = nullptr;
        Director::destroyInstance();
    }

    EventDispatcher& dispatcher() { return director->getEventDispatcher(); }

    // Began is logged whatever the answer, and `claims` is that answer: true asks for the rest of
    // the touch. An entry for moved, ended or cancelled therefore proves that the listener was
    // accepted as a claimer.
    RefPtr<EventListenerTouchOneByOne> recorder(const std::string& name, bool claims, bool swallows) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        // The name is captured by value because the callback runs long after the caller's string,
        // often a temporary, is gone.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        return l;
    }

    // A node in `parent` with a recording listener at scene-graph priority.
    Node* listening(Node* parent, const std::string& name, int z = 0, bool claims = false,
                    bool swallows = true) {
        // The tree holds the node once it is added, so the raw pointer returned here is good only
        // while the node stays there. A test that takes the node out and needs it again must hold
        // a RefPtr of its own.
        auto node = Node::create();
        parent->addChild(node, z);
        dispatcher().addEventListenerWithSceneGraphPriority(recorder(name, claims, swallows), node);
        return node.get();
    }

    // One whole touch: it begins at `at`, moves by (1, 1) and ends at the moved point. Successive
    // taps reuse id 0, so a claim left over from an earlier touch would show in the log.
    void tap(Vec2 at = {10, 10}, int id = 0) {
        dispatcher().dispatchTouchBegan(id, at);
        dispatcher().dispatchTouchMoved(id, at + Vec2(1, 1));
        dispatcher().dispatchTouchEnded(id, at + Vec2(1, 1));
    }

    using Log = std::vector<std::string>;
    Director* director = nullptr;
    RefPtr<Scene> scene;
    Log log;
};

// The expected log is the draw order read backwards. b leads with z 1; c and a share z 0, and c
// was added later, so it lies above a. Around a itself, the child at z 1 is asked before it and
// the child at z -1 after it. Nobody claims, so the round runs through all six.
TEST_F(EventDispatcherTest, FrontMostInDrawOrderIsAskedFirst) {
    // Draw order: back(-1), a, a.under(-1) before a, a.over(1) after a, b (z 1), c (z 0, later).
    listening(scene, "back", -1);
    Node* a = listening(scene, "a", 0);
    listening(a, "a.under", -1);
    listening(a, "a.over", 1);
    listening(scene, "b", 1);
    listening(scene, "c", 0);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"b:began", "c:began", "a.over:began", "a:began", "a.under:began", "back:began"}));
}

TEST_F(EventDispatcherTest, ReorderingChangesWhoIsAskedFirst) {
    Node* a = listening(scene, "a");
    listening(scene, "b");
    // As the later sibling at equal z, b would be asked first. The change comes after both
    // listeners are registered, so an order fixed at registration would fail here.
    a->setLocalZOrder(5);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"a:began", "b:began"}));
}

// The numbers are registered as 2, 0, -1, 1, so registration order cannot produce the expected
// log. Lower numbers are asked first, and the scene graph sits between 0 and 1: a fixed priority
// of 0 still comes before it.
TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    listening(scene, "graph");
    dispatcher().addEventListenerWithFixedPriority(recorder("plus2", false, false), 2);
    dispatcher().addEventListenerWithFixedPriority(recorder("zero", false, false), 0);
    dispatcher().addEventListenerWithFixedPriority(recorder("minus1", false, false), -1);
    dispatcher().addEventListenerWithFixedPriority(recorder("plus1", false, false), 1);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"minus1:began", "zero:began", "graph:began", "plus1:began", "plus2:began"}));
}

// One combination of answers from two listeners, one in front of the other, with the log a full
// tap must leave. There is no swallow flag for the back listener because nothing lies behind it.
struct ClaimCase {
    std::string name;
    bool frontClaims, frontSwallows, backClaims;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by the argument's type and prints the name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class TouchClaimTest : public EventDispatcherTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(TouchClaimTest, MovesAndEndsGoToClaimersOnly) {
    const ClaimCase& c = GetParam();
    auto back = Node::create();
    auto front = Node::create();
    scene->addChild(back);
    // Added second at the same z, front lies above back. It is asked first for that reason,
    // although its listener is registered last.
    scene->addChild(front);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("back", c.backClaims, true), back);
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("front", c.frontClaims, c.frontSwallows),
                                                        front);
    tap();
    EXPECT_EQ(log, c.expected);
}

// Swallowing matters only together with a claim. When front claims and swallows, back is not even
// asked. When front claims without swallowing, both may claim and each later event goes to both,
// front first. When front refuses, its swallow flag has no effect and back gets its chance. A
// listener that refuses appears once, with its began entry.
const ClaimCase kClaims[] = {
    {"SwallowingClaimerHidesTheTouch", true, true, true, {"front:began", "front:moved", "front:ended"}},
    {"NonSwallowingClaimerSharesIt",
     true,
     false,
     true,
     {"front:began", "back:began", "front:moved", "back:moved", "front:ended", "back:ended"}},
    {"RefusalPassesItOn", false, true, true, {"front:began", "back:began", "back:moved", "back:ended"}},
    {"NobodyClaims", false, true, false, {"front:began", "back:began"}},
    {"SharedButRefusedBehind",
     true,
     false,
     false,
     {"front:began", "back:began", "front:moved", "front:ended"}},
};

// The case name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Claims, TouchClaimTest, ::testing::ValuesIn(kClaims),
                         [](const auto& param) { return param.param.name; });

TEST_F(EventDispatcherTest, TouchCarriesIdAndLocations) {
    auto l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    l->onTouchBegan = [&](Touch* t, Event*) {
        EXPECT_EQ(t->getId(), 0);
        EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
        // Without this claim the moves would not be delivered and `seen` would stay empty.
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
        // The previous location is that of the last event, while the start stays at (10, 20)
        // throughout. The second move goes from (15, 18) to (16, 30), so its delta is (1, 12) and
        // not the distance from the start.
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
        seen.push_back(t->getDelta());
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher().dispatchTouchBegan(0, {10, 20});
    dispatcher().dispatchTouchMoved(0, {15, 18});
    dispatcher().dispatchTouchMoved(0, {16, 30});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {15, 18}, {5, -2}, {15, 18}, {16, 30}, {1, 12}}));
}

// The two touches overlap in time. Touch 0 lands at x 10 and left takes it; touch 1 lands at x 90,
// left refuses, and right takes it. Moves and ends then follow the id, so right hears its move
// while left still holds the other finger.
TEST_F(EventDispatcherTest, EachFingerHasItsOwnClaimer) {
    auto left = recorder("left", true, true);
    auto right = recorder("right", true, true);
    // Replaces the recorder's handler so that the answer depends on where the finger lands, split
    // at x 50. The moved and ended handlers stay as recorder made them, which is why those entries
    // carry no id.
    left->onTouchBegan = [this](Touch* t, Event*) {
        log.push_back("left:began" + std::to_string(t->getId()));
        return t->getLocation().x < 50;
    };
    right->onTouchBegan = [this](Touch* t, Event*) {
        log.push_back("right:began" + std::to_string(t->getId()));
        return t->getLocation().x >= 50;
    };
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    dispatcher().addEventListenerWithSceneGraphPriority(left, b);  // front
    dispatcher().addEventListenerWithSceneGraphPriority(right, a);
    dispatcher().dispatchTouchBegan(0, {10, 0});
    dispatcher().dispatchTouchBegan(1, {90, 0});
    dispatcher().dispatchTouchMoved(1, {91, 0});
    dispatcher().dispatchTouchEnded(0, {10, 0});
    dispatcher().dispatchTouchEnded(1, {91, 0});
    EXPECT_EQ(
        log, (Log{"left:began0", "left:began1", "right:began1", "right:moved", "left:ended", "right:ended"}));
}

// b lies in front and is asked first, but it refused, so the cancel passes it by. A cancel also
// ends the claim: the move that follows with the same id finds no one to go to.
TEST_F(EventDispatcherTest, CancelledGoesToTheClaimer) {
    listening(scene, "a", 0, true);
    listening(scene, "b", 0, false);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    dispatcher().dispatchTouchCancelled(0, {1, 1});
    dispatcher().dispatchTouchMoved(0, {2, 2});  // the touch is over
    EXPECT_EQ(log, (Log{"b:began", "a:began", "a:cancelled"}));
}

// Five listeners are left out of the first round. Hiding the parent silences its child too,
// although the child's own visible flag is untouched. The two that would claim and swallow,
// "outside" and "off", would also cut the round short if they were asked.
TEST_F(EventDispatcherTest, SkipsHiddenPausedAndOutsideNodes) {
    Node* hiddenParent = listening(scene, "hiddenParent");
    listening(hiddenParent, "childOfHidden");
    hiddenParent->setVisible(false);
    Node* paused = listening(scene, "paused");
    paused->pause();
    auto outside = Node::create();  // never added to the scene
    dispatcher().addEventListenerWithSceneGraphPriority(recorder("outside", true, true), outside);
    listening(scene, "plain");
    listening(scene, "visible");
    auto off = recorder("off", true, true);
    off->setEnabled(false);
    dispatcher().addEventListenerWithSceneGraphPriority(off, scene);

    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"visible:began", "plain:began"}));

    log.clear();
    hiddenParent->setVisible(true);
    paused->resume();
    // A new id is used because touch 0 was never ended. The siblings all have z 0, so the last
    // added is asked first, and the child comes just before its parent because it is drawn over
    // it. "outside" and "off" stay silent, as nothing has changed for them.
    dispatcher().dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"visible:began", "plain:began", "paused:began", "childOfHidden:began",
                        "hiddenParent:began"}));
}

// Removal with clean-up ends the registration for good. The test still holds both the node and the
// listener, yet putting the node back does not revive the pair.
TEST_F(EventDispatcherTest, ListenersGoWithTheirNode) {
    auto l = recorder("gone", true, true);
    auto node = Node::create();
    scene->addChild(node);
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    EXPECT_TRUE(l->isRegistered());
    node->removeFromParent();  // with clean-up
    EXPECT_FALSE(l->isRegistered());
    scene->addChild(node);
    tap();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatcherTest, ListenersGoWhenTheNodeIsDestroyed) {
    auto l = recorder("gone", true, true);
    {
        auto node = Node::create();
        // The registration must not keep the node alive, or the end of this block would not
        // destroy it. The listener outlives the node, so its link back has to be cleared;
        // otherwise it would dangle.
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    }
    EXPECT_FALSE(l->isRegistered());
    EXPECT_EQ(l->getAssociatedNode(), nullptr);
}

TEST_F(EventDispatcherTest, RemovalWithoutCleanupPausesUntilTheNodeReturns) {
    Node* node = listening(scene, "n", 0, true);
    // The parent's reference goes with the removal. This one keeps the node alive until it is
    // added again.
    RefPtr<Node> keep = node;
    // Without clean-up the listener stays registered but is not asked while its node is outside
    // the scene. The first tap therefore leaves no trace, and the second is received in full.
    node->removeFromParentAndCleanup(false);
    tap();
    EXPECT_TRUE(log.empty());
    scene->addChild(node);
    tap();
    EXPECT_EQ(log, (Log{"n:began", "n:moved", "n:ended"}));
}

// A claim does not outlive the registration. The listener is still alive through `l` and had
// claimed touch 0, yet neither the move nor the end may reach it.
TEST_F(EventDispatcherTest, ARemovedClaimerGetsNothingMore) {
    auto l = recorder("a", true, true);
    dispatcher().addEventListenerWithSceneGraphPriority(l, scene);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    dispatcher().removeEventListener(l);
    dispatcher().dispatchTouchMoved(0, {2, 2});
    dispatcher().dispatchTouchEnded(0, {2, 2});
    EXPECT_EQ(log, (Log{"a:began"}));
}

TEST_F(EventDispatcherTest, AClaimerRemovedWithItsNodeMidTouchGetsNoEnd) {
    Node* node = listening(scene, "a", 0, true);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    // The removal cleans up the node and so unregisters the claimer in the middle of its touch.
    // The test has only a raw pointer, which must not be used after this line.
    node->removeFromParent();
    dispatcher().dispatchTouchEnded(0, {1, 1});
    EXPECT_EQ(log, (Log{"a:began"}));
}

// At priority 10 the new listener would come up later in the very round that registers it. A round
// keeps to the listeners it started with, so "late" is first asked for touch 1.
TEST_F(EventDispatcherTest, ListenersAddedDuringATouchWaitForTheNext) {
    auto late = recorder("late", false, false);
    auto first = recorder("first", false, false);
    first->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("first:began");
        // The handler runs again for the second touch; the check keeps it from registering the
        // same listener twice.
        if (!late->isRegistered()) dispatcher().addEventListenerWithFixedPriority(late, 10);
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(first, 0);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"first:began"}));
    dispatcher().dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"first:began", "first:began", "late:began"}));
}

// Removal takes effect at once, even during a round: second is still due for touch 0 but must be
// skipped. The locals `first` and `second` keep both listeners alive while the handler runs.
TEST_F(EventDispatcherTest, AListenerMayRemoveItselfAndOthersWhileBeingAsked) {
    auto second = recorder("second", false, false);
    auto first = recorder("first", false, false);
    first->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("first:began");
        dispatcher().removeEventListener(first);
        dispatcher().removeEventListener(second);
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(first, -1);
    dispatcher().addEventListenerWithFixedPriority(second, 1);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    dispatcher().dispatchTouchBegan(1, {1, 1});
    EXPECT_EQ(log, (Log{"first:began"}));
}

TEST_F(EventDispatcherTest, ABeganHandlerMayRemoveItsOwnNode) {
    auto node = Node::create();
    scene->addChild(node);
    // This reference keeps the running handler alive while its node is destroyed from inside it.
    auto l = recorder("n", true, true);
    l->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("n:began");
        node->removeFromParent();
        node = nullptr;  // the last reference: the node is destroyed inside the handler
        // The answer no longer counts, because the listener went with its node. Although it says
        // it claims and swallows, the touch passes on to "behind", which then receives the move
        // and the end.
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    listening(scene, "behind", -1, true);
    tap();
    EXPECT_EQ(log, (Log{"n:began", "behind:began", "behind:moved", "behind:ended"}));
}

// The stopper refuses the touch, so it is not swallowing that keeps the scene from being asked but
// the stop set on the event. Priority -5 puts it ahead of the graph.
TEST_F(EventDispatcherTest, StopPropagationEndsTheRound) {
    auto stopper = recorder("stopper", false, false);
    stopper->onTouchBegan = [&](Touch*, Event* e) {
        log.push_back("stopper:began");
        e->stopPropagation();
        return false;
    };
    dispatcher().addEventListenerWithFixedPriority(stopper, -5);
    listening(scene, "graph");
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"stopper:began"}));
}

// The whole tap is dropped, not held back: switching dispatch on again delivers nothing late, and
// the next tap with the same id runs normally.
TEST_F(EventDispatcherTest, NothingArrivesWhileTouchDispatchIsOff) {
    listening(scene, "a", 0, true);
    director->setTouchDispatchEnabled(false);
    tap();
    EXPECT_TRUE(log.empty());
    director->setTouchDispatchEnabled(true);
    tap();
    EXPECT_EQ(log, (Log{"a:began", "a:moved", "a:ended"}));
}

// The claim on id 0 never sees its end, yet it must be gone when the id is used again. The
// expected log has two began entries but one moved and one ended; a leftover claim could deliver
// those twice.
TEST_F(EventDispatcherTest, AnEndLostWhileOffDoesNotReachTheNextTouch) {
    listening(scene, "a", 0, true);
    dispatcher().dispatchTouchBegan(0, {1, 1});
    director->setTouchDispatchEnabled(false);
    dispatcher().dispatchTouchEnded(0, {1, 1});
    director->setTouchDispatchEnabled(true);
    tap();
    EXPECT_EQ(log, (Log{"a:began", "a:began", "a:moved", "a:ended"}));
}

TEST_F(EventDispatcherTest, ListenersOfAReplacedSceneGo) {
    listening(scene, "old", 0, true);
    auto next = Scene::create();
    listening(next, "new", 0, true);
    director->replaceScene(next);
    // The switch happens in this step. The fixture still holds the old scene, so it is leaving the
    // stage, not destruction, that silences "old". The listener of the new scene was registered
    // before that scene ran and is heard from here on.
    director->mainLoopStep();
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"new:began"}));
}

TEST_F(EventDispatcherTest, KeyboardListenerGetsBackOnRelease) {
    auto keys = EventListenerKeyboard::create();
    // The flag is true for a press and false for a release. The release of Space arrives without
    // any press before it, so the dispatcher does not insist on pairs.
    std::vector<std::pair<KeyCode, bool>> got;
    keys->onKeyPressed = [&](KeyCode k, Event*) { got.emplace_back(k, true); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { got.emplace_back(k, false); };
    dispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
    dispatcher().dispatchKey(KeyCode::Back, true);
    dispatcher().dispatchKey(KeyCode::Back, false);
    director->setTouchDispatchEnabled(false);  // keys do not depend on touch dispatching
    dispatcher().dispatchKey(KeyCode::Space, false);
    EXPECT_EQ(got, (std::vector<std::pair<KeyCode, bool>>{
                       {KeyCode::Back, true}, {KeyCode::Back, false}, {KeyCode::Space, false}}));
}

// A registration on a node outside the scene is accepted but stays silent, so the first release is
// not counted. The same key counts once the node is added, and removal with clean-up ends the
// registration.
TEST_F(EventDispatcherTest, KeyboardListenerGoesWithItsNodeAndSkipsItWhileOutside) {
    auto keys = EventListenerKeyboard::create();
    int released = 0;
    keys->onKeyReleased = [&](KeyCode, Event*) { ++released; };
    auto node = Node::create();
    dispatcher().addEventListenerWithSceneGraphPriority(keys, node);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(released, 0);
    scene->addChild(node);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(released, 1);
    node->removeFromParent();
    EXPECT_FALSE(keys->isRegistered());
}

// What stands in front of the game (a fixed priority up to 0) hears a key first, whenever it
// registered, and may keep it from the scene; positive priorities come after the scene.
TEST_F(EventDispatcherTest, KeysGoToFixedPrioritiesFirstThenTheSceneThenThePositiveOnes) {
    auto keys = [this](const std::string& name, bool stops) {
        auto l = EventListenerKeyboard::create();
        l->onKeyReleased = [this, name, stops](KeyCode, Event* e) {
            log.push_back(name);
            if (stops) e->stopPropagation();
        };
        return l;
    };
    auto sceneKeys = keys("scene", false);
    auto late = keys("after", false);
    auto front = keys("front", false);
    auto frontmost = keys("frontmost", false);
    // These four calls run in exactly the reverse of the expected order, so only the priorities
    // can explain the result.
    dispatcher().addEventListenerWithFixedPriority(late, 5);
    dispatcher().addEventListenerWithSceneGraphPriority(sceneKeys, scene);
    dispatcher().addEventListenerWithFixedPriority(front, 0);
    dispatcher().addEventListenerWithFixedPriority(frontmost, -10);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (Log{"frontmost", "front", "scene", "after"}));

    log.clear();
    auto guard = keys("guard", true);
    // At -20 the guard comes before the four listeners that are still registered, and its stop
    // keeps the key from all of them.
    dispatcher().addEventListenerWithFixedPriority(guard, -20);
    dispatcher().dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(log, (Log{"guard"}));
}

TEST_F(EventDispatcherTest, WheelScrollsGoFrontMostFirstUntilOneStopsThem) {
    auto wheel = [this](Node* node, const std::string& name, bool stops) {
        auto l = EventListenerMouse::create();
        l->onMouseScroll = [this, name, stops](const MouseScroll& s, Event* e) {
            // The amount goes into the log as a whole number, so an entry such as "front:-2" also
            // shows that the delta arrived with its sign.
            log.push_back(name + ":" + std::to_string(static_cast<int>(s.delta.y)));
            if (stops) e->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
    };
    auto node = [this](int z) {
        auto n = Node::create();
        scene->addChild(n, z);
        return n.get();
    };
    Node* back = node(0);
    Node* middle = node(1);
    Node* front = node(2);
    Node* hidden = node(3);
    // Nobody claims a scroll; the round goes from front to back until a listener stops it. The
    // hidden node has the highest z and a stopping listener, so if it were asked, the others would
    // hear nothing.
    wheel(back, "back", false);
    wheel(middle, "middle", true);
    wheel(front, "front", false);
    wheel(hidden, "hidden", true);
    hidden->setVisible(false);

    dispatcher().dispatchMouseScroll({{1, 1}, {0, -2}});
    EXPECT_EQ(log, (Log{"front:-2", "middle:-2"}));

    log.clear();
    middle->removeFromParent();  // its listener goes with it
    dispatcher().dispatchMouseScroll({{1, 1}, {0, 3}});
    EXPECT_EQ(log, (Log{"front:3", "back:3"}));

    log.clear();
    // Unlike keys, the wheel falls silent together with touches.
    director->setTouchDispatchEnabled(false);
    dispatcher().dispatchMouseScroll({{1, 1}, {0, 3}});
    EXPECT_TRUE(log.empty());
    director->setTouchDispatchEnabled(true);
}

TEST_F(EventDispatcherTest, AListenerCannotBeRegisteredTwiceAtOnce) {
    auto l = recorder("a", false, false);
    dispatcher().addEventListenerWithFixedPriority(l, 0);
#ifdef NDEBUG
    // NDEBUG is the macro that turns assert off, and the double registration is tried only in such
    // builds. The listener keeps its one place, so a touch reaches it once and not twice.
    dispatcher().addEventListenerWithFixedPriority(l, 1);  // ignored
    dispatcher().dispatchTouchBegan(0, {1, 1});
    EXPECT_EQ(log, (Log{"a:began"}));
#endif
    dispatcher().removeEventListener(l);
    dispatcher().addEventListenerWithFixedPriority(l, 0);  // fine once removed
    EXPECT_TRUE(l->isRegistered());
}

}  // namespace
}  // namespace engine::test

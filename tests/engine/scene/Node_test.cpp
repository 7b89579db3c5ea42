/*
 * Checks scene nodes through their public calls: transforms and bounding boxes, draw order, child
 * lookup, ownership, and what happens to actions and callbacks when a node leaves the scene or
 * pauses. The box cases are a table of geometries applied to a node without a parent, while most
 * other tests share a fixture that keeps a director and a running scene. Tests that count ticks
 * drive time by hand with mainLoopStep, where one step counts as 1/60 s, so a move of 60 units
 * over 1 s advances one unit a step.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

void expectNear(Vec2 got, Vec2 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

void expectNear(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.getMinX(), want.getMinX(), tol);
    EXPECT_NEAR(got.getMinY(), want.getMinY(), tol);
    EXPECT_NEAR(got.size.width, want.size.width, tol);
    EXPECT_NEAR(got.size.height, want.size.height, tol);
}

class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame runs before the test body, so the ticks and moves a test counts start from a
        // scene that is already up.
        director->mainLoopStep();
    }
    void TearDown() override {
        // The fixture lets go of the scene first, so its reference does not outlast the director.
        scene = nullptr;
        Director::destroyInstance();
    }
    Director* director = nullptr;
    RefPtr<Scene> scene;
};

// The field order matters, because the tables below fill it by position: position, anchor, size,
// then optional scales and rotation in degrees. Leaving out the tail means no scaling and no turn.
struct Geometry {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX = 1.f, scaleY = 1.f;
    float rotation = 0.f;
};

void apply(Node& n, const Geometry& g) {
    n.setPosition(g.position);
    n.setAnchorPoint(g.anchor);
    n.setContentSize(g.size);
    n.setScale(g.scaleX, g.scaleY);
    n.setRotation(g.rotation);
}

struct BoxCase {
    std::string name;
    Geometry geometry;
    Rect expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of dumping
// the struct's bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundingBoxTest : public ::testing::TestWithParam<BoxCase> {};

// The node has no parent, so the box depends on its own transform alone.
TEST_P(BoundingBoxTest, InTheParentsSpace) {
    auto n = Node::create();
    apply(*n, GetParam().geometry);
    expectNear(n->getBoundingBox(), GetParam().expected);
}

// The box is the upright rectangle around the transformed content, and its size stays positive
// when a scale is negative. RotatedQuarterTurn: 40x20 doubled is 80x40, the turn makes it 40x80,
// and centring on (100, 50) puts the corner at (80, 10). MirroredX: the content runs from x = 10
// down to -10, so the origin moves to -10. RotatedEighthTurn: a square of side 10 has a diagonal
// of 14.1421, half of it on either side of the position.
const BoxCase kBoxes[] = {
    {"Plain", {{10, 20}, {0, 0}, {40, 30}}, {10, 20, 40, 30}},
    {"CentredAnchor", {{100, 100}, {0.5f, 0.5f}, {40, 20}}, {80, 90, 40, 20}},
    {"AnchorTopRight", {{100, 100}, {1, 1}, {40, 20}}, {60, 80, 40, 20}},
    {"Scaled", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2.f, 2.f}, {60, 30, 80, 40}},
    {"RotatedQuarterTurn", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 2.f, 2.f, 90.f}, {80, 10, 40, 80}},
    {"MirroredX", {{10, 0}, {0, 0}, {20, 10}, -1.f, 1.f}, {-10, 0, 20, 10}},
    {"MirroredYAroundCentre", {{50, 50}, {0.5f, 0.5f}, {20, 10}, 1.f, -3.f}, {40, 35, 20, 30}},
    {"RotatedEighthTurn",
     {{0, 0}, {0.5f, 0.5f}, {10, 10}, 1.f, 1.f, 45.f},
     {-7.0711f, -7.0711f, 14.1421f, 14.1421f}},
};

// The case name becomes the test's suffix, so it has to be unique and keep to ASCII letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Boxes, BoundingBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& param) { return param.param.name; });

// Without a parent, size or position, the world conversion comes down to the rotation alone.
TEST_F(NodeTest, RotationIsClockwise) {
    auto n = Node::create();
    n->setRotation(90);
    // With y up, turning (1, 0) clockwise by 90 degrees gives (0, -1).
    expectNear(n->convertToWorldSpace({1, 0}), {0, -1});
    n->setRotation(-90);
    expectNear(n->convertToWorldSpace({1, 0}), {0, 1});
}

TEST_F(NodeTest, NestedTransformsCompose) {
    // parent: at (100, 100), scale 2, a quarter turn clockwise; child: at (10, 0), mirrored in x.
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    parent->setRotation(90);
    auto child = Node::create();
    child->setPosition(10, 0);
    child->setScale(-1.f, 1.f);
    child->setContentSize({4, 2});
    parent->addChild(child);
    scene->addChild(parent);

    const struct {
        Vec2 local, world;
    } kPoints[] = {
        {{0, 0}, {100, 80}},  // child origin: (10, 0) * 2 turned clockwise -> (0, -20)
        {{1, 0}, {100, 82}},  // mirrored: +x in the child is -x in the parent, which points up after the turn
        {{0, 1}, {102, 80}},  // +y in the child points right after the turn
    };
    // Each pair is checked in both directions, so an error in the inverse shows up as well. For
    // (1, 0): mirroring gives x = 10 - 1 = 9 in the parent, doubling gives 18, the clockwise turn
    // gives (0, -18), and the parent's position gives (100, 82).
    for (const auto& p : kPoints) {
        expectNear(child->convertToWorldSpace(p.local), p.world);
        expectNear(child->convertToNodeSpace(p.world), p.local);
    }
    // The child's box in the parent's space: mirrored to the left of its position.
    expectNear(child->getBoundingBox(), {6, 0, 4, 2});
}

TEST_F(NodeTest, WorldAndNodeConversionsRoundTrip) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    // Uneven and negative scales combined with odd angles make the chained matrices skewed as well
    // as rotated. No scale is zero, since such a transform would have no inverse.
    apply(*a, {{30, -20}, {0.5f, 0.5f}, {100, 50}, 1.5f, -0.5f, 33.f});
    apply(*b, {{-7, 12}, {0.2f, 0.9f}, {10, 80}, -2.f, 3.f, -71.f});
    apply(*c, {{4, 4}, {1, 0}, {5, 5}, 0.25f, 0.25f, 180.f});
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    // The tolerance is twenty times the default because coordinates up to 1000 pass through
    // several float matrices and their inverses.
    for (Vec2 p : {Vec2(0, 0), Vec2(1, 0), Vec2(-13.5f, 200), Vec2(1000, -1000)}) {
        expectNear(c->convertToNodeSpace(c->convertToWorldSpace(p)), p, 2e-2f);
        expectNear(c->convertToWorldSpace(c->convertToNodeSpace(p)), p, 2e-2f);
        expectNear(b->convertToNodeSpaceAR(b->convertToWorldSpaceAR(p)), p, 2e-2f);
    }
}

// The AR variants measure from the anchor, the plain ones from the lower-left corner. The anchor
// lies (20, 10) into the content, doubled to (40, 20), so the corner is at (160, 280). A world
// offset of 10 from the anchor is 5 in node units.
TEST_F(NodeTest, AnchorRelativeConversions) {
    auto n = Node::create();
    apply(*n, {{200, 300}, {0.5f, 0.5f}, {40, 20}, 2.f, 2.f});
    scene->addChild(n);
    expectNear(n->convertToWorldSpaceAR({0, 0}), {200, 300});
    expectNear(n->convertToWorldSpace({0, 0}), {160, 280});
    expectNear(n->convertToNodeSpaceAR({210, 300}), {5, 0});
}

TEST_F(NodeTest, IgnoringTheAnchorPutsTheOriginAtThePosition) {
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    auto n = Node::create();
    apply(*n, {{10, 10}, {0.5f, 0.5f}, {20, 20}});
    n->setIgnoreAnchorPointForPosition(true);
    // With the anchor taken into account the box would start at (0, 0), as half of 20 would be
    // subtracted from 10.
    expectNear(n->getBoundingBox(), {10, 10, 20, 20});
}

std::vector<std::string> drawOrder(Node* root) {
    std::vector<std::string> names;
    root->walkDrawOrder([&](Node* n) { names.push_back(n->getName()); });
    return names;
}

// Children with negative z come before their parent and the rest after it, which is why root sits
// in the middle of the list. Among equal z the earlier arrival goes first, and changing z counts
// as a new arrival.
TEST_F(NodeTest, ZOrderTiesKeepInsertionOrder) {
    auto root = Node::create();
    root->setName("root");
    for (auto [name, z] : std::vector<std::pair<std::string, int>>{
             {"a", 0}, {"b", 0}, {"c", -1}, {"d", 2}, {"e", 0}, {"f", -1}}) {
        auto n = Node::create();
        root->addChild(n, z, name);
    }
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "f", "root", "a", "b", "e", "d"}));
    root->getChildByName("a")->setLocalZOrder(2);  // joins d's z, after it
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "f", "root", "b", "e", "d", "a"}));
    root->getChildByName("d")->setVisible(false);  // hidden subtrees are not walked
    EXPECT_EQ(drawOrder(root), (std::vector<std::string>{"c", "f", "root", "b", "e", "a"}));
}

TEST_F(NodeTest, ChildrenByTagAndName) {
    auto root = Node::create();
    auto a = Node::create();
    // An integer third argument is a tag and a string is a name. The local reference to this child
    // keeps it alive after removal, so its parent can still be checked.
    root->addChild(a, 0, 1233);
    root->addChild(Node::create(), 3, "named");
    EXPECT_EQ(root->getChildByTag(1233), a.get());
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(root->getChildByName("named")->getLocalZOrder(), 3);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    root->removeChildByTag(1233);
    EXPECT_EQ(a->getParent(), nullptr);
    root->removeChildByName("named");
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndCallbacks) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    // The callback refers to this local, so no frame may run once the test body has returned.
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.f, {60, 0}));
    director->mainLoopStep();
    parent->removeFromParent();  // the subtree is cleaned up too
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    scene->addChild(parent);
    for (int i = 0; i < 5; ++i) director->mainLoopStep();
    // The single tick and the single unit of movement come from the frame before removal.
    // Re-adding the node brings back neither the callback nor the action.
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(child->getPositionX(), 1.f, 1e-3f);
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsThemPausedUntilReAdded) {
    auto child = Node::create();
    scene->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.f, {60, 0}));
    director->mainLoopStep();
    child->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(child->isScheduled("tick"));
    for (int i = 0; i < 5; ++i) director->mainLoopStep();
    EXPECT_EQ(ticks, 1);
    scene->addChild(child);
    for (int i = 0; i < 5; ++i) director->mainLoopStep();
    // One tick before removal plus five after re-adding; the five frames spent outside the scene
    // add nothing, and the action continues from where it stopped.
    EXPECT_EQ(ticks, 6);
    EXPECT_NEAR(child->getPositionX(), 6.f, 1e-3f);
}

TEST_F(NodeTest, PauseStopsOnlyTheNodeItself) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, "p");
    child->schedule([&](float) { ++childTicks; }, "c");
    parent->pause();
    for (int i = 0; i < 3; ++i) director->mainLoopStep();
    EXPECT_EQ(parentTicks, 0);
    EXPECT_EQ(childTicks, 3);
    parent->resume();
    director->mainLoopStep();
    EXPECT_EQ(parentTicks, 1);
}

TEST_F(NodeTest, OnEnterAndOnExitReachTheSubtree) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    // Having a parent is not enough to run: the parent itself is not in a scene yet.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene.get());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getScene(), nullptr);
}

TEST_F(NodeTest, OpacityDoesNotCascadeUnlessAsked) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, ADroppedChildTreeIsFreed) {
    // ASan reports a leak or a use after free if the tree's ownership is wrong.
    auto root = Node::create();
    Node* weakChild = nullptr;
    {
        auto child = Node::create();
        weakChild = child.get();
        root->addChild(child);
    }
    // The inner scope has dropped its reference, leaving the parent's as the last one. The raw
    // pointer adds no count and dangles after removeAllChildren, so it must not be used below that
    // call.
    EXPECT_EQ(weakChild->getReferenceCount(), 1u);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace engine::test

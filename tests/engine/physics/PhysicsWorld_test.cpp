#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr uint32_t kAll = 0xffffffffu;

// One delivered contact: the tags of the two bodies and what the handler saw.
struct Seen {
    int a = 0, b = 0;
    Vec2 point;
    int pointCount = 0;
    Vec2 normal;
};

class PhysicsWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = Scene::createWithPhysics();
        world = scene->getPhysicsWorld();
        world->onContactBegin = [this](PhysicsContact& contact) {
            Seen s{contact.getShapeA()->getBody()->getTag(), contact.getShapeB()->getBody()->getTag(),
                   contact.getPoint(), contact.getPointCount(), contact.getNormal()};
            seen.push_back(s);
            return onContact ? onContact(contact) : true;
        };
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        Director::destroyInstance();
    }

    // One frame through the Director: actions, then the physics step and its contacts.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(Director::kFrameTime);
    }

    // A node carrying `body`, tagged `tag` (on the body, so it survives the node), reporting
    // contacts with everything unless the masks are changed.
    Node* add(RefPtr<PhysicsBody> body, Vec2 position, int tag, Node* parent = nullptr) {
        auto node = Node::create();
        body->setTag(tag);
        body->setContactTestBitmask(kAll);
        node->setPhysicsBody(body);
        node->setPosition(position);
        (parent ? parent : scene.get())->addChild(node);
        return node.get();
    }
    Node* addCircle(float radius, Vec2 position, int tag, Node* parent = nullptr) {
        return add(PhysicsBody::createCircle(radius), position, tag, parent);
    }
    Node* addBox(Size size, Vec2 position, int tag, Node* parent = nullptr) {
        return add(PhysicsBody::createBox(size), position, tag, parent);
    }

    std::vector<std::pair<int, int>> pairsSeen() const {
        std::vector<std::pair<int, int>> out;
        for (const Seen& s : seen) out.emplace_back(s.a, s.b);
        return out;
    }

    RefPtr<Scene> scene;
    PhysicsWorld* world = nullptr;
    std::vector<Seen> seen;
    std::function<bool(PhysicsContact&)> onContact;
};

TEST_F(PhysicsWorldTest, StoresItsSettings) {
    EXPECT_EQ(&world->getScene(), scene.get());
    world->setGravity({0, 0});
    world->setSpeed(8.f);
    world->setSubsteps(8);
    world->setDebugDrawMask(PhysicsWorld::kDebugDrawAll);
    EXPECT_EQ(world->getGravity(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(world->getSpeed(), 8.f);
    EXPECT_EQ(world->getSubsteps(), 8);
    EXPECT_EQ(world->getDebugDrawMask(), PhysicsWorld::kDebugDrawAll);
}

TEST_F(PhysicsWorldTest, BeginIsReportedOncePerOverlapAndAgainAfterSeparating) {
    addCircle(10.f, {100, 100}, 1);
    Node* mover = addCircle(10.f, {300, 100}, 2);
    // x of the mover per frame, and how many begins that frame reports.
    struct Frame {
        float x;
        int begins;
    };
    const Frame frames[] = {
        {300, 0}, {125, 0},                     // apart
        {119, 1},                               // overlapping now
        {115, 0}, {105, 0}, {100, 0}, {85, 0},  // still overlapping: nothing new
        {79, 0},                                // just apart on the other side (distance 21)
        {81, 1},                                // touching again
        {81, 0},  {250, 0}, {110, 1}, {110, 0},
    };
    size_t before = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.x);
        mover->setPositionX(f.x);
        step();
        EXPECT_EQ(seen.size() - before, static_cast<size_t>(f.begins));
        before = seen.size();
    }
    EXPECT_EQ(seen.size(), 3u);
}

// Shapes can part while their bounding boxes still overlap (diamonds side by side, circles on a
// diagonal); the pair stays known, and must forget that it touched, or the next touch is lost.
TEST_F(PhysicsWorldTest, PartingWhileTheBoundingBoxesStillOverlapLetsTheNextTouchBeginAgain) {
    struct Case {
        const char* name;
        bool diamonds;       // 100 x 100 boxes turned 45 degrees, else circles of radius 10
        float touch, apart;  // diagonal offset of the mover in x and in y
    } const cases[] = {
        {"diamonds", true, 60.f, 100.f},  // touching up to 70.7, boxes overlap up to 141.4
        {"circles", false, 12.f, 17.f},   // touching up to 14.1, boxes overlap up to 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        seen.clear();
        Node* fixed = c.diamonds ? addBox({100, 100}, {0, 0}, 1) : addCircle(10.f, {0, 0}, 1);
        Node* mover = c.diamonds ? addBox({100, 100}, {300, 300}, 2) : addCircle(10.f, {300, 300}, 2);
        if (c.diamonds) {
            fixed->setRotation(45.f);
            mover->setRotation(45.f);
        }
        step();
        // touch, part twice, touch and stay, part, touch: three begins
        for (float d : {c.touch, c.apart, c.apart, c.touch, c.touch, c.apart, c.touch}) {
            mover->setPosition({d, d});
            step();
        }
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(PhysicsWorldTest, MasksDecideWhichPairsReport) {
    // A begin needs (catA & testB) and (catB & testA).
    struct Case {
        uint32_t catA, testA, catB, testB;
        bool reports;
    };
    const Case cases[] = {
        {2, kAll, 18, kAll, true},                      // the player against a prop
        {2, kAll, 36, kAll, true},                      // the player against a coin
        {4, kAll, 8, kAll, true},                       // the camera field against a character
        {2, 0, 8, kAll, false},                         // one side does not listen
        {2, kAll, 8, 0, false},    {2, 8, 8, 2, true},  // each listens to exactly the other
        {2, 8, 8, 4, false},                            // B listens to the field, not the player
        {2, 16, 18, 2, true},                           // one shared bit of a multi-bit category is enough
        {0, kAll, 8, kAll, false},                      // no category
        {1, 1, 1, 1, true},
    };
    int tag = 0;
    std::vector<std::pair<int, int>> expected;
    for (const Case& c : cases) {
        // Each case gets its own spot far from the others.
        Vec2 spot(1000.f * static_cast<float>(tag), 0.f);
        Node* a = addCircle(10.f, spot, ++tag);
        Node* b = addBox({10, 10}, spot + Vec2(12, 0), ++tag);
        a->getPhysicsBody()->setCategoryBitmask(c.catA);
        a->getPhysicsBody()->setContactTestBitmask(c.testA);
        b->getPhysicsBody()->setCategoryBitmask(c.catB);
        b->getPhysicsBody()->setContactTestBitmask(c.testB);
        if (c.reports) expected.emplace_back(tag - 1, tag);
    }
    step(3);
    EXPECT_EQ(pairsSeen(), expected);
}

TEST_F(PhysicsWorldTest, AMaskChangeLetsAnOverlappingPairBegin) {
    Node* a = addCircle(10.f, {0, 0}, 1);
    addCircle(10.f, {5, 0}, 2);
    a->getPhysicsBody()->setContactTestBitmask(0);
    step(2);
    EXPECT_TRUE(seen.empty());
    a->getPhysicsBody()->getFirstShape()->setContactTestBitmask(kAll);
    step();
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(PhysicsWorldTest, ShapesOfOneBodyNeverReportEachOther) {
    auto body = PhysicsBody::create();
    body->addShape(PhysicsShapeCircle::create(10.f));
    body->addShape(PhysicsShapeBox::create({30, 30}));
    body->addShape(PhysicsShapeCircle::create(5.f, kPhysicsMaterialDefault, {3, 0}));
    add(body, {0, 0}, 1);
    step(2);
    EXPECT_TRUE(seen.empty());
    // Another body touching all three shapes reports each of them once.
    addCircle(2.f, {4, 0}, 2);
    step(2);
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 2}, {1, 2}}));
}

// Where a box of local x in [10, 110], y in [-5, 5] ends up under different transforms, probed
// with a tiny circle: the shapes must follow the node's and every parent's transform.
TEST_F(PhysicsWorldTest, ShapesFollowPositionRotationScaleMirroringAndParents) {
    struct Case {
        const char* name;
        Vec2 parentPosition;
        float parentRotation;
        Vec2 parentScale;
        Vec2 nodePosition;
        float nodeRotation;
        Vec2 nodeScale;
        Size nodeContent;
        Vec2 nodeAnchor;
        std::vector<std::pair<Vec2, bool>> probes;  // world point, touches
    };
    const Case cases[] = {
        {"plain",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         0,
         {1, 1},
         {},
         {},
         {{{560, 500}, true}, {{440, 500}, false}, {{505, 500}, false}}},
        {"mirrored",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         0,
         {-1, 1},
         {},
         {},
         {{{440, 500}, true}, {{560, 500}, false}, {{395, 500}, true}}},
        {"flipped y",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         0,
         {1, -1},
         {},
         {},
         {{{560, 503}, true}, {{560, 508}, false}}},
        {"node scale",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         0,
         {2, 3},
         {},
         {},
         {{{700, 500}, true}, {{700, 514}, true}, {{700, 518}, false}, {{730, 500}, false}}},
        {"parent scale",
         {100, 100},
         0,
         {2, 2},
         {200, 200},
         0,
         {1, 1},
         {},
         {},
         {{{620, 500}, true}, {{515, 500}, false}, {{700, 509}, true}, {{700, 512}, false}}},
        {"parent rotation",
         {500, 500},
         90,
         {1, 1},
         {0, 0},
         0,
         {1, 1},
         {},
         {},
         {{{500, 440}, true}, {{500, 560}, false}, {{560, 500}, false}}},
        {"both rotate",
         {500, 500},
         45,
         {1, 1},
         {0, 0},
         45,
         {1, 1},
         {},
         {},
         {{{500, 440}, true}, {{560, 500}, false}}},
        {"mirrored parent",
         {500, 500},
         0,
         {-1, 1},
         {0, 0},
         0,
         {1, 1},
         {},
         {},
         {{{440, 500}, true}, {{560, 500}, false}}},
        {"mirror and rotate",
         {500, 500},
         90,
         {-1, 1},
         {0, 0},
         0,
         {1, 1},
         {},
         {},
         {{{500, 560}, true}, {{500, 440}, false}}},
        // The body's origin is the node's anchor point, wherever the anchor sits in the content.
        {"anchored content",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         0,
         {1, 1},
         {200, 200},
         {0.5f, 0.5f},
         {{{560, 500}, true}, {{440, 500}, false}}},
        {"anchored rotated",
         {0, 0},
         0,
         {1, 1},
         {500, 500},
         180,
         {1, 1},
         {200, 100},
         {0.25f, 0.5f},
         {{{440, 500}, true}, {{560, 500}, false}}},
    };
    int tag = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Node::create();
        parent->setPosition(c.parentPosition);
        parent->setRotation(c.parentRotation);
        parent->setScale(c.parentScale.x, c.parentScale.y);
        scene->addChild(parent);
        Node* bar = add(PhysicsBody::createBox({100, 10}, kPhysicsMaterialDefault, {60, 0}), c.nodePosition,
                        ++tag, parent);
        bar->setRotation(c.nodeRotation);
        bar->setScale(c.nodeScale.x, c.nodeScale.y);
        bar->setContentSize(c.nodeContent);
        bar->setAnchorPoint(c.nodeAnchor);
        for (const auto& [point, touches] : c.probes) {
            SCOPED_TRACE(testing::Message() << point.x << ", " << point.y);
            seen.clear();
            Node* probe = addCircle(1.f, point, 1000);
            step();
            EXPECT_EQ(seen.size(), touches ? 1u : 0u);
            probe->removeFromParent();
        }
        parent->removeFromParent();
    }
}

TEST_F(PhysicsWorldTest, CircleRadiusFollowsTheScale) {
    struct Case {
        Vec2 scale;
        float probeDistance;
        bool touches;
    };
    // Radius 10, probe radius 1: a uniform scale of 3 reaches 31; a non-uniform one uses the
    // mean of the axis scales.
    const Case cases[] = {{{3, 3}, 30.f, true},       {{3, 3}, 32.f, false}, {{-3, 3}, 30.f, true},
                          {{2, 4}, 30.f, true},       {{2, 4}, 32.f, false}, {{0.5f, 0.5f}, 5.5f, true},
                          {{0.5f, 0.5f}, 6.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " at " << c.probeDistance);
        seen.clear();
        Node* circle = addCircle(10.f, {200, 200}, 1);
        circle->setScale(c.scale.x, c.scale.y);
        Node* probe = addCircle(1.f, {200, 200 + c.probeDistance}, 2);
        step();
        EXPECT_EQ(seen.size(), c.touches ? 1u : 0u);
        circle->removeFromParent();
        probe->removeFromParent();
    }
}

TEST_F(PhysicsWorldTest, ASquashedShapeTouchesNothingUntilItHasAreaAgain) {
    Node* box = addBox({50, 50}, {0, 0}, 1);
    addCircle(5.f, {0, 0}, 2);
    box->setScale(0.f);
    step(2);
    EXPECT_TRUE(seen.empty());
    box->setScale(1.f);
    step();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(PhysicsWorldTest, ContactPointsAreInWorldCoordinates) {
    auto parent = Node::create();
    parent->setPosition({1000, 2000});
    scene->addChild(parent);
    // Circles of radius 10 at x 100 and 115 inside the moved parent: the point is half-way
    // between the two surfaces (110 and 105), the normal points from A to B.
    addCircle(10.f, {100, 100}, 1, parent);
    addCircle(10.f, {115, 100}, 2, parent);
    step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].point.x, 1107.5f, 1e-3f);
    EXPECT_NEAR(seen[0].point.y, 2100.f, 1e-3f);
    EXPECT_NEAR(seen[0].normal.x, 1.f, 1e-5f);
    EXPECT_NEAR(seen[0].normal.y, 0.f, 1e-5f);

    // Two boxes overlapping on x in [1090, 1100]: the points lie on the shared band.
    seen.clear();
    addBox({100, 20}, {50, 500}, 3, parent);
    addBox({100, 20}, {140, 505}, 4, parent);
    step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GE(seen[0].point.x, 1089.9f);
    EXPECT_LE(seen[0].point.x, 1100.1f);
    EXPECT_GE(seen[0].point.y, 2494.9f);
    EXPECT_LE(seen[0].point.y, 2510.1f);
    EXPECT_GE(seen[0].pointCount, 1);

    // A circle (A) against a box (B) under a rotated parent: the normal points from A to B.
    seen.clear();
    auto turned = Node::create();
    turned->setPosition({-500, -500});
    turned->setRotation(90);
    scene->addChild(turned);
    addCircle(10.f, {0, 0}, 5, turned);
    addBox({10, 10}, {0, 13}, 6, turned);  // local +y turns to world +x
    step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].normal.x, 1.f, 1e-4f);
    EXPECT_NEAR(seen[0].normal.y, 0.f, 1e-4f);
    EXPECT_NEAR(seen[0].point.y, -500.f, 1e-3f);
    EXPECT_GT(seen[0].point.x, -500.f + 7.f);
    EXPECT_LT(seen[0].point.x, -500.f + 10.1f);

    // Boxes under a mirroring parent: local +x is world -x, and the manifold still needs
    // counter-clockwise outlines to find the right normal and points.
    seen.clear();
    auto mirror = Node::create();
    mirror->setPosition({500, -2000});
    mirror->setScale(-1.f, 1.f);
    scene->addChild(mirror);
    addBox({20, 20}, {0, 0}, 7, mirror);   // world x in [490, 510]
    addBox({20, 20}, {15, 4}, 8, mirror);  // world x in [475, 495]
    step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].normal.x, -1.f, 1e-4f);
    EXPECT_NEAR(seen[0].normal.y, 0.f, 1e-4f);
    EXPECT_GE(seen[0].point.x, 489.9f);
    EXPECT_LE(seen[0].point.x, 495.1f);
    EXPECT_GE(seen[0].point.y, -2006.1f);
    EXPECT_LE(seen[0].point.y, -1989.9f);
}

TEST_F(PhysicsWorldTest, ATwelveVertexPolygonIsSplitAndCollidesLikeTheWhole) {
    std::vector<Vec2> outline;
    for (int i = 0; i < 12; ++i) {
        float angle = 2.f * kPi * static_cast<float>(i) / 12.f;
        outline.push_back({100.f * std::cos(angle), 100.f * std::sin(angle)});
    }
    auto body = PhysicsBody::createPolygon(outline.data(), 12);
    auto* polygon = static_cast<PhysicsShapePolygon*>(body->getFirstShape());
    ASSERT_EQ(polygon->getPointsCount(), 12);
    ASSERT_EQ(polygon->getPieces().size(), 2u);
    add(body, {500, 500}, 1);
    // The inscribed radius is 100 cos 15 = 96.6: probes of radius 1 touch up to 97.6 away in
    // the middle of an edge, and at every angle inside that; all around, no probe 102 away does.
    for (int k = 0; k < 48; ++k) {
        float angle = 2.f * kPi * static_cast<float>(k) / 48.f;
        Vec2 dir(std::cos(angle), std::sin(angle));
        for (auto [distance, touches] : {std::pair{0.f, true}, {50.f, true}, {95.f, true}, {102.f, false}}) {
            SCOPED_TRACE(testing::Message() << "angle " << k << " distance " << distance);
            seen.clear();
            Node* probe = addCircle(1.f, Vec2(500, 500) + dir * distance, 2);
            step();
            EXPECT_EQ(seen.size(), touches ? 1u : 0u);
            probe->removeFromParent();
        }
    }
}

TEST_F(PhysicsWorldTest, DisabledBodiesTakeNoPartAndBeginAgainWhenEnabled) {
    Node* a = addCircle(10.f, {0, 0}, 1);
    addCircle(10.f, {5, 0}, 2);
    a->getPhysicsBody()->setEnabled(false);
    step(3);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(world->getBodyCount(), 1u);
    a->getPhysicsBody()->setEnabled(true);
    step();
    EXPECT_EQ(seen.size(), 1u);
    step(2);
    EXPECT_EQ(seen.size(), 1u);
    // Disabled while touching, enabled again while still touching: a new begin.
    a->getPhysicsBody()->setEnabled(false);
    step();
    a->getPhysicsBody()->setEnabled(true);
    step();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PhysicsWorldTest, NodesOutsideTheRunningSceneTakeNoPart) {
    auto loose = Node::create();
    auto body = PhysicsBody::createCircle(10.f);
    body->setContactTestBitmask(kAll);
    body->setTag(1);
    loose->setPhysicsBody(body);
    addCircle(10.f, {0, 0}, 2);
    step(2);  // `loose` is in no scene
    EXPECT_TRUE(seen.empty());
    scene->addChild(loose);
    step();
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{2, 1}}));
    loose->removeFromParent();
    step();
    EXPECT_EQ(world->getBodyCount(), 1u);
    scene->addChild(loose);
    step();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PhysicsWorldTest, DeliveryFollowsTheOrderInWhichBodiesJoined) {
    // Four overlapping circles: six pairs, delivered by (A joined, B joined).
    for (int tag : {1, 2, 3, 4}) addCircle(10.f, {static_cast<float>(tag), 0.f}, tag);
    step();
    std::vector<std::pair<int, int>> expected = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
    EXPECT_EQ(pairsSeen(), expected);
}

TEST_F(PhysicsWorldTest, RemovingNodesInsideAHandlerIsSafeAndSkipsTheirPendingContacts) {
    // 1 touches 2 and 3; 2 touches 3. The first contact (1, 2) removes node 2 and lets it die:
    // (2, 3) is skipped, (1, 3) is still delivered.
    Node* one = addCircle(10.f, {0, 0}, 1);
    Node* two = addCircle(10.f, {10, 0}, 2);
    addCircle(10.f, {5, 8}, 3);
    (void)one;
    onContact = [&](PhysicsContact& contact) {
        if (contact.getShapeB()->getBody()->getTag() == 2) {
            Node* node = contact.getShapeB()->getBody()->getNode();
            EXPECT_EQ(node, two);
            node->removeFromParent();  // the last reference: the node is destroyed here
            EXPECT_EQ(contact.getShapeB()->getBody()->getNode(), nullptr);
        }
        return true;
    };
    step();
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
    step(2);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(world->getBodyCount(), 2u);
    EXPECT_EQ(world->getTouchingCount(), 1u);
}

TEST_F(PhysicsWorldTest, HidingDisablingAndReplacingInsideAHandler) {
    // Three pairs begin together; the first handler hides 1 (no effect on contacts), disables
    // 3's body and gives 2 a new body: every later contact of 2's and 3's old bodies is skipped.
    Node* one = addCircle(10.f, {0, 0}, 1);
    Node* two = addCircle(10.f, {10, 0}, 2);
    Node* three = addCircle(10.f, {5, 8}, 3);
    addCircle(10.f, {5, 4}, 4);
    RefPtr<PhysicsBody> oldTwo = two->getPhysicsBody();
    bool first = true;
    onContact = [&](PhysicsContact&) {
        if (first) {
            first = false;
            one->setVisible(false);
            three->getPhysicsBody()->setEnabled(false);
            auto replacement = PhysicsBody::createCircle(10.f);
            replacement->setTag(5);
            replacement->setContactTestBitmask(kAll);
            two->setPhysicsBody(replacement);
        }
        return true;
    };
    step();
    // (1,2) first, then (1,3) skipped, (1,4) delivered, (2,3) (2,4) (3,4) skipped.
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 4}}));
    EXPECT_EQ(oldTwo->getNode(), nullptr);
    seen.clear();
    step();
    // The replacement joins and begins with 1 and 4; the hidden node still takes part.
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 5}, {4, 5}}));
}

TEST_F(PhysicsWorldTest, TheHandlersAnswerIsKeptOnTheContact) {
    Node* a = addCircle(10.f, {0, 0}, 1);
    Node* b = addCircle(10.f, {5, 0}, 2);
    Node* c = addCircle(10.f, {1000, 0}, 3);
    Node* d = addCircle(10.f, {1005, 0}, 4);
    onContact = [](PhysicsContact& contact) { return contact.getShapeA()->getBody()->getTag() == 1; };
    step();
    auto shapeOf = [](Node* n) { return n->getPhysicsBody()->getFirstShape(); };
    const PhysicsContact* ab = world->findContact(shapeOf(b), shapeOf(a));
    const PhysicsContact* cd = world->findContact(shapeOf(c), shapeOf(d));
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(cd, nullptr);
    EXPECT_TRUE(ab->getResult());
    EXPECT_FALSE(cd->getResult());
    EXPECT_EQ(ab->getShapeA(), shapeOf(a));
    EXPECT_EQ(world->findContact(shapeOf(a), shapeOf(c)), nullptr);
    EXPECT_EQ(world->getTouchingCount(), 2u);
    d->setPositionX(2000);
    step();
    EXPECT_EQ(world->findContact(shapeOf(c), shapeOf(d)), nullptr);
}

TEST_F(PhysicsWorldTest, ABodyReplacedOnANodeBeginsAfresh) {
    Node* node = addBox({20, 20}, {0, 0}, 1);
    addCircle(5.f, {0, 0}, 2);
    step();
    ASSERT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}}));
    RefPtr<PhysicsBody> old = node->getPhysicsBody();
    auto replacement = PhysicsBody::createCircle(10.f);
    replacement->setTag(3);
    replacement->setContactTestBitmask(kAll);
    node->setPhysicsBody(replacement);
    step();
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
    EXPECT_EQ(old->getNode(), nullptr);
    EXPECT_EQ(world->getBodyCount(), 2u);
    // The old body is gone from the world: moving its shape around does nothing.
    step(2);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PhysicsWorldTest, ShapesAddedToARegisteredBodyTakePart) {
    Node* node = addCircle(5.f, {0, 0}, 1);
    addCircle(5.f, {100, 0}, 2);
    step();
    EXPECT_TRUE(seen.empty());
    node->getPhysicsBody()->addShape(PhysicsShapeBox::create({10, 10}, kPhysicsMaterialDefault, {95, 0}));
    node->getPhysicsBody()->setContactTestBitmask(kAll);
    step();
    EXPECT_EQ(pairsSeen(), (std::vector<std::pair<int, int>>{{1, 2}}));
    node->getPhysicsBody()->removeAllShapes();
    step();
    EXPECT_EQ(world->getBodyCount(), 1u);
}

TEST_F(PhysicsWorldTest, AHandlerMayReplaceItselfAndAStepInsideItDoesNothing) {
    addCircle(10.f, {0, 0}, 1);
    addCircle(10.f, {5, 0}, 2);
    addCircle(10.f, {5, 5}, 3);
    int calls = 0;
    world->onContactBegin = [&](PhysicsContact&) {
        ++calls;
        world->step(Director::kFrameTime);
        world->onContactBegin = [&](PhysicsContact&) {
            calls += 10;
            return true;
        };
        return true;
    };
    step();
    EXPECT_EQ(calls, 21);  // the first, then the replacement for the two others
}

TEST_F(PhysicsWorldTest, MovingAManyBodyCrowdReportsEachPairOncePerOverlap) {
    // A row of 30 boxes, and one circle swept across them and back: every box begins twice.
    for (int i = 0; i < 30; ++i) addBox({10, 10}, {static_cast<float>(i) * 40.f, 0.f}, i + 1);
    Node* sweeper = addCircle(4.f, {-50, 0}, 100);
    for (float x = -50.f; x <= 1250.f; x += 3.f) {
        sweeper->setPositionX(x);
        step();
    }
    for (float x = 1250.f; x >= -50.f; x -= 7.f) {
        sweeper->setPositionX(x);
        step();
    }
    std::vector<int> begins(31, 0);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.b, 100);
        ++begins[static_cast<size_t>(s.a)];
    }
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(begins[static_cast<size_t>(i)], 2) << "box " << i;
}

TEST(PhysicsWorldLifetimeTest, BodiesOutliveTheirWorldAndJoinAnother) {
    RefPtr<Node> keeper = Node::create();
    auto body = PhysicsBody::createCircle(10.f);
    body->setContactTestBitmask(kAll);
    keeper->setPhysicsBody(body);
    int contacts = 0;
    {
        auto first = Scene::createWithPhysics();
        first->getPhysicsWorld()->onContactBegin = [&](PhysicsContact&) { return ++contacts, true; };
        auto other = Node::create();
        other->setPhysicsBody(PhysicsBody::createCircle(10.f));
        other->getPhysicsBody()->setContactTestBitmask(kAll);
        first->addChild(other);
        first->addChild(keeper);
        Director::getInstance()->runWithScene(first);
        Director::getInstance()->stepFrame(Director::kFrameTime);
        EXPECT_EQ(contacts, 1);
        keeper->removeFromParent();
        auto second = Scene::createWithPhysics();
        second->getPhysicsWorld()->onContactBegin = [&](PhysicsContact&) { return contacts += 10, true; };
        auto partner = Node::create();
        partner->setPhysicsBody(PhysicsBody::createBox({5, 5}));
        partner->getPhysicsBody()->setContactTestBitmask(kAll);
        second->addChild(partner);
        second->addChild(keeper);
        Director::getInstance()->replaceScene(second);
        Director::getInstance()->stepFrame(Director::kFrameTime);  // the body moves worlds
        EXPECT_EQ(contacts, 11);
    }
    Director::destroyInstance();
    EXPECT_EQ(body->getNode(), keeper.get());
}

}  // namespace
}  // namespace engine

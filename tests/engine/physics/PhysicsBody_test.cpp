/*
 * Exercises physics bodies, their shapes and the nodes that carry them, without running a physics
 * step. The tests go from the factories and the mass, area and bounds they derive to filter masks,
 * shape ownership and the link between body and node. Several of them hold a local reference to a
 * shape or body past the end of its owner, to see that its pointer back to that owner is cleared.
 * A shared fixture collects log lines so that rejected geometry can be counted.
 */
#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

class PhysicsBodyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it has to be cleared before the fixture is destroyed.
        setLogSink(nullptr);
        Director::destroyInstance();
    }
    std::vector<std::string> logged;
};

TEST_F(PhysicsBodyTest, FactoriesMakeOneShapeWithMaterialAndOffset) {
    PhysicsMaterial material{2.f, 0.25f, 0.75f};
    auto circle = PhysicsBody::createCircle(10.f, material, {3, 4});
    ASSERT_EQ(circle->getShapeCount(), 1u);
    auto* c = static_cast<PhysicsShapeCircle*>(circle->getFirstShape());
    EXPECT_EQ(c->getType(), PhysicsShapeType::Circle);
    EXPECT_FLOAT_EQ(c->getRadius(), 10.f);
    EXPECT_EQ(c->getOffset(), Vec2(3, 4));
    EXPECT_EQ(c->getMaterial(), material);
    EXPECT_EQ(c->getBody(), circle.get());
    // Density 2 times the area of a circle of radius 10: 2 * pi * 100, about 628.3.
    EXPECT_NEAR(circle->getMass(), 2.f * kPi * 100.f, 1e-3f);

    auto box = PhysicsBody::createBox({20, 10}, material, {5, 0});
    auto* b = static_cast<PhysicsShapeBox*>(box->getFirstShape());
    EXPECT_EQ(b->getType(), PhysicsShapeType::Box);
    EXPECT_EQ(b->getSize(), Size(20, 10));
    // The bounds include the offset: x starts at 5 - 10 = -5 and y at 0 - 5 = -5. The mass is 2 *
    // 20 * 10 = 400.
    EXPECT_EQ(b->getLocalBounds(), Rect(-5, -5, 20, 10));
    EXPECT_FLOAT_EQ(box->getMass(), 400.f);

    Vec2 triangle[] = {{0, 0}, {0, 10}, {10, 0}};  // clockwise on purpose
    auto polygon = PhysicsBody::createPolygon(triangle, 3, material, {1, 1});
    auto* p = static_cast<PhysicsShapePolygon*>(polygon->getFirstShape());
    EXPECT_EQ(p->getType(), PhysicsShapeType::Polygon);
    EXPECT_EQ(p->getPointsCount(), 3);
    // Half of 10 * 10, and positive although the points were given clockwise; the bounds below are
    // shifted by the offset (1, 1).
    EXPECT_FLOAT_EQ(p->getArea(), 50.f);
    EXPECT_EQ(p->getLocalBounds(), Rect(1, 1, 10, 10));
}

TEST_F(PhysicsBodyTest, DefaultsOfShapesAndBodies) {
    auto body = PhysicsBody::createCircle(1.f);
    PhysicsShape* shape = body->getFirstShape();
    EXPECT_EQ(shape->getMaterial(), kPhysicsMaterialDefault);
    EXPECT_EQ(shape->getCategoryBitmask(), 0xffffffffu);
    EXPECT_EQ(shape->getCollisionBitmask(), 0xffffffffu);
    // With no contact test bits a fresh body reports no contacts until a mask is set, even though
    // its category and collision masks have all bits on.
    EXPECT_EQ(shape->getContactTestBitmask(), 0u);
    EXPECT_EQ(shape->getGroup(), 0);
    EXPECT_EQ(shape->getTag(), 0);
    EXPECT_TRUE(body->isEnabled());
    EXPECT_TRUE(body->isDynamic());
    EXPECT_TRUE(body->isGravityEnabled());
    EXPECT_TRUE(body->isRotationEnabled());
    EXPECT_FALSE(body->isDampingActive());
    EXPECT_TRUE(std::isinf(body->getVelocityLimit()));
    EXPECT_EQ(body->getNode(), nullptr);
}

TEST_F(PhysicsBodyTest, InvalidGeometryGivesNoShapeAndALogLine) {
    Vec2 line[] = {{0, 0}, {1, 1}, {2, 2}};
    Vec2 notFinite[] = {{0, 0}, {NAN, 1}, {2, 0}};
    // Zero, negative and non-finite sizes, collinear or non-finite points, and too few points: the
    // factory still returns a body, but one without a shape. One log line per entry makes eight in
    // total.
    RefPtr<PhysicsBody> bodies[] = {
        PhysicsBody::createCircle(0.f),      PhysicsBody::createCircle(-3.f),
        PhysicsBody::createBox({0, 10}),     PhysicsBody::createBox({10, INFINITY}),
        PhysicsBody::createPolygon(line, 3), PhysicsBody::createPolygon(notFinite, 3),
        PhysicsBody::createPolygon(line, 2), PhysicsBody::createPolygon(nullptr, 0),
    };
    for (const auto& body : bodies) {
        ASSERT_TRUE(body);
        EXPECT_EQ(body->getShapeCount(), 0u);
        EXPECT_EQ(body->getFirstShape(), nullptr);
    }
    EXPECT_EQ(logged.size(), std::size(bodies));
}

TEST_F(PhysicsBodyTest, BodyFilterSettersReachEveryShape) {
    auto body = PhysicsBody::create();
    // Both shapes are attached before the setters run, so this covers pushing values to existing
    // shapes, not to ones added later.
    body->addShape(PhysicsShapeCircle::create(5.f));
    body->addShape(PhysicsShapeBox::create({4, 4}));
    body->setCategoryBitmask(8);
    body->setCollisionBitmask(3);
    body->setContactTestBitmask(static_cast<uint32_t>(-1));
    body->setGroup(-2);
    for (const auto& shape : body->getShapes()) {
        EXPECT_EQ(shape->getCategoryBitmask(), 8u);
        EXPECT_EQ(shape->getCollisionBitmask(), 3u);
        EXPECT_EQ(shape->getContactTestBitmask(), 0xffffffffu);
        EXPECT_EQ(shape->getGroup(), -2);
    }
    EXPECT_EQ(body->getCategoryBitmask(), 8u);
    EXPECT_EQ(body->getContactTestBitmask(), 0xffffffffu);
}

TEST_F(PhysicsBodyTest, ShapesAreFoundByIndexAndTagAndBelongToOneBody) {
    auto body = PhysicsBody::create();
    auto first = PhysicsShapeCircle::create(5.f);
    auto second = PhysicsShapeBox::create({4, 4});
    second->setTag(7);
    EXPECT_EQ(body->addShape(first), first.get());
    body->addShape(second);
    EXPECT_EQ(body->getShape(0), first.get());
    EXPECT_EQ(body->getShape(1), second.get());
    EXPECT_EQ(body->getShape(2), nullptr);
    EXPECT_EQ(body->getShapeByTag(7), second.get());
    EXPECT_EQ(body->getShapeByTag(8), nullptr);

    auto other = PhysicsBody::create();
    // A shape that already has a body is refused: addShape returns null and the first owner keeps
    // it.
    EXPECT_EQ(other->addShape(first), nullptr);
    EXPECT_EQ(other->getShapeCount(), 0u);
    EXPECT_EQ(body->addShape(nullptr), nullptr);

    body->removeShape(first);
    EXPECT_EQ(first->getBody(), nullptr);
    // Removal closes the gap, so the shape that was at index 1 is now the first.
    EXPECT_EQ(body->getFirstShape(), second.get());
    body.reset();
    EXPECT_EQ(second->getBody(), nullptr);  // the shape outlived its body
}

TEST_F(PhysicsBodyTest, MassAndMomentAddUpOnlyWhenAsked) {
    auto body = PhysicsBody::create();
    body->addShape(PhysicsShapeBox::create({2, 2}, {1.f, 0.f, 0.f}));
    // Passing false leaves mass and moment alone: the total stays 1 * 2 * 2 = 4 instead of 8.
    body->addShape(PhysicsShapeBox::create({2, 2}, {1.f, 0.f, 0.f}), false);
    EXPECT_FLOAT_EQ(body->getMass(), 4.f);
    // A 2 x 2 square of mass 4 about its centre: m (w^2 + h^2) / 12.
    EXPECT_NEAR(body->getMoment(), 4.f * 8.f / 12.f, 1e-5f);
    auto offsetCircle = PhysicsShapeCircle::create(1.f, {1.f, 0.f, 0.f}, {2, 0});
    // The mass is pi. The circle's own moment is pi * 1^2 / 2, and the offset of 2 adds pi * 2^2
    // by the parallel axis theorem, giving 4.5 pi, about 14.14.
    EXPECT_NEAR(offsetCircle->getMoment(), kPi * (0.5f + 4.f), 1e-4f);
}

TEST_F(PhysicsBodyTest, NodeHoldsOneBodyAndReplacesIt) {
    auto node = Node::create();
    auto first = PhysicsBody::createCircle(1.f);
    auto second = PhysicsBody::createCircle(2.f);
    node->setPhysicsBody(first);
    EXPECT_EQ(first->getNode(), node.get());
    // Replacing has to update both sides: the old body forgets the node, and the node and new body
    // point at each other.
    node->setPhysicsBody(second);
    EXPECT_EQ(first->getNode(), nullptr);
    EXPECT_EQ(second->getNode(), node.get());
    EXPECT_EQ(node->getPhysicsBody(), second.get());

    auto other = Node::create();
    other->setPhysicsBody(second);  // a body moves; its old node lets it go
    EXPECT_EQ(node->getPhysicsBody(), nullptr);
    EXPECT_EQ(second->getNode(), other.get());
    // This drops the last reference to the node, whose destruction must detach the body that
    // second still keeps alive.
    other.reset();
    EXPECT_EQ(second->getNode(), nullptr);
}

}  // namespace
}  // namespace engine

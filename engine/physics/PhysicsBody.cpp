/*
 * Keeps the shapes of one body together with what must agree with them: each shape's back pointer,
 * the sums of mass and moment, and a version counter. The factories build an empty body and pass
 * one shape through addShape. Adding or removing shapes raises shapesVersion_, which PhysicsWorld
 * compares with its recorded copy to know when to rebuild its records. Filter setters forward to
 * the shapes, which report category and contact test changes back through noteFilterChanged.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"

namespace engine {

RefPtr<PhysicsBody> PhysicsBody::create() {
    return make<PhysicsBody>();
}

RefPtr<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                              const Vec2& offset) {
    auto body = create();
    // An invalid radius makes create return null, which addShape ignores, so the caller still gets
    // a body.
    body->addShape(PhysicsShapeCircle::create(radius, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material,
                                           const Vec2& offset) {
    auto body = create();
    body->addShape(PhysicsShapeBox::create(size, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    auto body = create();
    body->addShape(PhysicsShapePolygon::create(points, count, material, offset));
    return body;
}

PhysicsBody::~PhysicsBody() {
    // The world retains the bodies it holds, so none can die while registered.
    assert(world_ == nullptr && "a body died while a world held it");
    // Shapes can outlive the body when someone else retains them; clearing the pointer lets them
    // join another body.
    for (auto& shape : shapes_) shape->setBody(nullptr);
}

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    if (!shape) return nullptr;
    if (shape->getBody()) {
        log("PhysicsBody: the shape already belongs to a body, not added");
        return nullptr;
    }
    shapes_.emplace_back(shape);
    shape->setBody(this);
    if (addMassAndMoment) {
        // Read once, at this moment: a 10 x 5 box of density 2 adds 100, while the default density
        // of 0 adds nothing.
        mass_ += shape->getMass();
        moment_ += shape->getMoment();
    }
    ++shapesVersion_;
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    auto it = std::find_if(shapes_.begin(), shapes_.end(), [&](const auto& s) { return s.get() == shape; });
    if (it == shapes_.end()) return;
    // Clamped because float subtraction can end slightly below zero.
    mass_ = std::max(0.f, mass_ - shape->getMass());
    moment_ = std::max(0.f, moment_ - shape->getMoment());
    // Must come before the erase, which may release the last reference to the shape.
    shape->setBody(nullptr);
    shapes_.erase(it);
    ++shapesVersion_;
}

void PhysicsBody::removeAllShapes() {
    for (auto& shape : shapes_) shape->setBody(nullptr);
    shapes_.clear();
    mass_ = moment_ = 0.f;
    ++shapesVersion_;
}

// With duplicate tags the shape added first wins.
PhysicsShape* PhysicsBody::getShapeByTag(int tag) const {
    for (const auto& shape : shapes_)
        if (shape->getTag() == tag) return shape.get();
    return nullptr;
}

// One call can raise the filter version once per shape; the world only checks whether it differs.
void PhysicsBody::setCategoryBitmask(uint32_t bits) {
    for (auto& shape : shapes_) shape->setCategoryBitmask(bits);
}
void PhysicsBody::setCollisionBitmask(uint32_t bits) {
    for (auto& shape : shapes_) shape->setCollisionBitmask(bits);
}
void PhysicsBody::setContactTestBitmask(uint32_t bits) {
    for (auto& shape : shapes_) shape->setContactTestBitmask(bits);
}
void PhysicsBody::setGroup(int group) {
    for (auto& shape : shapes_) shape->setGroup(group);
}

uint32_t PhysicsBody::getCategoryBitmask() const {
    return shapes_.empty() ? PhysicsShape::kAllBits : shapes_.front()->getCategoryBitmask();
}
uint32_t PhysicsBody::getCollisionBitmask() const {
    return shapes_.empty() ? PhysicsShape::kAllBits : shapes_.front()->getCollisionBitmask();
}
uint32_t PhysicsBody::getContactTestBitmask() const {
    return shapes_.empty() ? 0u : shapes_.front()->getContactTestBitmask();
}
int PhysicsBody::getGroup() const {
    return shapes_.empty() ? 0 : shapes_.front()->getGroup();
}

}  // namespace engine

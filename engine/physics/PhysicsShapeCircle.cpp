/*
 * Checks and stores a circle, and derives its area, moment and bounds from radius and offset on
 * each call, so a later density change shows in the moment at once.
 */
#include "engine/physics/PhysicsShapeCircle.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RefPtr<PhysicsShapeCircle> PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                                      const Vec2& offset) {
    if (!(std::isfinite(radius) && radius > 0.f) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        log("PhysicsShapeCircle: invalid circle (radius %f, offset %f, %f)", static_cast<double>(radius),
            static_cast<double>(offset.x), static_cast<double>(offset.y));
        return nullptr;
    }
    return RefPtr<PhysicsShapeCircle>::adopt(new PhysicsShapeCircle(radius, material, offset));
}

PhysicsShapeCircle::PhysicsShapeCircle(float radius, const PhysicsMaterial& material, const Vec2& offset)
    : PhysicsShape(PhysicsShapeType::Circle, material), radius_(radius), offset_(offset) {}

float PhysicsShapeCircle::getArea() const {
    return kPi * radius_ * radius_;
}

// Parallel axis rule: the disc's own half r squared plus the squared distance to the body's
// origin. Radius 2 at (3,0) gives mass times (2 + 9).
float PhysicsShapeCircle::getMoment() const {
    return getMass() * (0.5f * radius_ * radius_ + offset_.lengthSquared());
}

// Radius 2 at (3,0) gives x 1, y -2 and sides of 4.
Rect PhysicsShapeCircle::getLocalBounds() const {
    return {offset_.x - radius_, offset_.y - radius_, 2.f * radius_, 2.f * radius_};
}

}  // namespace engine

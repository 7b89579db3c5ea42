#pragma once
// A circle of `radius` around `offset`, in the body's node units (origin at the node's anchor
// point). Under a non-uniform scale the circle stays a circle whose radius is scaled by the mean
// of the two axis scales.

#include "engine/physics/PhysicsShape.h"

namespace engine {

class PhysicsShapeCircle : public PhysicsShape {
  public:
    // None (and a log line) when the radius is not a positive finite number.
    static RefPtr<PhysicsShapeCircle> create(float radius,
                                             const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                             const Vec2& offset = Vec2::zero());

    float getRadius() const { return radius_; }
    const Vec2& getOffset() const { return offset_; }

    float getArea() const override;
    float getMoment() const override;
    Rect getLocalBounds() const override;

  private:
    PhysicsShapeCircle(float radius, const PhysicsMaterial& material, const Vec2& offset);

    float radius_;
    Vec2 offset_;
};

}  // namespace engine

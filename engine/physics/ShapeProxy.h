#pragma once
// The world-space copy of one shape, used by PhysicsWorld only: Box2D shapes placed by the
// body's transform, their bounds, and the touch and contact-point tests between two of them.
// Shapes are recomputed from the shape's own geometry each time the transform changes, so a
// mirroring transform (negative determinant) gets its winding restored.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class PhysicsContact;

class ShapeProxy {
  public:
    explicit ShapeProxy(PhysicsShape* shape);

    // Places the shape; false (and touching nothing) when the transform squashes it to no area
    // or is not finite.
    bool place(const AffineTransform& bodyToWorld);
    bool isPlaced() const { return placed_; }
    // Tight world bounds of the placed shape.
    const b2AABB& getBounds() const { return bounds_; }
    PhysicsShape* getShape() const { return shape_.get(); }

    bool touches(const ShapeProxy& other) const;
    // Points and normal (from this shape towards `other`) of two touching shapes.
    void fillContact(const ShapeProxy& other, PhysicsContact& contact) const;

  private:
    bool placeCircle(const AffineTransform& t);
    bool placePolygon(const AffineTransform& t);

    RefPtr<PhysicsShape> shape_;
    bool circle_ = false;
    b2CircleShape circleShape_;
    std::vector<b2PolygonShape> pieces_;
    std::vector<b2AABB> pieceBounds_;
    b2AABB bounds_{};
    bool placed_ = false;
};

}  // namespace engine

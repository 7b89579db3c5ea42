#pragma once
// A convex polygon in the body's node units (origin at the node's anchor point), `offset` added
// to every point. The points may come in either winding. The shape is the convex hull of the
// points: a non-convex outline is treated as its hull (body editors export concave bodies as
// several convex polygons, one shape each). Outlines of more than eight hull points are split
// into convex pieces of at most eight, which collide as one shape.

#include <vector>

#include "engine/physics/PhysicsShape.h"

namespace engine {

class PhysicsShapePolygon : public PhysicsShape {
  public:
    // None (and a log line) for fewer than three distinct points, a zero-area hull or a
    // coordinate that is not finite.
    static RefPtr<PhysicsShapePolygon> create(const Vec2* points, int count,
                                              const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                              const Vec2& offset = Vec2::zero());
    static RefPtr<PhysicsShapePolygon> create(const std::vector<Vec2>& points,
                                              const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                              const Vec2& offset = Vec2::zero()) {
        return create(points.data(), static_cast<int>(points.size()), material, offset);
    }

    // The hull, counter-clockwise, offset included.
    const std::vector<Vec2>& getPoints() const { return hull_; }
    int getPointsCount() const { return static_cast<int>(hull_.size()); }
    // The convex pieces (each counter-clockwise, 3 to 8 points) that the world collides.
    const std::vector<std::vector<Vec2>>& getPieces() const { return pieces_; }
    Vec2 getCenter() const { return centroid_; }

    float getArea() const override { return area_; }
    float getMoment() const override;
    Rect getLocalBounds() const override;

  protected:
    PhysicsShapePolygon(PhysicsShapeType type, std::vector<Vec2> hull, const PhysicsMaterial& material);
    // Hull of the points with `offset` added; empty when degenerate (logged with `what`).
    static std::vector<Vec2> hullOf(const Vec2* points, int count, const Vec2& offset, const char* what);

  private:
    std::vector<Vec2> hull_;
    std::vector<std::vector<Vec2>> pieces_;
    Vec2 centroid_;
    float area_ = 0.f;
};

}  // namespace engine

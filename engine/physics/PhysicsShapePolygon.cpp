/*
 * Turns loose points into a convex shape in two stages. hullOf moves the points by the offset and
 * refuses input without area; the constructor then derives pieces, centroid and area once from the
 * accepted hull. The hull does not change afterwards, so these cached values stay valid.
 */
#include "engine/physics/PhysicsShapePolygon.h"

#include <box2d/b2_settings.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/ConvexPieces.h"

namespace engine {

std::vector<Vec2> PhysicsShapePolygon::hullOf(const Vec2* points, int count, const Vec2& offset,
                                              const char* what) {
    std::vector<Vec2> moved;
    if (points && count > 0) moved.reserve(static_cast<size_t>(count));
    bool finite = std::isfinite(offset.x) && std::isfinite(offset.y);
    // A null pointer or a count of zero or less leaves the list empty, which ends in the refusal
    // below.
    for (int i = 0; points && i < count; ++i) {
        finite = finite && std::isfinite(points[i].x) && std::isfinite(points[i].y);
        moved.push_back(points[i] + offset);
    }
    std::vector<Vec2> outline;
    // Skipped after a NaN or infinity, since the hull depends on comparing coordinates; the empty
    // outline is then refused.
    if (finite) outline = convex::hull(moved.data(), static_cast<int>(moved.size()));
    // Written as a negated test so that a NaN area, for example from overflow, is refused too.
    if (outline.size() < 3 || !(convex::signedArea(outline) > 0.f)) {
        log("%s: no area in %d points, shape not made", what, count);
        return {};
    }
    return outline;
}

RefPtr<PhysicsShapePolygon> PhysicsShapePolygon::create(const Vec2* points, int count,
                                                        const PhysicsMaterial& material, const Vec2& offset) {
    std::vector<Vec2> outline = hullOf(points, count, offset, "PhysicsShapePolygon");
    if (outline.empty()) return nullptr;
    return RefPtr<PhysicsShapePolygon>::adopt(
        new PhysicsShapePolygon(PhysicsShapeType::Polygon, std::move(outline), material));
}

PhysicsShapePolygon::PhysicsShapePolygon(PhysicsShapeType type, std::vector<Vec2> hull,
                                         const PhysicsMaterial& material)
    : PhysicsShape(type, material), hull_(std::move(hull)) {
    // Reads hull_ and not the parameter, which has been moved from by now.
    pieces_ = convex::split(hull_, b2_maxPolygonVertices);
    centroid_ = convex::centroid(hull_);
    area_ = convex::signedArea(hull_);
}

float PhysicsShapePolygon::getMoment() const {
    // Sum over the triangles (origin, p, q): the polar moment about the body's origin.
    float sum = 0.f;
    for (size_t i = 0, n = hull_.size(); i < n; ++i) {
        const Vec2& p = hull_[i];
        const Vec2& q = hull_[(i + 1) % n];
        float cross = p.x * q.y - p.y * q.x;
        // Triangles wound the other way count negative, so an origin outside the hull works too. A
        // 2 x 2 square around the origin has four edges of 2 * (2 + 0 + 2) = 8, and 32 / 12 is its
        // moment at density 1.
        sum += cross * (p.dot(p) + p.dot(q) + q.dot(q));
    }
    return getDensity() * sum / 12.f;
}

Rect PhysicsShapePolygon::getLocalBounds() const {
    // Relies on a hull that is not empty, which the create functions ensure before constructing.
    float minX = hull_[0].x, maxX = hull_[0].x, minY = hull_[0].y, maxY = hull_[0].y;
    for (const Vec2& p : hull_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

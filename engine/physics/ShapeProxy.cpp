/*
 * Keeps a world-space Box2D copy of one shape, either a circle or a list of polygon pieces, and
 * tests it against other copies. place() comes first: it rebuilds geometry and bounds from the
 * local shape, and its result gates touches(), which narrows from whole bounds to piece bounds to
 * exact tests. fillContact() expects a pair that touches() accepted; it searches the pieces again
 * for points and a normal and does not check placement itself.
 */
#include "engine/physics/ShapeProxy.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"

namespace engine {
namespace {
// Everything is already in world space.
const b2Transform kIdentity = [] {
    b2Transform t;
    t.SetIdentity();
    return t;
}();

// Below these a placed shape has collapsed; Box2D's normals would not be defined.
constexpr float kMinDeterminant = 1e-12f;
constexpr float kMinEdgeSquared = 1e-14f;

b2Vec2 toB2(Vec2 p) {
    return {p.x, p.y};
}
Vec2 fromB2(b2Vec2 p) {
    return {p.x, p.y};
}

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// The boxes must overlap, or the result is inside out. Spans 0..4 and 3..8 give 3..4.
b2AABB intersection(const b2AABB& a, const b2AABB& b) {
    b2AABB r;
    r.lowerBound = b2Max(a.lowerBound, b.lowerBound);
    r.upperBound = b2Min(a.upperBound, b.upperBound);
    return r;
}
}  // namespace

// The cached type decides every later cast. Piece storage is sized once and reused by each
// placement, so the shape's piece count must stay the same.
ShapeProxy::ShapeProxy(PhysicsShape* shape) : shape_(shape) {
    circle_ = shape->getType() == PhysicsShapeType::Circle;
    if (!circle_) {
        const auto& pieces = static_cast<const PhysicsShapePolygon*>(shape)->getPieces();
        pieces_.resize(pieces.size());
        pieceBounds_.resize(pieces.size());
    }
}

// A failed placement can leave geometry and bounds half updated; only placed_ keeps touches() from
// reading them.
bool ShapeProxy::place(const AffineTransform& t) {
    placed_ = finite(t) && (circle_ ? placeCircle(t) : placePolygon(t));
    return placed_;
}

bool ShapeProxy::placeCircle(const AffineTransform& t) {
    const auto& circle = static_cast<const PhysicsShapeCircle&>(*shape_);
    // A non-uniform scale would make an ellipse; the circle keeps the mean of the axis scales.
    float scale = 0.5f * (std::hypot(t.a, t.b) + std::hypot(t.c, t.d));
    // Axis scales 2 and 4 average to 3, so a radius of 5 becomes 15.
    float radius = circle.getRadius() * scale;
    // Written as a negated comparison so that NaN is rejected along with zero and negative radii.
    if (!(radius > 0.f) || !std::isfinite(radius)) return false;
    circleShape_.m_p = toB2(t.apply(circle.getOffset()));
    circleShape_.m_radius = radius;
    b2Vec2 r(radius, radius);
    bounds_.lowerBound = circleShape_.m_p - r;
    bounds_.upperBound = circleShape_.m_p + r;
    return true;
}

bool ShapeProxy::placePolygon(const AffineTransform& t) {
    const auto& local = static_cast<const PhysicsShapePolygon&>(*shape_).getPieces();
    float det = t.a * t.d - t.b * t.c;
    // The determinant is the area scale of the transform; its sign is tested separately, so a
    // mirrored shape is still placed.
    if (!(std::fabs(det) > kMinDeterminant) || local.empty()) return false;
    // A mirroring map turns counter-clockwise outlines clockwise: read them backwards.
    const bool mirrored = det < 0.f;
    const b2Vec2 skin(b2_polygonRadius, b2_polygonRadius);
    for (size_t k = 0; k < local.size(); ++k) {
        const std::vector<Vec2>& src = local[k];
        b2PolygonShape& out = pieces_[k];
        const int n = static_cast<int>(src.size());
        out.m_count = n;
        b2Vec2 sum(0.f, 0.f);
        for (int i = 0; i < n; ++i) {
            // With four vertices, a mirrored piece is read 3, 2, 1, 0.
            const Vec2& p = src[static_cast<size_t>(mirrored ? n - 1 - i : i)];
            out.m_vertices[i] = toB2(t.apply(p));
            sum += out.m_vertices[i];
        }
        b2AABB box{out.m_vertices[0], out.m_vertices[0]};
        for (int i = 0; i < n; ++i) {
            b2Vec2 edge = out.m_vertices[(i + 1) % n] - out.m_vertices[i];
            float len2 = edge.LengthSquared();
            // Normals divide by the edge length, so one edge shorter than about 1e-7 rejects the
            // whole shape, not just its piece.
            if (!(len2 > kMinEdgeSquared)) return false;
            float inv = 1.f / std::sqrt(len2);
            // The edge turned clockwise points outwards on a counter-clockwise outline: a bottom
            // edge (1, 0) gives (0, -1).
            out.m_normals[i].Set(edge.y * inv, -edge.x * inv);
            box.lowerBound = b2Min(box.lowerBound, out.m_vertices[i]);
            box.upperBound = b2Max(box.upperBound, out.m_vertices[i]);
        }
        out.m_centroid = (1.f / static_cast<float>(n)) * sum;
        out.m_radius = b2_polygonRadius;
        // The box grows by the same skin the exact test allows. Without it, pieces that meet only
        // within their skins would be culled before that test.
        box.lowerBound -= skin;
        box.upperBound += skin;
        pieceBounds_[k] = box;
        if (k == 0) {
            bounds_ = box;
        } else {
            bounds_.Combine(box);
        }
    }
    return true;
}

bool ShapeProxy::touches(const ShapeProxy& other) const {
    // Bounds of an unplaced shape are stale or empty, so both flags are checked before the boxes.
    if (!placed_ || !other.placed_ || !b2TestOverlap(bounds_, other.bounds_)) return false;
    if (circle_ && other.circle_) {
        float r = circleShape_.m_radius + other.circleShape_.m_radius;
        // Comparing squares avoids a root, and equality counts as touching: radii 2 and 3 with
        // centres 5 apart give 25 <= 25.
        return b2DistanceSquared(circleShape_.m_p, other.circleShape_.m_p) <= r * r;
    }
    // Swaps the pair so that the loop below starts from a polygon. It recurses once at most, since
    // two circles were handled above.
    if (circle_) return other.touches(*this);
    for (size_t i = 0; i < pieces_.size(); ++i) {
        // One test against the whole other shape can skip all of its pieces.
        if (!b2TestOverlap(pieceBounds_[i], other.bounds_)) continue;
        if (other.circle_) {
            if (b2TestOverlap(&pieces_[i], 0, &other.circleShape_, 0, kIdentity, kIdentity)) return true;
            continue;
        }
        for (size_t j = 0; j < other.pieces_.size(); ++j) {
            if (!b2TestOverlap(pieceBounds_[i], other.pieceBounds_[j])) continue;
            if (b2TestOverlap(&pieces_[i], 0, &other.pieces_[j], 0, kIdentity, kIdentity)) return true;
        }
    }
    return false;
}

// Pieces are tried in index order and the first usable pair ends the search, so the contact
// describes that pair alone, even if other pieces touch too.
void ShapeProxy::fillContact(const ShapeProxy& other, PhysicsContact& contact) const {
    // The first touching pair of pieces gives the manifold; circles count as one piece.
    auto countOf = [](const ShapeProxy& s) { return s.circle_ ? size_t{1} : s.pieces_.size(); };
    auto shapeOf = [](const ShapeProxy& s, size_t i) -> const b2Shape* {
        return s.circle_ ? static_cast<const b2Shape*>(&s.circleShape_) : &s.pieces_[i];
    };
    auto boundsOf = [](const ShapeProxy& s, size_t i) -> const b2AABB& {
        return s.circle_ ? s.bounds_ : s.pieceBounds_[i];
    };
    for (size_t i = 0; i < countOf(*this); ++i) {
        for (size_t j = 0; j < countOf(other); ++j) {
            const b2Shape* a = shapeOf(*this, i);
            const b2Shape* b = shapeOf(other, j);
            if (!b2TestOverlap(boundsOf(*this, i), boundsOf(other, j))) continue;
            b2Manifold manifold;
            manifold.pointCount = 0;
            bool flipped = false;
            if (circle_ && other.circle_) {
                b2CollideCircles(&manifold, &circleShape_, kIdentity, &other.circleShape_, kIdentity);
            } else if (!circle_ && other.circle_) {
                b2CollidePolygonAndCircle(&manifold, &pieces_[i], kIdentity, &other.circleShape_, kIdentity);
            } else if (circle_) {
                // Box2D takes the polygon first, so the roles are swapped here and the normal
                // comes out pointing from `other` to this shape.
                b2CollidePolygonAndCircle(&manifold, &other.pieces_[j], kIdentity, &circleShape_, kIdentity);
                flipped = true;
            } else {
                // The exact test comes first so that a pair touches() would refuse cannot supply
                // the contact.
                if (!b2TestOverlap(a, 0, b, 0, kIdentity, kIdentity)) continue;
                b2CollidePolygons(&manifold, &pieces_[i], kIdentity, &other.pieces_[j], kIdentity);
            }
            if (manifold.pointCount == 0) {
                if (!b2TestOverlap(a, 0, b, 0, kIdentity, kIdentity)) continue;
                // Deep overlaps can leave the clipper without points: use the middle of the
                // common bounds.
                b2AABB common = intersection(boundsOf(*this, i), boundsOf(other, j));
                Vec2 point = fromB2(common.GetCenter());
                // Uses the centres of the whole shapes, not of the two pieces, to point from this
                // shape towards `other`. Coincident centres give no direction, so straight up is
                // taken.
                Vec2 normal = (fromB2(other.bounds_.GetCenter()) - fromB2(bounds_.GetCenter())).normalized();
                if (normal == Vec2::zero()) normal = {0.f, 1.f};
                contact.setPoints(&point, 1, normal);
                return;
            }
            b2WorldManifold world;
            if (flipped) {
                // The radii follow the swapped order, polygon first. Negating the normal restores
                // the direction from this shape to `other`; the points need no change.
                world.Initialize(&manifold, kIdentity, b->m_radius, kIdentity, a->m_radius);
                world.normal = -world.normal;
            } else {
                world.Initialize(&manifold, kIdentity, a->m_radius, kIdentity, b->m_radius);
            }
            Vec2 points[2];
            for (int p = 0; p < manifold.pointCount && p < 2; ++p) points[p] = fromB2(world.points[p]);
            contact.setPoints(points, manifold.pointCount, fromB2(world.normal));
            return;
        }
    }
    // Touching by the test but no piece pair gave a point (only at the very edge of the skin).
    b2AABB common = intersection(bounds_, other.bounds_);
    Vec2 point = fromB2(common.GetCenter());
    contact.setPoints(&point, 1, {0.f, 1.f});
}

}  // namespace engine

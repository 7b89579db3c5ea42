/*
 * Holds the rectangle and affine operations kept out of line. Both functions that return a Rect
 * gather the outer edges first, then turn them back into an origin and a size.
 */
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: a move by 10 concat a doubling sends x = 3 to 16, the reverse sends it to 26.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
    return {a * in.a + c * in.b, b * in.a + d * in.b,        a * in.c + c * in.d,
            b * in.c + d * in.d, a * in.tx + c * in.ty + tx, b * in.tx + d * in.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A map that flattens the plane has no inverse; identity comes back instead of a division by
    // zero.
    if (det == 0.f) return identity();
    float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Rotation can make any of the four corners the extreme one.
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

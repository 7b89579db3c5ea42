#pragma once
// Polygon helpers of the physics module: the convex hull of an outline and its split into
// pieces small enough for Box2D's polygons (b2_maxPolygonVertices).

#include <vector>

#include "engine/base/Types.h"

namespace engine::convex {

// Counter-clockwise hull without collinear or repeated points (points closer than `weld` count
// as one). Fewer than three points means the outline has no area.
std::vector<Vec2> hull(const Vec2* points, int count, float weld = 1e-4f);

// Splits a counter-clockwise convex outline into a fan of convex pieces sharing its first point,
// each of at most `maxVertices` points; an outline that fits is its own single piece.
std::vector<std::vector<Vec2>> split(const std::vector<Vec2>& outline, int maxVertices);

// Signed area (positive counter-clockwise) and area centroid of an outline.
float signedArea(const std::vector<Vec2>& outline);
Vec2 centroid(const std::vector<Vec2>& outline);

}  // namespace engine::convex

/*
 * Checks the convex hull, split and centroid functions on small outlines whose results can be
 * worked out by hand. One helper makes the regular polygons for the split test, and another
 * confirms that results turn counter-clockwise without straight corners.
 */
#include "engine/physics/ConvexPieces.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

std::vector<Vec2> regular(int n, float radius, bool clockwise = false) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
        float angle = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n) * (clockwise ? -1.f : 1.f);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// The cross product of two successive edges must be positive at each corner, so clockwise turns
// and collinear points both fail. For (0,0), (10,0), (10,10) it is 10 * 10 - 0 * 0 = 100.
bool isConvexCcw(const std::vector<Vec2>& outline) {
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % n], c = outline[(i + 2) % n];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0.f) return false;
    }
    return true;
}

TEST(ConvexPiecesTest, HullDropsCollinearRepeatedAndInnerPointsAndTurnsCounterClockwise) {
    // Clockwise square with a point on an edge, a repeated corner and a point inside.
    std::vector<Vec2> input = {{0, 0}, {0, 10}, {10, 10}, {10, 5}, {10, 0}, {10, 0}, {4, 4}};
    auto hull = convex::hull(input.data(), static_cast<int>(input.size()));
    ASSERT_EQ(hull.size(), 4u);
    EXPECT_TRUE(isConvexCcw(hull));
    EXPECT_FLOAT_EQ(convex::signedArea(hull), 100.f);
}

TEST(ConvexPiecesTest, HullOfDegenerateInputIsEmpty) {
    std::vector<Vec2> line = {{0, 0}, {5, 5}, {10, 10}};
    std::vector<Vec2> twoPoints = {{0, 0}, {1, 0}, {0, 0}};
    EXPECT_TRUE(convex::hull(line.data(), 3).empty());
    EXPECT_TRUE(convex::hull(twoPoints.data(), 3).empty());
    EXPECT_TRUE(convex::hull(nullptr, 0).empty());
}

TEST(ConvexPiecesTest, SplitTilesTheOutlineWithPiecesOfAtMostEightPoints) {
    struct Case {
        int vertices;
        size_t pieces;
    };
    // An n-gon holds n - 2 triangles and a convex piece of eight points holds six, so the count is
    // (n - 2) / 6 rounded up: 14 gives 12 / 6 = 2, 15 gives 13 / 6, hence 3.
    const Case cases[] = {{3, 1}, {8, 1}, {9, 2}, {12, 2}, {14, 2}, {15, 3}, {20, 3}, {40, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        auto outline = regular(c.vertices, 100.f);
        auto pieces = convex::split(outline, 8);
        ASSERT_EQ(pieces.size(), c.pieces);
        float area = 0.f;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), 8u);
            EXPECT_TRUE(isConvexCcw(piece));
            area += convex::signedArea(piece);
        }
        EXPECT_NEAR(area, convex::signedArea(outline), 1e-2f);
    }
}

TEST(ConvexPiecesTest, CentroidOfAnOffsetBox) {
    // Spans x 10 to 30 and y 20 to 60, so the centre is (20, 40), away from the origin.
    std::vector<Vec2> box = {{10, 20}, {30, 20}, {30, 60}, {10, 60}};
    Vec2 c = convex::centroid(box);
    EXPECT_FLOAT_EQ(c.x, 20.f);
    EXPECT_FLOAT_EQ(c.y, 40.f);
}

}  // namespace
}  // namespace engine

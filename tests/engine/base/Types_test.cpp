/*
 * Checks the geometry types with small hand-computed cases: inclusive rectangle edges, the order
 * of affine maps, and the results for degenerate input.
 */
#include "engine/base/Types.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

TEST(Rect, EdgesCountAsInside) {
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    // The far corner is origin plus size: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_FALSE(r.containsPoint({9.99f, 30}));
}

TEST(Rect, IntersectionAndUnion) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect({10, 10, 5, 5}));  // touching corners
    EXPECT_FALSE(a.intersectsRect({10.5f, 0, 5, 5}));
    // x spans 0 to 25 and y spans -5 to 10, hence 25 by 15.
    EXPECT_EQ(a.unionWithRect({20, -5, 5, 5}), Rect(0, -5, 25, 15));
}

TEST(AffineTransform, ConcatAppliesTheInnerFirst) {
    AffineTransform scale{2, 0, 0, 2, 0, 0};
    AffineTransform move = AffineTransform::translation(10, 0);
    // Scaling first takes (1, 1) to (2, 2), then the move gives (12, 2). The other order goes
    // through (11, 1) to (22, 2).
    EXPECT_EQ(move.concat(scale).apply({1, 1}), Vec2(12, 2));
    EXPECT_EQ(scale.concat(move).apply({1, 1}), Vec2(22, 2));
}

TEST(AffineTransform, InverseUndoesTheMap) {
    AffineTransform t{0.5f, -1.2f, 2.f, 0.3f, 7.f, -3.f};
    AffineTransform inv = t.inverted();
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -4), Vec2(-100, 25)}) {
        Vec2 back = inv.apply(t.apply(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST(AffineTransform, SingularMapInvertsToIdentity) {
    // The determinant is 0, so no inverse exists and the identity stands in for it.
    AffineTransform flat{0, 0, 0, 0, 5, 5};
    EXPECT_EQ(flat.inverted(), AffineTransform::identity());
}

TEST(AffineTransform, RectBoundsAfterAMirror) {
    AffineTransform mirror{-1, 0, 0, 1, 0, 0};
    // x from 2 to 6 maps to -2 to -6, so the left edge becomes -6 and the width stays positive.
    EXPECT_EQ(mirror.applyToRect({2, 3, 4, 5}), Rect(-6, 3, 4, 5));
}

TEST(Vec2, Arithmetic) {
    Vec2 v(3, 4);
    EXPECT_FLOAT_EQ(v.length(), 5.f);
    EXPECT_EQ(v * 2.f, Vec2(6, 8));
    EXPECT_EQ(2.f * v - Vec2(1, 1), Vec2(5, 7));
    EXPECT_FLOAT_EQ(v.normalized().length(), 1.f);
    EXPECT_EQ(Vec2().normalized(), Vec2());
    EXPECT_FLOAT_EQ(v.dot({1, 0}), 3.f);
}

TEST(Degrees, ConvertBothWays) {
    EXPECT_FLOAT_EQ(degreesToRadians(180.f), kPi);
    EXPECT_FLOAT_EQ(radiansToDegrees(kPi / 2.f), 90.f);
}

}  // namespace
}  // namespace engine::test

/*
 * Draws many random coin paths and compares them with limits worked out here from separate factor
 * rows. boxFor() turns a pair of factors and a screen size into whole-number limits, and
 * expectPathsFollowTable() applies them to both control points on three screens, along with the
 * duration and the spread of rows. Every test seeds the shared random generator first, so its
 * draws are the same on each run.
 */
#include "game/screens/CoinFlightPath.h"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Random.h"

namespace {

// The a factors scale the screen width and the b factors its height, one pair for each control
// point.
struct Factors {
    double a1, b1, a2, b2;
};
// The rows as the design gives them, kept apart from the code's table on purpose.
const std::vector<Factors> kFlyCoins = {{0.17, 0.75, 0.9, 0.63}, {0.83, 1.0, 0.28, 0.4}};
const std::vector<Factors> kFlyCoins2 = {{1.3, 0.3, 0.1, 0.36}};

struct Box {
    int xLow, xHigh, yLow, yHigh;
    // Limits are inclusive and slack widens them on both sides. The point must also have
    // whole-number coordinates, so a fractional one fails even inside the box.
    bool contains(engine::Vec2 p, int slackX = 0, int slackY = 0) const {
        return p.x >= xLow - slackX && p.x <= xHigh + slackX && p.y >= yLow - slackY &&
               p.y <= yHigh + slackY && p.x == std::floor(p.x) && p.y == std::floor(p.y);
    }
};

// The x range runs from 0.8 to 1.5 times its base, so it is not centred, while y runs from 0.8 to
// 1.2. For factors 0.17 and 0.75 on 1080 x 1920, x is 73.44 to 137.7, cut to 73 and 137, and y is
// 979.2 to 1468.8, cut to 979 and 1468.
Box boxFor(double a, double b, double width, double height) {
    return {static_cast<int>(0.8 * 0.5 * width * a), static_cast<int>(1.5 * 0.5 * width * a),
            static_cast<int>(0.8 * 0.85 * height * b), static_cast<int>(1.2 * 0.85 * height * b)};
}

struct Screen {
    float width, height;
};
const Screen kScreens[] = {{1080.f, 1920.f}, {768.f, 1024.f}, {320.f, 480.f}};

void expectPathsFollowTable(std::span<const CoinCurveRow> table, const std::vector<Factors>& rows) {
    ASSERT_EQ(table.size(), rows.size());
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.width);
        std::set<int> rowsSeen;
        std::set<float> durations;
        for (int n = 0; n < 400; ++n) {
            // The last argument, true, leaves the first control point inside its box; false adds
            // the scatter tested further down.
            CoinFlightPath path =
                CoinFlightPath::draw(table, {screen.width, screen.height}, screen.width, true);
            // Fatal checks, because the row is used as an index just below.
            ASSERT_GE(path.row, 0);
            ASSERT_LT(path.row, static_cast<int>(rows.size()));
            const Factors& f = rows[static_cast<size_t>(path.row)];
            EXPECT_TRUE(boxFor(f.a1, f.b1, screen.width, screen.height).contains(path.control1))
                << path.control1.x << "," << path.control1.y;
            EXPECT_TRUE(boxFor(f.a2, f.b2, screen.width, screen.height).contains(path.control2))
                << path.control2.x << "," << path.control2.y;
            EXPECT_GE(path.duration, 0.75f);
            EXPECT_LE(path.duration, 1.25f);
            // Durations come in whole hundredths, so 0.75 to 1.25 holds 51 values; the check for
            // more than 30 distinct ones catches a draw stuck on a few.
            EXPECT_FLOAT_EQ(path.duration * 100.f, std::round(path.duration * 100.f));
            rowsSeen.insert(path.row);
            durations.insert(path.duration);
        }
        EXPECT_EQ(rowsSeen.size(), rows.size());
        EXPECT_GT(durations.size(), 30u);
    }
}

TEST(CoinFlightPathTest, FlyCoinsDrawsBothRowsWithinTheirBoxes) {
    engine::Random::shared().seed(11);
    expectPathsFollowTable(kFlyCoinsCurves, kFlyCoins);
}

TEST(CoinFlightPathTest, FlyCoins2UsesItsOneRow) {
    engine::Random::shared().seed(12);
    expectPathsFollowTable(kFlyCoins2Curves, kFlyCoins2);
}

TEST(CoinFlightPathTest, BoundsAreTruncatedProductsAndBothEndsAreReached) {
    // On a 1080 x 1920 HUD the second row's first point spans x 358..672 and y 1305..1958.
    engine::Random::shared().seed(13);
    const Box expected{358, 672, 1305, 1958};
    // Checks the helper itself against numbers worked by hand: 0.8 × 0.5 × 1080 × 0.83 is 358.56,
    // which becomes 358.
    const Box computed = boxFor(0.83, 1.0, 1080, 1920);
    EXPECT_EQ(computed.xLow, expected.xLow);
    EXPECT_EQ(computed.xHigh, expected.xHigh);
    EXPECT_EQ(computed.yLow, expected.yLow);
    EXPECT_EQ(computed.yHigh, expected.yHigh);
    float minX = 1e9f, maxX = -1e9f;
    // Both exact ends must turn up among 315 possible x values. If the two rows are equally
    // likely, about 10000 draws remain, or some 32 for each value.
    for (int n = 0; n < 20000; ++n) {
        CoinFlightPath path = CoinFlightPath::draw(kFlyCoinsCurves, {1080.f, 1920.f}, 1080.f, true);
        if (path.row != 1) continue;
        minX = std::min(minX, path.control1.x);
        maxX = std::max(maxX, path.control1.x);
    }
    EXPECT_EQ(minX, 358.f);
    EXPECT_EQ(maxX, 672.f);
}

TEST(CoinFlightPathTest, LateCoinsScatterTheFirstPointBothWays) {
    engine::Random::shared().seed(14);
    const float width = 1080.f;
    const int shiftX = static_cast<int>(0.25 * width);  // 270
    const int shiftY = static_cast<int>(0.15 * width);  // 162, scaled by the width too
    bool left = false, right = false, up = false, down = false;
    for (int n = 0; n < 2000; ++n) {
        CoinFlightPath path = CoinFlightPath::draw(kFlyCoins2Curves, {width, 1920.f}, width, false);
        // The unshifted box is x 561 to 1053 and y 391 to 587; with slack it grows to x 291 to
        // 1323 and y 229 to 749.
        const Box first = boxFor(1.3, 0.3, width, 1920);
        EXPECT_TRUE(first.contains(path.control1, shiftX, shiftY));
        // The second control point gets no slack, since the scatter applies to the first one.
        EXPECT_TRUE(boxFor(0.1, 0.36, width, 1920).contains(path.control2));
        // The flags add up over all draws, so a shift that went one way only would leave one of
        // them false.
        left |= path.control1.x < first.xLow;
        right |= path.control1.x > first.xHigh;
        down |= path.control1.y < first.yLow;
        up |= path.control1.y > first.yHigh;
    }
    EXPECT_TRUE(left && right && up && down);
}

TEST(CoinFlightPathTest, TheSameSeedGivesTheSamePath) {
    engine::Random::shared().seed(99);
    CoinFlightPath a = CoinFlightPath::draw(kFlyCoinsCurves, {1080.f, 1920.f}, 1080.f, false);
    // Seeding again restarts the sequence, so even the floats must match exactly.
    engine::Random::shared().seed(99);
    CoinFlightPath b = CoinFlightPath::draw(kFlyCoinsCurves, {1080.f, 1920.f}, 1080.f, false);
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.control1, b.control1);
    EXPECT_EQ(a.control2, b.control2);
    EXPECT_EQ(a.duration, b.duration);
}

}  // namespace

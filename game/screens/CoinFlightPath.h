#pragma once
// The curve of one flying coin: which row of a curve table was drawn, the two Bezier control
// points and how long the flight lasts. The control points are absolute, in the flying
// coin's parent's space.

#include <array>
#include <span>

#include "engine/base/Types.h"

// Factors of a curve table row: the first control point lies near (a1, b1) times
// (0.5 x box width, 0.85 x box height), the second near (a2, b2) times the same.
struct CoinCurveRow {
    float a1, b1;
    float a2, b2;
};

// flyCoins: coins sweep in from either side.
inline constexpr std::array<CoinCurveRow, 2> kFlyCoinsCurves{{
    {0.17f, 0.75f, 0.9f, 0.63f},
    {0.83f, 1.0f, 0.28f, 0.4f},
}};
// flyCoins_2: the gift pop-up's coins swing out to the right first.
inline constexpr std::array<CoinCurveRow, 1> kFlyCoins2Curves{{
    {1.3f, 0.3f, 0.1f, 0.36f},
}};

struct CoinFlightPath {
    int row = 0;
    engine::Vec2 control1;
    engine::Vec2 control2;
    float duration = 1.f;  // seconds

    // Draws from the shared random helper, in this order: the row, the first point's x and y,
    // the second point's x and y, then (only when not `immediate`) the first point's shift
    // (x amount, x sign, y amount, y sign), then the duration. `box` is the HUD's bounding-box
    // size, `width` its content width (the shift scales with it). An empty table gives the
    // default path.
    static CoinFlightPath draw(std::span<const CoinCurveRow> rows, const engine::Size& box, float width,
                               bool immediate);
};

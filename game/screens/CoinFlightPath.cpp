#include "game/screens/CoinFlightPath.h"

#include <utility>

#include "engine/base/Random.h"

namespace {

// Products are truncated to whole units before the draw; both ends are included. Doubles keep
// the decimal factors exact enough that truncation lands where the arithmetic says.
int drawBetween(double low, double high) {
    int lo = static_cast<int>(low);
    int hi = static_cast<int>(high);
    if (hi < lo) std::swap(lo, hi);
    return engine::randomInt(lo, hi);
}

engine::Vec2 drawControlPoint(float a, float b, const engine::Size& box) {
    double halfWidth = 0.5 * box.width;
    double height = 0.85 * box.height;
    int x = drawBetween(0.8 * halfWidth * a, 1.5 * halfWidth * a);
    int y = drawBetween(0.8 * height * b, 1.2 * height * b);
    return {static_cast<float>(x), static_cast<float>(y)};
}

int drawSignedShift(double limit) {
    int amount = engine::randomInt(0, static_cast<int>(limit));
    return engine::randomInt(0, 1) == 0 ? amount : -amount;
}

}  // namespace

CoinFlightPath CoinFlightPath::draw(std::span<const CoinCurveRow> rows, const engine::Size& box, float width,
                                    bool immediate) {
    CoinFlightPath path;
    if (rows.empty()) return path;
    path.row = engine::randomInt(0, static_cast<int>(rows.size()) - 1);
    const CoinCurveRow& r = rows[static_cast<size_t>(path.row)];
    path.control1 = drawControlPoint(r.a1, r.b1, box);
    path.control2 = drawControlPoint(r.a2, r.b2, box);
    if (!immediate) {
        // Coins that appear late also leave on scattered paths.
        int dx = drawSignedShift(0.25 * width);
        int dy = drawSignedShift(0.15 * width);
        path.control1 += engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
    }
    path.duration = static_cast<float>(engine::randomInt(75, 125)) / 100.f;
    return path;
}

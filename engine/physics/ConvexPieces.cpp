#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>

namespace engine::convex {
namespace {
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
}  // namespace

std::vector<Vec2> hull(const Vec2* points, int count, float weld) {
    std::vector<Vec2> sorted;
    if (!points || count <= 0) return sorted;
    sorted.assign(points, points + count);
    std::sort(sorted.begin(), sorted.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    sorted.erase(std::unique(sorted.begin(), sorted.end(),
                             [weld](Vec2 a, Vec2 b) { return (a - b).lengthSquared() <= weld * weld; }),
                 sorted.end());
    if (sorted.size() < 3) return {};

    // Andrew's monotone chain; `<= 0` drops collinear points so every edge turns left.
    std::vector<Vec2> out(2 * sorted.size());
    size_t k = 0;
    for (const Vec2& p : sorted) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], p) <= 0.f) --k;
        out[k++] = p;
    }
    for (size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
        const Vec2& p = sorted[i];
        while (k >= lower && cross(out[k - 2], out[k - 1], p) <= 0.f) --k;
        out[k++] = p;
    }
    out.resize(k - 1);  // the last point repeats the first
    // Welding only merged neighbours in sort order; merge close neighbours along the outline too.
    std::vector<Vec2> welded;
    for (const Vec2& p : out)
        if (welded.empty() || (p - welded.back()).lengthSquared() > weld * weld) welded.push_back(p);
    while (welded.size() > 1 && (welded.front() - welded.back()).lengthSquared() <= weld * weld)
        welded.pop_back();
    if (welded.size() < 3) return {};
    return welded;
}

std::vector<std::vector<Vec2>> split(const std::vector<Vec2>& outline, int maxVertices) {
    std::vector<std::vector<Vec2>> pieces;
    const size_t n = outline.size();
    if (n < 3 || maxVertices < 3) return pieces;
    if (n <= static_cast<size_t>(maxVertices)) {
        pieces.push_back(outline);
        return pieces;
    }
    // Each piece is the first point plus a run of consecutive points; neighbouring runs share
    // an end point so the pieces tile the outline without gaps.
    const size_t run = static_cast<size_t>(maxVertices) - 1;
    for (size_t start = 1; start + 1 < n; start += run - 1) {
        size_t end = std::min(start + run - 1, n - 1);
        std::vector<Vec2> piece;
        piece.reserve(end - start + 2);
        piece.push_back(outline[0]);
        for (size_t i = start; i <= end; ++i) piece.push_back(outline[i]);
        pieces.push_back(std::move(piece));
        if (end == n - 1) break;
    }
    return pieces;
}

float signedArea(const std::vector<Vec2>& outline) {
    float twice = 0.f;
    for (size_t i = 0, n = outline.size(); i < n; ++i) {
        const Vec2& p = outline[i];
        const Vec2& q = outline[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice * 0.5f;
}

Vec2 centroid(const std::vector<Vec2>& outline) {
    if (outline.empty()) return {};
    // Relative to the first point, to keep precision far from the origin.
    const Vec2 ref = outline[0];
    float area = 0.f;
    Vec2 c;
    for (size_t i = 1; i + 1 < outline.size(); ++i) {
        Vec2 e1 = outline[i] - ref, e2 = outline[i + 1] - ref;
        float a = 0.5f * (e1.x * e2.y - e1.y * e2.x);
        area += a;
        c += (e1 + e2) * (a / 3.f);
    }
    if (std::fabs(area) <= 0.f) return ref;
    return ref + c / area;
}

}  // namespace engine::convex

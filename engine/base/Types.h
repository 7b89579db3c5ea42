/*
 * Defines small value types whose arithmetic and comparisons are mostly inline. Rect is built from
 * a Vec2 origin and a Size and works out its far edges and middle on demand, so no stored edge can
 * fall out of step. AffineTransform maps single points, and maps a rectangle by way of its
 * corners. Equality is exact on floats, with no tolerance.
 */
#pragma once
// Plain values of the 2D layer: points, sizes, rectangles, colours and affine transforms.
// Units are points of the design resolution unless a name says otherwise; angles are degrees.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // `s` must not be 0: the result would be infinity or NaN, with no error raised.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root; enough for comparing against a squared limit.
    float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // (3, 4) has length 5 and gives (0.6, 0.8); the zero vector stays zero instead of being
    // divided by 0.
    Vec2 normalized() const {
        float l = length();
        return l > 0.f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr Vec2 zero() { return {0.f, 0.f}; }
};

// Lets the scalar stand on the left; the member operator covers only `v * s`.
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Size {
    float width = 0.f;
    float height = 0.f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
    // One side at zero or below is enough, so a negative size is empty too.
    constexpr bool empty() const { return width <= 0.f || height <= 0.f; }
    static constexpr Size zero() { return {0.f, 0.f}; }
};

// The origin is the corner with the smallest x and y as long as the size is not negative. Nothing
// normalises a negative size: getMaxX() then lies below getMinX() and containsPoint() matches no
// point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr bool operator==(const Rect&) const = default;

    // Edges count as inside, so a point on the border of a button hits it.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis and negates the answer, so touching edges intersect: with the
    // same y range, x from 0 to 10 meets x from 10 to 20 but not x from 11 to 20.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Smallest rectangle around both, any gap between them included. An empty rectangle still
    // counts, so a default Rect stretches the result to (0, 0).
    Rect unionWithRect(const Rect& r) const;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Not explicit, so a Color3B converts by itself where a Color4B is expected and comes out
    // opaque.
    constexpr Color4B(Color3B c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
    constexpr Color3B rgb() const { return {r, g, b}; }
};

// Column form of a 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // These defaults form the identity map; identity() relies on them by returning `{}`.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The map that first applies `inner`, then this one.
    AffineTransform concat(const AffineTransform& inner) const;
    AffineTransform inverted() const;
    // Axis-aligned bounds of a rectangle after the map.
    Rect applyToRect(const Rect& r) const;
    bool operator==(const AffineTransform&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;
constexpr float degreesToRadians(float deg) {
    return deg * kPi / 180.f;
}
constexpr float radiansToDegrees(float rad) {
    return rad * 180.f / kPi;
}

}  // namespace engine

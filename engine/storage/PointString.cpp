/*
 * Parses a point by consuming a view from the front, piece by piece: brace, number, comma, number,
 * brace. Each helper skips leading spaces and reports failure, and the first failure ends the
 * parse.
 */
#include "engine/storage/PointString.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void skipSpaces(std::string_view& s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
}

bool consume(std::string_view& s, char c) {
    skipSpaces(s);
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

std::optional<float> consumeNumber(std::string_view& s) {
    skipSpaces(s);
    // from_chars takes no leading '+', which body editors do write now and then.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // Without this check "+-5" would lose its plus and read as -5.
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    float value = 0.f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars accepts "inf" and "nan" as numbers, hence the finite check.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return value;
}

}  // namespace

std::optional<Vec2> parsePointString(std::string_view text) {
    std::string_view s = text;
    if (!consume(s, '{')) return std::nullopt;
    auto x = consumeNumber(s);
    if (!x || !consume(s, ',')) return std::nullopt;
    auto y = consumeNumber(s);
    if (!y || !consume(s, '}')) return std::nullopt;
    skipSpaces(s);
    // Leftover text makes the whole string invalid: "{1,2}x" fails here, while "{1,2,3}" already
    // failed at the second comma.
    if (!s.empty()) return std::nullopt;
    return Vec2{*x, *y};
}

}  // namespace engine

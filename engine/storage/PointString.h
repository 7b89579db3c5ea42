#pragma once
// Points written "{x,y}" in property lists (spaces allowed around every part).

#include <optional>
#include <string_view>

#include "engine/base/Types.h"

namespace engine {

// The point, or nullopt for anything else: missing braces or comma, a third number, text that
// is not a number, or a number that is not finite. Independent of the C locale, so "{1.5,2}"
// reads the same under a locale whose decimal mark is a comma.
std::optional<Vec2> parsePointString(std::string_view text);

}  // namespace engine

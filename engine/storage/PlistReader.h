#pragma once
// XML property lists into the value tree. Dictionaries keep the order of the file; <date> is
// kept as its text and <data> as its decoded bytes, both as strings.

#include <string>
#include <string_view>

#include "engine/storage/Value.h"

namespace engine {

class PlistReader {
  public:
    // Fills `root` and returns true, or returns false with `error` saying what is wrong.
    // Anything outside the plist grammar (unknown elements, a key without a value, a number
    // that is not one, text where none belongs, nesting deeper than kMaxDepth) makes the
    // whole document malformed.
    [[nodiscard]] static bool parse(std::string_view xml, Value& root, std::string& error);

    static constexpr int kMaxDepth = 256;
};

}  // namespace engine

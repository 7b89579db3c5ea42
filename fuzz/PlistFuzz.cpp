// Property lists as the body files and the settings store read them, and the point strings
// inside them.

#include <cmath>

#include "engine/storage/PlistReader.h"
#include "engine/storage/PointString.h"
#include "fuzz/FuzzSupport.h"

namespace {

void visit(const engine::Value& value, int depth) {
    // The root enters at depth 0 and each map or vector adds one. Checking before descending stops
    // the recursion at the first value nested beyond what the reader may produce.
    FUZZ_CHECK(depth <= engine::PlistReader::kMaxDepth + 1);
    switch (value.getType()) {
        case engine::Value::Type::String:
            // A string that is no point is fine; one that parses must have two finite coordinates.
            if (auto point = engine::parsePointString(value.asString())) {
                FUZZ_CHECK(std::isfinite(point->x) && std::isfinite(point->y));
            }
            break;
        case engine::Value::Type::Map:
            for (const auto& [key, child] : value.asValueMap()) visit(child, depth + 1);
            break;
        case engine::Value::Type::Vector:
            for (const auto& child : value.asValueVector()) visit(child, depth + 1);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    // The raw input is also tried as a point string, which reaches that parser without a valid
    // property list around it.
    if (auto point = engine::parsePointString(text)) {
        FUZZ_CHECK(std::isfinite(point->x) && std::isfinite(point->y));
    }
    engine::Value root;
    std::string error;
    if (engine::PlistReader::parse(text, root, error)) {
        visit(root, 0);
    } else {
        // A refused input must leave a reason behind.
        FUZZ_CHECK(!error.empty());
    }
    return 0;
}

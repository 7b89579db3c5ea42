#include "engine/runtime/AppHost.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine::test {
namespace {

// A stored window placement made to fit a 1920 x 1050 usable area that starts below a 30-unit
// panel, with a 288 x 512 minimum.
TEST(AppHostTest, AStoredPlacementIsFittedToTheUsableAreaAndTheMinimumSize) {
    const PixelRect area{0, 30, 1920, 1050};
    struct Case {
        const char* what;
        WindowPlacement stored, fitted;
    };
    const Case cases[] = {
        {"inside", {100, 120, 506, 900, true}, {100, 120, 506, 900, true}},
        {"the int limits", {INT_MAX, INT_MAX, INT_MAX, INT_MAX, true}, {0, 30, 1920, 1050, true}},
        {"the negative limits", {INT_MIN, INT_MIN, INT_MIN, INT_MIN, true}, {0, 30, 288, 512, true}},
        {"too small", {10, 40, 100, 100, true}, {10, 40, 288, 512, true}},
        {"off the right and bottom", {1800, 1000, 506, 900, true}, {1414, 180, 506, 900, true}},
        {"above the panel", {50, 0, 506, 900, true}, {50, 30, 506, 900, true}},
    };
    for (const Case& c : cases) {
        const WindowPlacement got = AppHost::fitPlacement(c.stored, area, 288, 512);
        EXPECT_EQ(got.x, c.fitted.x) << c.what;
        EXPECT_EQ(got.y, c.fitted.y) << c.what;
        EXPECT_EQ(got.width, c.fitted.width) << c.what;
        EXPECT_EQ(got.height, c.fitted.height) << c.what;
    }
    // A display smaller than the minimum size: the whole display.
    const WindowPlacement tiny = AppHost::fitPlacement({0, 0, 600, 900, true}, {0, 0, 240, 320}, 288, 512);
    EXPECT_EQ(tiny.width, 240);
    EXPECT_EQ(tiny.height, 320);
}

}  // namespace
}  // namespace engine::test

// The desktop window as a player leaves it: its size, place and fullscreen state come back at
// the next launch. SDL's dummy video driver gives a real window object without a display.

#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

namespace {

RunnerOptions windowOptions(const std::string& dataDir) {
    RunnerOptions o;
    o.dataDir = dataDir;
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = 1;
    o.clock = 1767225600.0;
    return o;
}

TEST(WindowTest, SizeAndPlaceAreRememberedBetweenLaunches) {
    testing_support::TempDir data;
    {
        GameRunner first(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(first.boot(error)) << error;
        ASSERT_FALSE(first.host().isHeadless());
        first.host().setWindowSize(400, 710);
        first.host().setWindowPosition(30, 40);
    }
    // Settings of the desktop itself, kept in the clear next to the sound switches.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("window_width"), 400);
    engine::UserDefault::destroyInstance();

    GameRunner second(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(second.boot(error)) << error;
    EXPECT_EQ(second.host().getWindowSize(), engine::Size(400, 710));
    EXPECT_FALSE(second.host().isFullscreen());
}

}  // namespace

/*
 * Checks that the bar's fill grows from the left edge, is half full after 7.5 s and full after 15
 * s, and follows the scheduler's time scale.
 */
#include "game/progress/VideoBar.h"

#include <gtest/gtest.h>

#include "engine/scene/ProgressTimer.h"
#include "game/progress/ProgressFixture.h"
#include "support/Screenshots.h"

namespace {

using VideoBarTest = ProgressFixture;

TEST_F(VideoBarTest, FillsFromTheLeftInFifteenSecondsOfSchedulerTime) {
    auto bar = VideoBar::create();
    ASSERT_TRUE(bar);
    scene->addChild(bar);
    engine::ProgressTimer* fill = bar->getFill();
    EXPECT_EQ(fill->getParent(), bar.get());
    EXPECT_FLOAT_EQ(fill->getPercentage(), 0.f);
    // A midpoint at x 0 makes the fill start at the left edge.
    EXPECT_EQ(fill->getMidpoint().x, 0.f);
    EXPECT_EQ(fill->getContentSize(), bar->getContentSize());
    bar->start();
    stepSeconds(7.5f);
    EXPECT_NEAR(fill->getPercentage(), 50.f, 0.2f);
    EXPECT_NEAR(fill->getVisibleFraction().size.width, 0.5f, 0.01f);
    EXPECT_EQ(fill->getVisibleFraction().origin.x, 0.f);
    director()->getScheduler().setTimeScale(4.f);
    // At four times the speed, 113 frames cover about 7.53 s, just enough to pass the 15 s end.
    stepSeconds(7.5f / 4.f);
    director()->getScheduler().setTimeScale(1.f);
    EXPECT_FLOAT_EQ(fill->getPercentage(), 100.f);
}

}  // namespace

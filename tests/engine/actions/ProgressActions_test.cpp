/*
 * Runs ProgressFromTo frame by frame at 60 frames per second, once on a progress bar and once on a
 * plain node that has no percentage to set.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

using ProgressActionsTest = ActionTest;

TEST_F(ProgressActionsTest, FillsTheBarOverItsDurationAndEndsExactly) {
    auto sprite = Sprite::create();
    sprite->setTextureRect({0, 0, 100, 10});
    auto bar = ProgressTimer::create(sprite);
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(1.5f, 20.f, 80.f));
    frames(1);
    // The first frame covers 1 of 90, so the bar has moved 60 / 90 of a point up from 20.
    EXPECT_NEAR(bar->getPercentage(), 20.f + 60.f / 90.f, 1e-3f);
    frames(44);
    EXPECT_NEAR(bar->getPercentage(), 50.f, 1e-3f);
    frames(45);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 80.f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}

TEST_F(ProgressActionsTest, OnAPlainNodeItOnlyTakesItsTime) {
    node->runAction(ProgressFromTo::create(0.5f, 0.f, 100.f));
    // Frame 29 is one short of 0.5 s, so the action must still be running.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine::test

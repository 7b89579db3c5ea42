/*
 * Checks that Spawn starts its members together, lasts as long as the longest of them and leaves
 * the finished ones alone. Timed members are sampled at 1/60 s frames, and an instant one is
 * counted.
 */
#include "engine/actions/Spawn.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

TEST_F(ActionTest, SpawnRunsMembersTogetherForTheLongestDuration) {
    auto spawn = Spawn::create({MoveBy::create(1.f, {100, 0}), FadeTo::create(0.5f, 55)});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 25, 0.01f);
    // At 0.25 s the move is a quarter done, but the shorter fade is halfway from 255 to 55, which
    // is 155.
    EXPECT_EQ(node->getOpacity(), 155);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01f);
    EXPECT_EQ(node->getOpacity(), 55);
    node->setOpacity(200);  // the fade has ended and leaves the opacity alone
    frames(29);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsAnInstantMemberOnce) {
    int calls = 0;
    node->runAction(Spawn::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0.5f)}));
    // Goes past the 30 frames of the delay, so a call made again in any later frame or at the end
    // would be counted.
    frames(40);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, SpawnOfTintAndFadeUnderATag) {
    auto spawn = Spawn::create({TintTo::create(0.65f, 88, 28, 6), FadeTo::create(0.65f, 255)});
    spawn->setTag(223);
    node->setOpacity(0);
    node->runAction(spawn);
    EXPECT_EQ(node->getActionByTag(223), spawn.get());
    frames(39);
    EXPECT_EQ(node->getColor(), (Color3B{88, 28, 6}));
    EXPECT_EQ(node->getOpacity(), 255);
    // An ended action can no longer be found by its tag.
    EXPECT_EQ(node->getActionByTag(223), nullptr);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks how Repeat and RepeatForever string rounds of an inner action together, by stepping the
 * director and reading the node or a call counter afterwards. A frame is 1/60 s, so frame counts
 * in the tests are durations times 60. The cases cover where a round starts, how often calls fire,
 * what happens to time left over at the end of a round, and rounds that take no time at all.
 */
#include "engine/actions/Repeat.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

TEST_F(ActionTest, RepeatRunsItsActionNTimesFromWhereEachRoundLeftOff) {
    auto repeat = Repeat::create(MoveBy::create(0.5f, {10, 0}), 3);
    EXPECT_FLOAT_EQ(repeat->getDuration(), 1.5f);
    node->runAction(repeat);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10, 0.01f);
    frames(15);
    // Frame 45 is 0.75 s, halfway through the second round: 10 from the first round plus half of
    // the next 10.
    EXPECT_NEAR(node->getPositionX(), 15, 0.01f);
    frames(44);
    // Frame 89 is the last one before 1.5 s.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatOfInstantsRunsAllRoundsInOneFrame) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frames(1);
    // Rounds without duration use up no time, so one step is enough for the four of them.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatCountsEachRoundsCall) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })}), 3));
    frames(15);
    EXPECT_EQ(calls, 1);
    // Rounds end in frames 15, 30 and 45, so frame 29 must still show one call.
    frames(14);
    EXPECT_EQ(calls, 1);
    frames(1);
    EXPECT_EQ(calls, 2);
    // Runs far past frame 45 to show that no call follows the third round.
    frames(100);
    EXPECT_EQ(calls, 3);
}

// The shop button's pulse: forever { 2 x { scale to 1.2 s in 0.15 s, back in 0.2 s }, wait 0.45 s }.
TEST_F(ActionTest, PulseRepeatsInsideRepeatForeverWithItsPeriod) {
    const float s = 0.5f;
    node->setScale(s);
    auto pulse = Sequence::create({ScaleTo::create(0.15f, 1.2f * s), ScaleTo::create(0.2f, s)});
    auto forever =
        RepeatForever::create(Sequence::create({Repeat::create(pulse, 2), DelayTime::create(0.45f)}));
    forever->setTag(10);
    node->runAction(forever);
    // Round length 1.15 s = 69 frames.
    const struct {
        int frame;
        // The frames count from the start of the action and must rise. Scaling up takes 9 frames
        // and back 12, so a pulse is 21 and two are 42; the wait adds 27 to make 69. Frames 78 and
        // 147 are the first peak again, one and two rounds later: 69 + 9 and 138 + 9.
        float scale;
    } kSamples[] = {{9, 1.2f * s}, {21, s}, {30, 1.2f * s}, {42, s},
                    {60, s},       {69, s}, {78, 1.2f * s}, {147, 1.2f * s}};
    int frame = 0;
    for (const auto& sample : kSamples) {
        // Steps only the distance from the previous sample.
        frames(sample.frame - frame);
        frame = sample.frame;
        EXPECT_NEAR(node->getScale(), sample.scale, 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(node->getActionByTag(10), forever.get());
    EXPECT_FALSE(forever->isDone());
    node->stopActionByTag(10);
    EXPECT_EQ(node->getActionByTag(10), nullptr);
    float stoppedAt = node->getScale();
    frames(10);
    EXPECT_EQ(node->getScale(), stoppedAt);
}

TEST_F(ActionTest, RepeatForeverCallsOncePerRound) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0.5f)})));
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(29);
    EXPECT_EQ(calls, 1);
    // The delay fills frame 30 to its end, so the next round's call comes in frame 31. Later ones
    // follow in frames 61 and 91, which makes four by frame 91.
    frames(1);
    EXPECT_EQ(calls, 2);
    frames(60);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, RepeatForeverTurnsWithoutDrift) {
    node->runAction(RepeatForever::create(RotateBy::create(3.f, -360.f)));
    frames(90);
    EXPECT_NEAR(node->getRotation(), -180.f, 0.01f);
    frames(90 * 9);
    // Frame 900 is 15 s, or five turns of 3 s. The angle is summed up and not wrapped at 360, so
    // an error in each round would add up here.
    EXPECT_NEAR(node->getRotation(), -1800.f, 0.05f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, {10, 0})));
    director->stepFrame(0.25f);
    // One step of 0.25 s holds two and a half rounds of 0.1 s: 10 + 10 + 5. Dropping the remainder
    // at a round's end would leave the node short.
    EXPECT_NEAR(node->getPositionX(), 25.f, 0.01f);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantSequenceRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })})));
    frames(5);
    // A round of zero length never uses up the step, so the number of rounds per frame has to be
    // limited to one.
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, JumpBobForeverStaysAroundItsPlace) {
    node->setPosition(100, 100);
    node->runAction(RepeatForever::create(
        Sequence::create({JumpTo::create(1.f, {100, 100}, 20, 1), JumpTo::create(1.f, {100, 100}, -20, 1)})));
    frames(30);
    EXPECT_NEAR(node->getPositionY(), 120.f, 0.01f);
    frames(60);
    EXPECT_NEAR(node->getPositionY(), 80.f, 0.01f);
    // Ends at frame 480, which is four full rounds of 120 frames, where the node is back at its
    // base height.
    frames(30 + 120 * 3);
    EXPECT_NEAR(node->getPositionY(), 100.f, 0.01f);
}

TEST_F(ActionTest, RepeatCloneIsIndependent) {
    auto repeat = Repeat::create(MoveBy::create(0.1f, {1, 0}), 5);
    auto copy = repeat->clone();
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(repeat);
    // Starts the copy 12 frames after the original. Both need 30 frames, so progress shared
    // between them would leave one of them short of 5 at frame 42.
    frames(12);
    other->runAction(copy);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 5.f, 0.01f);
    EXPECT_NEAR(other->getPositionX(), 5.f, 0.01f);
}

}  // namespace
}  // namespace engine::test

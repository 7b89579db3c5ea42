/*
 * Runs actions on nodes of a live scene, advances the director frame by frame, and checks which
 * actions are still held and what they did to the node. The cases cover lookup and stopping by
 * tag, release of the target, cloning, removal from the scene, pausing and time scale. Expected
 * values follow from counting frames of 1/60 s, so a changed frame count needs its numbers worked
 * out again. Tests keep their own reference to an action or node when they inspect it after the
 * manager or the scene has let go.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

TEST_F(ActionTest, TagsFindAndStopTheTaggedAction) {
    auto move = MoveBy::create(1.f, {60, 0});
    auto spin = RotateBy::create(1.f, 90);
    move->setTag(2211);
    spin->setTag(12);
    node->runAction(move);
    node->runAction(spin);
    EXPECT_EQ(node->getActionByTag(2211), move.get());
    EXPECT_EQ(node->getActionByTag(12), spin.get());
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    // Half a second: the move has covered 30 of 60. After the stop, 30 more frames let only the
    // rotation finish.
    frames(30);
    node->stopActionByTag(2211);
    EXPECT_EQ(node->getActionByTag(2211), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);  // the move stopped halfway
    EXPECT_NEAR(node->getRotation(), 90.f, 0.01f);
}

TEST_F(ActionTest, StopAllActionsByTagLeavesOthers) {
    for (int i = 0; i < 3; ++i) {
        auto a = DelayTime::create(1.f);
        // Gives the tags 7, 5, 7, so stopping by 7 must remove two actions and not just the first
        // match.
        a->setTag(i == 1 ? 5 : 7);
        node->runAction(a);
    }
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_NE(node->getActionByTag(5), nullptr);
}

TEST_F(ActionTest, DoneActionsLeaveTheManagerAndForgetTheirTarget) {
    auto move = MoveBy::create(0.5f, {1, 0});
    node->runAction(move);
    EXPECT_EQ(move->getTarget(), node.get());
    // 0.5 s is exactly 30 frames, so the action ends within the last of them. The local reference
    // keeps it readable afterwards.
    frames(30);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AStoppedActionForgetsItsTarget) {
    auto forever = RepeatForever::create(RotateBy::create(1.f, 10));
    node->runAction(forever);
    frames(2);
    node->stopAction(forever);
    EXPECT_EQ(forever->getTarget(), nullptr);
    // The wrapped action has a target of its own, which must be cleared as well.
    EXPECT_EQ(forever->getInnerAction()->getTarget(), nullptr);
}

TEST_F(ActionTest, CloneKeepsParametersButNotTheTag) {
    auto fade = FadeTo::create(0.5f, 100);
    fade->setTag(4);
    auto copy = fade->clone();
    // clone() returns a base type; the cast shows that the copy kept its concrete class.
    auto* copyFade = dynamic_cast<FadeTo*>(copy.get());
    ASSERT_NE(copyFade, nullptr);
    EXPECT_NE(copyFade, fade.get());
    EXPECT_FLOAT_EQ(copyFade->getDuration(), 0.5f);
    EXPECT_EQ(copyFade->getTag(), Action::kInvalidTag);
    node->runAction(copy);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(ActionTest, ShowAndHide) {
    node->runAction(Hide::create());
    frames(1);
    EXPECT_FALSE(node->isVisible());
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, RemoveSelfWithCleanupStopsTheNodesOtherWork) {
    RefPtr<Node> keep = node;
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    node->runAction(RotateBy::create(5.f, 100));
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    // 0.1 s is six frames, and the instant removal runs in the same frame in which the delay ends.
    frames(6);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(keep->isScheduled("tick"));
    // The counter shows that the callback really stopped, beyond what isScheduled reports.
    int before = ticks;
    frames(5);
    EXPECT_EQ(ticks, before);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupKeepsActionsForLater) {
    RefPtr<Node> keep = node;
    node->runAction(MoveBy::create(1.f, {60, 0}));
    node->runAction(RemoveSelf::create(false));
    // The move also advances in this frame before the node is out, which leaves 59 of its 60
    // frames. The ten frames outside the scene do not count, so 59 more finish it.
    frames(1);
    ASSERT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(keep->getNumberOfRunningActions(), 1u);
    float x = keep->getPositionX();
    frames(10);
    EXPECT_EQ(keep->getPositionX(), x);  // paused while out of the scene
    scene->addChild(keep);
    frames(59);
    EXPECT_NEAR(keep->getPositionX(), 60.f, 0.01f);
}

TEST_F(ActionTest, PauseAndResumeOfANode) {
    auto child = Node::create();
    node->addChild(child);
    node->runAction(MoveBy::create(1.f, {60, 0}));
    child->runAction(MoveBy::create(1.f, {60, 0}));
    frames(30);
    node->pause();
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);
    EXPECT_NEAR(child->getPositionX(), 60.f, 0.01f);  // children are not paused
    node->resume();
    // The node has now run 30 frames, stood still for 30 and run 30 again, which makes up its full
    // second.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60.f, 0.01f);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneWaitForItToEnter) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(0.5f, {10, 0}));
    // These frames must not use up any of the duration: once the node enters, the move still takes
    // its full 30 frames.
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    frames(30);
    EXPECT_NEAR(loose->getPositionX(), 10.f, 0.01f);
}

TEST_F(ActionTest, TimeScaleSpeedsActionsUp) {
    director->getScheduler().setTimeScale(4.f);
    node->runAction(MoveBy::create(1.f, {100, 0}));
    // At four times the speed a frame is worth 1/15 s, so 14 frames reach 14/15 of the move and
    // the fifteenth completes it.
    frames(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionTest, ActionsRunInsideAStepStartNextFrame) {
    auto second = MoveBy::create(0.5f, {10, 0});
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { node->runAction(second); })}));
    // The callback fires in the sixth frame. The new move must not be stepped in that same frame,
    // so x is still 0 and the move needs 30 further frames.
    frames(6);
    EXPECT_EQ(node->getPositionX(), 0.f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10.f, 0.01f);
    EXPECT_TRUE(second->isDone());
}

TEST_F(ActionTest, ANodeDroppedByTheGameStaysAliveWhileItsActionRuns) {
    auto loose = Node::create();
    scene->addChild(loose);
    Node* raw = loose.get();
    // Drops the test's own reference; raw stays valid through the scene and then through the
    // running action.
    loose = nullptr;
    raw->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    frames(10);  // the manager released it after it removed itself; ASan would catch a use
    // The one child left is the fixture's node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks that a Sequence runs its members strictly one after another, whatever the frame step.
 * Most tests put calls between timed actions and compare a log or counter after a known number of
 * 1/60 s frames. They pin down in which frame an instant member fires, that a long step skips no
 * member, and that a call may remove the node, stop its actions or start new ones while the
 * sequence is running. Nesting, cloning, running again and repeating are covered as well.
 */
#include "engine/actions/Sequence.h"

#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Spawn.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

// Adds a log to the action fixture, so that a test can compare the order of calls and not just
// their number.
class SequenceTest : public ActionTest {
  protected:
    RefPtr<CallFunc> note(const std::string& what) {
        // Takes the text by copy because the call runs frames later, when the argument is gone.
        return CallFunc::create([this, what] { log.push_back(what); });
    }
    std::vector<std::string> log;
};

TEST_F(SequenceTest, DurationIsTheSumAndMembersRunInTurn) {
    auto seq = Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100})});
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
    node->runAction(seq);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 0, 0.01f);
    frames(15);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
    // Frame 59 is the last one in which the second move is unfinished.
    frames(14);
    EXPECT_FALSE(seq->isDone());
    frames(1);
    EXPECT_TRUE(seq->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, InstantMembersRunInOrderWithinOneFrame) {
    node->runAction(Sequence::create(
        {note("a"), note("b"), DelayTime::create(0.1f), note("c"), note("d"), Hide::create()}));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Frame 5 is still inside the 0.1 s delay, which lasts 6 frames.
    frames(4);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(node->isVisible());
    frames(1);  // the delay ends in frame 6; what follows it runs in that frame
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, ACallAfterAMoveRunsInTheFrameTheMoveEnds) {
    int callFrame = -1;
    node->runAction(Sequence::create({MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] {
                                          callFrame = static_cast<int>(director->getTotalFrames());
                                          // Compares exactly, since the move must have been set to
                                          // its end value before the call runs, not merely come
                                          // close to it.
                                          EXPECT_EQ(node->getPositionX(), 10.f);
                                      })}));
    int start = static_cast<int>(director->getTotalFrames());
    frames(30);
    EXPECT_EQ(callFrame - start, 29);  // the counter moves after the frame's logic
}

TEST_F(SequenceTest, OnlyInstantsEndInTheFirstFrame) {
    auto seq = Sequence::create({note("a"), Hide::create(), note("b")});
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.f);
    node->runAction(seq);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, AStepLongerThanTheRestCompletesEveryMemberInOrder) {
    std::vector<float> xs;
    // Each use makes a new call action that notes where the node is at that moment.
    auto mark = [&] { return CallFunc::create([&] { xs.push_back(node->getPositionX()); }); };
    node->runAction(Sequence::create({MoveBy::create(0.1f, {10, 0}), mark(), MoveBy::create(0.2f, {5, 0}),
                                      mark(), ScaleTo::create(0.3f, 2.f), mark()}));
    director->stepFrame(5.f);
    // The 5 s step is longer than the 0.6 s total, yet each call sees just the moves before it:
    // 10, then 10 + 5, then 15 again because scaling does not move the node.
    EXPECT_EQ(xs, (std::vector<float>{10, 15, 15}));
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, RemoveSelfEndsTheSequenceAndTheRestNeverRuns) {
    RefPtr<Node> keep = node;  // observe it after the scene lets go
    node->runAction(Sequence::create({note("a"), RemoveSelf::create(), note("b")}));
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
}

TEST_F(SequenceTest, ACallThatStopsTheNodesActionsStopsTheRest) {
    node->runAction(Sequence::create({note("a"), CallFunc::create([&] { node->stopAllActions(); }), note("b"),
                                      MoveBy::create(1.f, {50, 0})}));
    frames(10);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // The move after the stop must not have begun either.
    EXPECT_EQ(node->getPositionX(), 0.f);
}

TEST_F(SequenceTest, ACallMayRunANewActionOnItsNode) {
    node->runAction(Sequence::create({note("a"), CallFunc::create([&] {
                                          node->runAction(MoveBy::create(0.5f, {30, 0}));
                                      })}));
    frames(1);
    // The sequence has ended and the move started from inside it is what remains, so ending the
    // one must not take the other along.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 0.01f);
}

TEST_F(SequenceTest, NestedSequencesAndSpawns) {
    auto inner = Sequence::create({MoveBy::create(0.25f, {10, 0}), note("inner")});
    auto together = Spawn::create({FadeTo::create(0.5f, 0), RotateBy::create(0.25f, 90)});
    auto seq = Sequence::create({inner, together, note("end")});
    // The inner sequence gives 0.25 s and the spawn its longer member, 0.5 s.
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.75f);
    node->runAction(seq);
    frames(15);
    // Frame 15 is the end of the inner sequence; its call belongs to that frame, while the outer
    // one waits for the spawn until frame 45.
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "end"}));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
}

TEST_F(SequenceTest, CloneRunsTheSameStepsOnAnotherNode) {
    auto seq = Sequence::create({MoveBy::create(0.5f, {20, 0}), note("x")});
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(seq);
    other->runAction(seq->clone());
    frames(30);
    // The clone's call writes to the same log, so two entries mean that each sequence ran its own
    // call once.
    EXPECT_EQ(log, (std::vector<std::string>{"x", "x"}));
    EXPECT_NEAR(other->getPositionX(), 20.f, 0.01f);
}

TEST_F(SequenceTest, CanRunAgainAfterItEnded) {
    auto seq = Sequence::create({MoveBy::create(0.1f, {10, 0}), note("x")});
    node->runAction(seq);
    frames(6);
    // Runs the same object a second time. It has to start from its first member again, and the
    // move adds to the current position, which takes the node from 10 to 20.
    node->runAction(seq);
    frames(6);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NEAR(node->getPositionX(), 20.f, 0.01f);
}

// A repeated sequence's later rounds start from summed frame times that fall a little short,
// which once ran a call after a move twice: in the frame the move ended and in the next.
TEST_F(SequenceTest, CallsInARepeatedSequenceRunOncePerRound) {
    int calls = 0;
    auto round = Sequence::create({MoveBy::create(2.5f, {-10, 0}), CallFunc::create([&] { ++calls; }),
                                   MoveBy::create(2.5f, {8, 0}), CallFunc::create([&] { ++calls; })});
    node->runAction(Repeat::create(round, 3));
    // Three rounds of 5 s are 900 frames; the one extra frame would expose a call repeated after
    // the end.
    for (int frame = 1; frame <= 15 * 60 + 1; ++frame) {
        frames(1);
        // A call is due every 150 frames. Integer division gives 0 for frame 149, 1 for frame 150
        // and 6 for frames 900 and 901.
        EXPECT_EQ(calls, frame / 150) << "frame " << frame;
        // One early or doubled call would put the later frames off too, so the first failure ends
        // the loop.
        if (calls != frame / 150) break;
    }
    EXPECT_EQ(calls, 6);
}

}  // namespace
}  // namespace engine::test

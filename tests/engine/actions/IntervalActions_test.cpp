/*
 * Runs each timed action on a node and compares the node with hand-computed values at chosen
 * frames. Most of the work is table-driven: a case prepares the node, builds the action, names the
 * property to read and lists samples, and a single parameterised test steps through the frames and
 * also checks when the action ends. The separate tests at the end cover what a table row cannot
 * show, such as two moves at once or a position changed during a move.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

enum class Probe { Position, Scale, Rotation, Opacity, Color };

// Flattens the chosen property into floats so that one comparison loop serves all cases. The
// number of values depends on the probe: two for position and scale, one for rotation and opacity,
// three for colour.
std::vector<float> read(const Node& n, Probe probe) {
    switch (probe) {
        case Probe::Position:
            return {n.getPositionX(), n.getPositionY()};
        case Probe::Scale:
            return {n.getScaleX(), n.getScaleY()};
        case Probe::Rotation:
            return {n.getRotation()};
        case Probe::Opacity:
            return {static_cast<float>(n.getOpacity())};
        case Probe::Color:
            return {float(n.getColor().r), float(n.getColor().g), float(n.getColor().b)};
    }
    return {};
}

struct Sample {
    int frame;  // frames since the action was run (1/60 s each)
    std::vector<float> expected;
};

struct IntervalCase {
    std::string name;
    std::function<void(Node&)> setup;
    std::function<RefPtr<Action>()> make;
    Probe probe;
    // Must not be empty and must be in ascending frame order, because the test walks the list once
    // alongside the frames.
    std::vector<Sample> samples;
    // Duration times 60, so 0.25 s gives 15; an action of zero duration ends in frame 1.
    int doneFrame;  // the frame in which the action ends
};

class IntervalActionTest : public ActionTest, public ::testing::WithParamInterface<IntervalCase> {};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(IntervalActionTest, FollowsItsCurveAndEndsOnTime) {
    const IntervalCase& c = GetParam();
    // Has to precede runAction, because the actions take their start values from the node.
    c.setup(*node);
    node->runAction(c.make());
    auto sample = c.samples.begin();
    // Goes one frame past the end or the last sample, whichever is later, to see that the action
    // stays gone.
    for (int frame = 1; frame <= std::max(c.doneFrame, c.samples.back().frame) + 1; ++frame) {
        frames(1);
        // With doneFrame 60, frame 59 still expects one action, while frames 60 and 61 expect
        // none.
        EXPECT_EQ(node->getNumberOfRunningActions(), frame < c.doneFrame ? 1u : 0u) << "frame " << frame;
        if (sample == c.samples.end() || sample->frame != frame) continue;
        auto got = read(*node, c.probe);
        // Fatal because the loop below indexes both vectors with the same i.
        ASSERT_EQ(got.size(), sample->expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], sample->expected[i], 0.02f) << "frame " << frame << " component " << i;
        ++sample;
    }
    // Catches samples that were never reached, for example because they are out of order.
    EXPECT_EQ(sample, c.samples.end());
}

// Returns a closure holding copies of x and y, for use as a case's setup.
auto at = [](float x, float y) { return [=](Node& n) { n.setPosition(x, y); }; };
auto nothing = [](Node&) {};

// Samples are start plus progress times change. A fade in from 0 is at 12/60 * 255 = 51 in frame
// 12, and a tint from white to 55 is at 155 halfway. Rotation is plain interpolation of the
// numbers: from 350 to 10 it passes 180 and does not cross 360.
const IntervalCase kCases[] = {
    {"MoveBy",
     at(10, 20),
     [] {
         return MoveBy::create(1.f, {100, -50});
     },
     Probe::Position,
     {{30, {60, -5}}, {60, {110, -30}}},
     60},
    {"MoveTo",
     at(0, 0),
     [] {
         return MoveTo::create(1.f, {100, 100});
     },
     Probe::Position,
     {{15, {25, 25}}, {60, {100, 100}}},
     60},
    {"JumpByOneArcPeaksAtTheMiddle",
     at(0, 0),
     [] {
         // The arc adds height * 4 * f * (1 - f) to the straight line: at a quarter of the way 50
         // * 4 * 0.25 * 0.75 = 37.5, and the full 50 in the middle.
         return JumpBy::create(1.f, {100, 0}, 50, 1);
     },
     Probe::Position,
     {{15, {25, 37.5f}}, {30, {50, 50}}, {60, {100, 0}}},
     60},
    {"JumpByTwoArcs",
     at(0, 10),
     [] {
         // Each arc takes half the time, so the peaks fall in frames 15 and 45. In frame 30 the
         // node touches the straight line, at 10 + 10 = 20.
         return JumpBy::create(1.f, {0, 20}, 30, 2);
     },
     Probe::Position,
     {{15, {0, 10 + 5 + 30}}, {30, {0, 20}}, {45, {0, 10 + 15 + 30}}, {60, {0, 30}}},
     60},
    {"JumpToWithNegativeHeightDips",
     at(40, 40),
     [] {
         // Start and target coincide, so what is left is the arc alone: 40 - 20 = 20 in the
         // middle.
         return JumpTo::create(1.f, {40, 40}, -20, 1);
     },
     Probe::Position,
     {{30, {40, 20}}, {60, {40, 40}}},
     60},
    {"BezierByMidpoint",
     at(10, 10),
     [] {
         // At t = 0.5 the weights are 3/8, 3/8 and 1/8. That gives x = 37.5 + 12.5 = 50 and y =
         // 37.5 + 37.5 = 75, to which the start of (10, 10) is added.
         return BezierBy::create(1.f, {{0, 100}, {100, 100}, {100, 0}});
     },
     Probe::Position,
     {{30, {60, 85}}, {60, {110, 10}}},
     60},
    {"BezierToUsesAbsolutePoints",
     at(10, 10),
     [] {
         // The same curve as above with the start added to each point, so the samples must be
         // identical.
         return BezierTo::create(1.f, {{10, 110}, {110, 110}, {110, 10}});
     },
     Probe::Position,
     {{30, {60, 85}}, {60, {110, 10}}},
     60},
    {"ScaleToUniform",
     nothing,
     [] { return ScaleTo::create(1.f, 3.f); },
     Probe::Scale,
     {{30, {2, 2}}, {60, {3, 3}}},
     60},
    {"ScaleToPerAxisIntoMirror",
     nothing,
     [] { return ScaleTo::create(0.5f, 2.f, -1.f); },
     Probe::Scale,
     {{15, {1.5f, 0}}, {30, {2, -1}}},
     30},
    {"ScaleByMultipliesTheStart",
     [](Node& n) { n.setScale(1.5f); },
     [] { return ScaleBy::create(1.f, 2.f); },
     Probe::Scale,
     {{30, {2.25f, 2.25f}}, {60, {3, 3}}},
     60},
    {"ScaleByPerAxis",
     [](Node& n) { n.setScale(2.f); },
     [] { return ScaleBy::create(1.f, 2.f, 0.5f); },
     Probe::Scale,
     {{60, {4, 1}}},
     60},
    {"RotateTo",
     [](Node& n) { n.setRotation(30); },
     [] { return RotateTo::create(1.f, 90.f); },
     Probe::Rotation,
     {{30, {60}}, {60, {90}}},
     60},
    {"RotateToGoesStraightNotTheShortWay",
     [](Node& n) { n.setRotation(350); },
     [] { return RotateTo::create(1.f, 10.f); },
     Probe::Rotation,
     {{30, {180}}, {60, {10}}},
     60},
    {"RotateByCounterClockwise",
     [](Node& n) { n.setRotation(45); },
     [] { return RotateBy::create(3.f, -360.f); },
     Probe::Rotation,
     {{90, {-135}}, {180, {-315}}},
     180},
    {"FadeTo",
     nothing,
     [] { return FadeTo::create(1.f, 55); },
     Probe::Opacity,
     {{30, {155}}, {60, {55}}},
     60},
    {"FadeInFromZero",
     [](Node& n) { n.setOpacity(0); },
     [] { return FadeIn::create(1.f); },
     Probe::Opacity,
     {{12, {51}}, {60, {255}}},
     60},
    {"FadeOut", nothing, [] { return FadeOut::create(0.25f); }, Probe::Opacity, {{15, {0}}}, 15},
    {"TintTo",
     nothing,
     [] { return TintTo::create(1.f, 55, 105, 205); },
     Probe::Color,
     {{30, {155, 180, 230}}, {60, {55, 105, 205}}},
     60},
    {"DelayTimeChangesNothing",
     at(5, 5),
     [] { return DelayTime::create(2.5f); },
     Probe::Position,
     {{100, {5, 5}}},
     150},
    {"ZeroDurationEndsInTheFirstFrame",
     at(0, 0),
     [] {
         // The whole distance has to be applied in the single frame, with no division by the
         // duration spoiling it.
         return MoveBy::create(0.f, {7, 0});
     },
     Probe::Position,
     {{1, {7, 0}}},
     1},
};

INSTANTIATE_TEST_SUITE_P(Samples, IntervalActionTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return param.param.name; });

TEST_F(ActionTest, TwoMovesTogetherAddUp) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.f, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 50}));
    // Both moves are half a second in: one has given 50 in x, the other all of its 50 in y. Each
    // must add its own step, since writing an absolute position would undo the other's.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
}

TEST_F(ActionTest, AMoveKeepsAPositionSetMeanwhile) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1.f, {60, 0}));
    frames(30);
    // Changes y in mid-move. The action must build on this value and not return to the line from
    // its original start.
    node->setPosition(node->getPositionX(), 200);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 200, 0.01f);
}

TEST_F(ActionTest, BezierPointAtFollowsTheCubic) {
    BezierConfig c{{0, 100}, {100, 100}, {100, 0}};
    // The curve is relative: it starts at the origin, which is not part of the config.
    EXPECT_EQ(BezierBy::pointAt(c, 0.f), Vec2(0, 0));
    EXPECT_EQ(BezierBy::pointAt(c, 1.f), Vec2(100, 0));
    Vec2 quarter = BezierBy::pointAt(c, 0.25f);
    // 3(3/4)^2(1/4) c1 + 3(3/4)(1/4)^2 c2 + (1/4)^3 end
    EXPECT_NEAR(quarter.x, 0.140625f * 100 + 0.015625f * 100, 1e-4f);
    // The end point has y = 0, so only the two control points contribute: 42.1875 + 14.0625 =
    // 56.25.
    EXPECT_NEAR(quarter.y, 0.421875f * 100 + 0.140625f * 100, 1e-4f);
}

TEST_F(ActionTest, ToActionsStartFromWhereTheNodeIsWhenTheyRun) {
    auto move = MoveTo::create(1.f, {100, 0});
    node->setPosition(50, 0);
    frames(10);  // waiting before it runs changes nothing
    node->runAction(move);
    frames(30);
    // Halfway from 50 to 100. The start is therefore read after the node was moved, not when the
    // action was created.
    EXPECT_NEAR(node->getPositionX(), 75, 0.01f);
}

}  // namespace
}  // namespace engine::test

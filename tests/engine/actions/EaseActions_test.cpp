/*
 * Checks the easing curves in two ways. The parameterised samples and the end-point test call
 * ease() directly on a progress value, with no node or director. The remaining tests wrap real
 * actions, run them on a node for a number of frames and compare its properties with the curve's
 * value at that time. An ease changes how progress is spread, not how long the action lasts.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/actions/IntervalActions.h"
#include "tests/engine/actions/ActionTestSupport.h"

namespace engine::test {
namespace {

// One point on one curve: the ease built by make must turn progress t into expected.
struct CurveCase {
    std::string name;
    std::function<RefPtr<ActionEase>(ActionInterval*)> make;
    float t;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CurveCase. Failures then show the name instead of raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class EaseCurveTest : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EaseCurveTest, BendsProgress) {
    const CurveCase& c = GetParam();
    // The wrapped delay is a mere placeholder, since only the curve is evaluated.
    auto ease = c.make(DelayTime::create(1.f));
    ASSERT_TRUE(ease);
    EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-4f);
}

auto easeIn(float rate) {
    // The rate is captured by value because the closure outlives this call. The explicit return
    // type lets all the makers fit the same std::function.
    return [=](ActionInterval* a) -> RefPtr<ActionEase> { return EaseIn::create(a, rate); };
}
auto easeOut(float rate) {
    return [=](ActionInterval* a) -> RefPtr<ActionEase> { return EaseOut::create(a, rate); };
}
auto easeInOut(float rate) {
    return [=](ActionInterval* a) -> RefPtr<ActionEase> { return EaseInOut::create(a, rate); };
}
auto elastic(float period) {
    return [=](ActionInterval* a) -> RefPtr<ActionEase> { return EaseElasticOut::create(a, period); };
}

// In gives t^rate and out gives t^(1/rate), so out with rate 2 turns 0.25 into 0.5, and a rate of
// 0 must fall back to linear. In-out bends each half separately: 0.25 at rate 2 gives 0.5 * 0.5^2
// = 0.125. For the elastic rows with t at half the period, the sine is 1 and only the power of two
// remains.
const CurveCase kCurves[] = {
    {"InSquares", easeIn(2.f), 0.5f, 0.25f},
    {"InCubes", easeIn(3.f), 0.5f, 0.125f},
    {"OutTakesTheRoot", easeOut(2.f), 0.25f, 0.5f},
    {"OutRateOneIsLinear", easeOut(1.f), 0.3f, 0.3f},
    {"OutRateBelowOne", easeOut(0.5f), 0.5f, 0.25f},
    {"OutZeroRateIsLinear", easeOut(0.f), 0.4f, 0.4f},
    {"InOutFirstQuarter", easeInOut(2.f), 0.25f, 0.125f},
    {"InOutMiddle", easeInOut(2.3f), 0.5f, 0.5f},
    {"InOutThirdQuarter", easeInOut(2.f), 0.75f, 0.875f},
    {"InOutIsSymmetric", easeInOut(3.f), 0.9f, 1.f - 0.5f * std::pow(0.2f, 3.f)},
    // 2^(-10t) sin((t - p/4) 2pi / p) + 1
    {"ElasticAtQuarterPeriodIsOne", elastic(0.3f), 0.075f, 1.f},
    {"ElasticOvershoots", elastic(0.3f), 0.15f, 1.f + std::pow(2.f, -1.5f)},
    {"ElasticPeriodOne", elastic(1.f), 0.5f, 1.f + std::pow(2.f, -5.f)},
    {"ElasticDefaultPeriod",
     [](ActionInterval* a) -> RefPtr<ActionEase> { return EaseElasticOut::create(a); }, 0.15f,
     1.f + std::pow(2.f, -1.5f)},
};

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Samples, EaseCurveTest, ::testing::ValuesIn(kCurves),
                         [](const auto& param) { return param.param.name; });

TEST(EaseEnds, EveryCurveStartsAtZeroAndEndsAtOne) {
    using Maker = std::function<RefPtr<ActionEase>(ActionInterval*)>;
    for (const Maker& make : {Maker(easeIn(2.f)), Maker(easeOut(2.f)), Maker(easeInOut(2.f)),
                              Maker(elastic(0.3f)), Maker(elastic(1.f))}) {
        auto ease = make(DelayTime::create(1.f));
        EXPECT_NEAR(ease->ease(0.f), 0.f, 1e-6f);
        // Looser than at the start because the elastic formula does not land exactly on 1: at t =
        // 1 it can be off by up to 2^-10, about 0.00098.
        EXPECT_NEAR(ease->ease(1.f), 1.f, 1e-3f);
    }
}

TEST_F(ActionTest, EaseInDrivesItsActionAndKeepsTheDuration) {
    auto ease = EaseIn::create(MoveBy::create(1.f, {100, 0}), 2.f);
    EXPECT_FLOAT_EQ(ease->getDuration(), 1.f);
    node->runAction(ease);
    frames(30);
    // Halfway through, 0.5 squared is 0.25 of the 100 units.
    EXPECT_NEAR(node->getPositionX(), 25.f, 0.05f);
    // Frame 59 still runs and frame 60 ends it, so the ease lasts as long as the move it wraps.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.f);
}

TEST_F(ActionTest, EaseOutOfAJumpArrivesEarlyOnTheCurve) {
    node->runAction(EaseOut::create(JumpTo::create(1.f, {100, 0}, 40, 1), 2.f));
    frames(15);  // t = 0.25 -> 0.5: the top of the arc
    EXPECT_NEAR(node->getPositionX(), 50.f, 0.05f);
    EXPECT_NEAR(node->getPositionY(), 40.f, 0.05f);
}

TEST_F(ActionTest, ElasticScaleOvershootsAndSettlesOnTheTarget) {
    node->runAction(EaseElasticOut::create(ScaleTo::create(1.f, 2.f), 0.3f));
    frames(9);  // t = 0.15
    // The start scale 1 plus the eased progress, about 1.354, times the distance of 1, which makes
    // about 2.354.
    EXPECT_NEAR(node->getScale(), 1.f + 1.f + std::pow(2.f, -1.5f), 0.01f);
    frames(51);
    // The end must be the target itself, without the small remainder of the elastic formula.
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EaseOfZeroDurationWithZeroRateCompletesAtOnce) {
    // A bar filled with an out-rate equal to its duration: both may be 0.
    node->runAction(EaseOut::create(ScaleTo::create(0.f, 0.4f, 1.f), 0.f));
    frames(1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 0.4f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, EaseCloneEasesAFreshCopy) {
    auto ease = EaseInOut::create(MoveBy::create(1.f, {0, 80}), 2.f);
    auto copy = ease->clone();
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(ease);
    other->runAction(copy);
    frames(15);
    // A quarter of the way at rate 2 gives 0.125, so 10 of 80. Both nodes must get there, which
    // fails if the copy shares its inner action with the original.
    EXPECT_NEAR(node->getPositionY(), 80 * 0.125f, 0.05f);
    EXPECT_NEAR(other->getPositionY(), 80 * 0.125f, 0.05f);
}

}  // namespace
}  // namespace engine::test

/*
 * Tests the checkpoint progress bar: its parts at creation, a percentage set at once, and one
 * reached by animation. The percentage shows as the horizontal scale of a fill anchored at its
 * left end, so 98 percent is a scale of 0.98. The fixture puts a 600 x 40 bar into the running
 * scene, because the animation advances only as frames are stepped.
 */
#include "game/progress/CheckPointsBgLine.h"

#include <cmath>

#include <gtest/gtest.h>

#include "game/progress/ProgressFixture.h"

namespace {

class CheckPointsBgLineTest : public ProgressFixture {
  protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        line = CheckPointsBgLine::createWithSize({600.f, 40.f});
        ASSERT_TRUE(line);
        scene->addChild(line);
    }
    void TearDown() override {
        // The bar is released before the base fixture takes its scene down.
        line = nullptr;
        ProgressFixture::TearDown();
    }
    engine::RefPtr<CheckPointsBgLine> line;
};

TEST_F(CheckPointsBgLineTest, ABlackBarWithAYellowFillFromItsLeftEnd) {
    EXPECT_EQ(line->getColor(), engine::Color3B::black());
    EXPECT_EQ(line->getContentSize(), engine::Size(600.f, 40.f));
    engine::Sprite* fill = line->getFillBg();
    EXPECT_EQ(fill, line->getFillBg()) << "made once";
    EXPECT_EQ(fill->getColor(), CheckPointsBgLine::kFillColor);
    // The fill is 30 high in a bar of 40; centred at y = 20, it leaves 5 black units above and
    // below.
    EXPECT_EQ(fill->getContentSize(), engine::Size(600.f, 30.f));
    EXPECT_EQ(fill->getAnchorPoint(), engine::Vec2(0.f, 0.5f));
    EXPECT_EQ(fill->getPosition(), engine::Vec2(0.f, 20.f));
    ASSERT_NE(line->getFillCap(), nullptr);
    EXPECT_NEAR(line->getFillCap()->getBoundingBox().size.height, 30.f, 0.01f);
    EXPECT_EQ(line->getLineCap(), nullptr) << "the rounded end comes with the first percentage";
}

TEST_F(CheckPointsBgLineTest, WithoutAnimationTheFillJumpsAndDoneIsNotCalled) {
    int done = 0;
    line->setPercent(98.f, false, 1.f, [&] { ++done; });
    EXPECT_FLOAT_EQ(line->getFillBg()->getScaleX(), 0.98f);
    ASSERT_NE(line->getLineCap(), nullptr);
    EXPECT_NEAR(line->getLineCap()->getBoundingBox().size.height, 40.f, 0.01f);
    EXPECT_EQ(line->getLineCap()->getAnchorPoint(), engine::Vec2(1.f, 0.5f));
    steps(60);
    EXPECT_EQ(done, 0);
}

TEST_F(CheckPointsBgLineTest, AnAnimatedFillEasesOutAtARateOfItsDurationThenCallsDone) {
    line->setPercent(20.f, false, 1.f, nullptr);
    int done = 0;
    line->setPercent(100.f, true, 0.85f, [&] { ++done; });
    // Halfway the eased progress is 0.5^(1 / 0.85), not 0.5.
    steps(25);
    // 25 frames are 0.417 s, so t is about 0.49 and the eased progress about 0.43. From 0.2 to 1
    // that gives a scale near 0.55.
    const float t = 25.f / 60.f / 0.85f;
    const float expected = 0.2f + (1.f - 0.2f) * std::pow(t, 1.f / 0.85f);
    EXPECT_NEAR(line->getFillBg()->getScaleX(), expected, 0.02f);
    EXPECT_EQ(done, 0);
    // 52 frames in all are 0.867 s, just past the duration of 0.85 s.
    steps(27);
    EXPECT_FLOAT_EQ(line->getFillBg()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(line->getFillBg()->getScaleY(), 1.f);
    EXPECT_EQ(done, 1);
    steps(60);
    EXPECT_EQ(done, 1);
}

}  // namespace

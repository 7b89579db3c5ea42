/*
 * Exercises a progress line with a picture slot at its right end, from its first state to the
 * reveal of the unlocked character. The bar takes the saved score and checkpoint index when it is
 * created, so a test that needs certain values stores them before makeBar(). Later changes come
 * through setToData(), which fills the line over time and then calls back, and animateUnlock(),
 * which fades out the line and slot while the revealed picture, badge and beams appear. Time
 * passes through stepSeconds(), so checks straight after a call see the animation's first state.
 */
#include "game/progress/PoselingUnlockBar.h"

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "game/progress/CheckPointsBgLine.h"
#include "game/progress/ProgressFixture.h"
#include "game/world/Shop.h"

namespace {

class PoselingUnlockBarTest : public ProgressFixture {
  protected:
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value; callers
    // therefore assert the result themselves before using it.
    engine::RefPtr<PoselingUnlockBar> makeBar() {
        auto bar = PoselingUnlockBar::createWithSize({800.f, 96.f});
        EXPECT_TRUE(bar);
        if (bar) scene->addChild(bar);
        return bar;
    }
    // The texture pointer is used for comparison, which relies on sprites of the same file sharing
    // one texture.
    static engine::Texture* imageOf(const std::string& file) {
        return engine::Sprite::create(file)->getTexture();
    }
};

TEST_F(PoselingUnlockBarTest, ShowsTheSavedProgressAtOnceFlooredAndCapped) {
    const struct {
        int score, index;
        float fill;
    } cases[] = {{0, 0, 0.f}, {74, 1, 0.98f}, {12, 0, 0.48f}, {30, 0, 1.f}, {250, 9, 0.5f}};
    // A score of 74 against a target of 75 is 0.9867, cut to 0.98 rather than rounded to 0.99. A
    // score of 30 at index 0 is past its target and stops at a full line.
    for (const auto& c : cases) {
        store(CheckPoints::kScoreKey, c.score);
        store(CheckPoints::kIndexKey, c.index);
        auto bar = makeBar();
        ASSERT_TRUE(bar);
        EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), c.fill)
            << c.score << " at index " << c.index;
        ASSERT_NE(bar->getData(), nullptr);
        EXPECT_EQ(bar->getData()->score, c.score);
        bar->removeFromParent();
    }
}

TEST_F(PoselingUnlockBarTest, TheSlotSitsAtTheRightEndAndTheLineFillsTheRest) {
    auto bar = makeBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getOpacity(), 0) << "the bar's own sprite is only a frame";
    // Here a is 212, so the slot covers x 588 to 800. The line is 800 - 196.1 + 1 = 604.9 wide,
    // about 17 more than the space beside the slot, which makes the drawing order matter.
    const float a = 0.265f * 800.f;
    engine::Rect slot = bar->getSlot()->getBoundingBox();
    EXPECT_NEAR(slot.size.width, a, 0.01f);
    EXPECT_NEAR(slot.getMaxX(), 800.f, 0.01f);
    EXPECT_FALSE(bar->getHighlightSlot()->isVisible());
    EXPECT_EQ(bar->getHighlightSlot()->getColor(), PoselingUnlockBar::kHighlightColor);
    EXPECT_FALSE(bar->getBadge()->isVisible());
    EXPECT_FALSE(bar->getBeams()->isVisible());
    EXPECT_FALSE(bar->getRevealed()->isVisible());
    EXPECT_NEAR(bar->getLine()->getContentSize().width, 800.f - 0.925f * a + 1.f, 0.01f);
    EXPECT_NEAR(bar->getLine()->getContentSize().height, 0.7f * 96.f, 0.01f);
    EXPECT_GT(bar->getSlot()->getLocalZOrder(), 0);
    EXPECT_GT(bar->getPreview()->getLocalZOrder(), bar->getHighlightSlot()->getLocalZOrder());
}

TEST_F(PoselingUnlockBarTest, TheCharacterFitsInsideTheSlot) {
    auto bar = makeBar();
    ASSERT_TRUE(bar);
    // Needs an unlockable list of at least six entries.
    const GAME_OBJECT_TYPE item = Shop::getPoselingsUnlockableList()[5];
    bar->setUnlockableItem(item);
    EXPECT_EQ(bar->getPreview()->getTexture(), imageOf(Shop::getItemImgPath(item, GOF_C)));
    EXPECT_EQ(bar->getRevealed()->getTexture(), imageOf(Shop::getItemImgPath(item, GOF_B)));
    const engine::Size slot = bar->getSlot()->getBoundingBox().size;
    for (engine::Sprite* image : {bar->getPreview(), bar->getRevealed()}) {
        const engine::Size box = image->getBoundingBox().size;
        // Neither side may pass 70% of the slot and at least one must reach it. That is a fit that
        // keeps the picture's proportions; the second check catches a picture that is scaled too
        // small.
        EXPECT_LE(box.width, 0.7f * slot.width + 0.01f);
        EXPECT_LE(box.height, 0.7f * slot.height + 0.01f);
        EXPECT_TRUE(box.width >= 0.7f * slot.width - 0.01f || box.height >= 0.7f * slot.height - 0.01f)
            << "fitted to one of the two sides";
        EXPECT_EQ(image->getPosition(), bar->getSlot()->getPosition());
    }
    EXPECT_FALSE(bar->getRevealed()->isVisible());
}

TEST_F(PoselingUnlockBarTest, SetToDataFillsOverTheFillTimeThenReports) {
    store(CheckPoints::kScoreKey, 10);
    auto bar = makeBar();
    ASSERT_TRUE(bar);
    auto data = std::make_unique<CheckPointsData>();
    data->score = 74;
    data->target = 75;
    int done = 0;
    // Ownership of the data moves into the bar, so from here the test reads it through
    // getShownData(). The callback holds a reference to done, which outlives the steps below.
    bar->setToData(std::move(data), [&] { ++done; });
    ASSERT_NE(bar->getShownData(), nullptr);
    EXPECT_EQ(bar->getShownData()->score, 74);
    // After 48 frames the fill has not reported yet; 6 more frames, at 0.9 s in total, bring
    // exactly one report.
    stepSeconds(0.8f);
    EXPECT_EQ(done, 0);
    stepSeconds(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(bar->getLine()->getFillBg()->getScaleX(), 0.98f);
}

TEST_F(PoselingUnlockBarTest, TheRevealShowsTheCharacterTheBadgeAndTheBeams) {
    auto bar = makeBar();
    ASSERT_TRUE(bar);
    // Read before the reveal, which sets the scale to 0 and then grows the badge back to this
    // value.
    const float badgeScale = bar->getBadge()->getScale();
    bar->animateUnlock();
    EXPECT_TRUE(bar->getUnlockShown());
    EXPECT_TRUE(bar->getRevealed()->isVisible());
    EXPECT_TRUE(bar->getHighlightSlot()->isVisible());
    EXPECT_TRUE(bar->getBadge()->isVisible());
    EXPECT_TRUE(bar->getBeams()->isVisible());
    EXPECT_EQ(bar->getBadge()->getScale(), 0.f);
    stepSeconds(1.f);
    EXPECT_NEAR(bar->getBadge()->getScale(), badgeScale, 1e-3f);
    EXPECT_EQ(bar->getSlot()->getOpacity(), 0);
    EXPECT_EQ(bar->getRevealed()->getOpacity(), 255);
    EXPECT_EQ(bar->getLine()->getOpacity(), 0);
    EXPECT_EQ(bar->getLine()->getFillBg()->getOpacity(), 0);
    EXPECT_EQ(bar->getBeams()->getOpacity(), 255);
    const float turned = bar->getBeams()->getRotation();
    // At 120 degrees a second one frame turns the beams by 2 degrees, so the tolerance is a single
    // frame.
    EXPECT_NEAR(turned, -120.f, 2.f) << "a third of a turn a second, anticlockwise";
    stepSeconds(1.f);
    EXPECT_EQ(bar->getBeams()->getOpacity(), 200) << "the beams pulse";
}

}  // namespace

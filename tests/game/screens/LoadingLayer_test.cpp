/*
 * Checks the loading screen's layout, its spinner and its timed hand-over to what lies beneath, by
 * stepping a headless director and reading the nodes after a set number of frames. The fixture
 * adds a fresh layer to the running scene before each test, so its actions advance with the first
 * call of steps. Times follow from 60 frames a second, and successive steps calls within a test
 * add up.
 */
#include "game/screens/LoadingLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "game/screens/ScreensFixture.h"

namespace {

using engine::Vec2;

class LoadingLayerTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        layer = LoadingLayer::create();
        ASSERT_TRUE(layer);
        scene->addChild(layer, 500, 30);
    }
    void TearDown() override {
        layer = nullptr;
        ScreensFixture::TearDown();
    }
    // Not the opposite of noneShown: with one of the three nodes hidden, both return false.
    bool allShown() const {
        return layer->getCover()->isVisible() && layer->getLogo()->isVisible() &&
               layer->getSpinner()->isVisible();
    }
    bool noneShown() const {
        return !layer->getCover()->isVisible() && !layer->getLogo()->isVisible() &&
               !layer->getSpinner()->isVisible();
    }

    engine::RefPtr<LoadingLayer> layer;
};

TEST_F(LoadingLayerTest, Layout) {
    const float W = 1080.f, H = 1920.f;
    const float CW = layer->getContainer()->getContentSize().width;
    engine::Sprite* cover = layer->getCover();
    engine::Size coverBox = cover->getBoundingBox().size;
    // Covers the screen, fitting one side exactly.
    EXPECT_GE(coverBox.width, W - 1e-2f);
    EXPECT_GE(coverBox.height, H - 1e-2f);
    // A square picture would be scaled to 1920 x 1920 here: the height fits exactly and the width
    // spills over both sides.
    EXPECT_TRUE(std::abs(coverBox.width - W) < 1e-2f || std::abs(coverBox.height - H) < 1e-2f);
    EXPECT_EQ(cover->getPosition(), Vec2(0.5f * W, 0.5f * H));
    EXPECT_EQ(cover->getLocalZOrder(), 0);

    EXPECT_EQ(layer->getLogo()->getLocalZOrder(), 2);
    EXPECT_NEAR(layer->getLogo()->getBoundingBox().size.width, 0.925f * CW, 1e-2f);
    EXPECT_EQ(layer->getLogo()->getPosition(), Vec2(0.5f * W, 0.6f * H));
    // Measured from content size and scale, because a bounding box grows and shrinks as the
    // spinner turns.
    EXPECT_NEAR(layer->getSpinner()->getContentSize().width * layer->getSpinner()->getScaleX(), 0.12f * CW,
                1e-2f);
    EXPECT_EQ(layer->getSpinner()->getPosition(), Vec2(0.5f * W, 0.45f * H));
    EXPECT_TRUE(layer->getTouchBlock());

    engine::Sprite* sheet = layer->getBg();
    EXPECT_EQ(sheet->getColor(), (engine::Color3B{247, 243, 83}));
    EXPECT_EQ(sheet->getLocalZOrder(), 1111);
    EXPECT_EQ(sheet->getOpacity(), 0);
}

TEST_F(LoadingLayerTest, SpinnerFadesInAndTurns) {
    engine::Sprite* spinner = layer->getSpinner();
    EXPECT_EQ(spinner->getOpacity(), 0);
    steps(15);  // 0.25 s
    EXPECT_EQ(spinner->getOpacity(), 255);
    // One turn takes 0.75 s, so 0.25 s gives a third of it, 120 degrees.
    EXPECT_NEAR(spinner->getRotation(), 120.f, 0.5f);
    steps(30);  // 0.75 s: one whole turn
    EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.f), 0.f, 0.5f);
}

TEST_F(LoadingLayerTest, YellowSheetCoversThenClearsOntoTheMenuInTwoSeconds) {
    engine::Sprite* sheet = layer->getBg();
    steps(74);  // 1.233 s: the cover alone
    EXPECT_EQ(sheet->getOpacity(), 0);
    EXPECT_TRUE(allShown());
    steps(30);  // 1.733 s: the sheet nearly opaque, the cover still under it
    EXPECT_GT(sheet->getOpacity(), 200);
    EXPECT_TRUE(allShown());
    steps(3);  // 1.783 s: covered; the cover is gone and the sheet clears
    // The cover goes while the sheet hides it, so the swap is not seen.
    EXPECT_TRUE(noneShown());
    EXPECT_LT(sheet->getOpacity(), 255);
    EXPECT_GT(sheet->getOpacity(), 100);
    steps(14);  // 2.017 s
    EXPECT_EQ(sheet->getOpacity(), 0);
}

TEST_F(LoadingLayerTest, SwallowsTouchesAndHideAllHidesTheCover) {
    // This listener runs after those of the scene graph, so a count of zero means the layer
    // swallowed the touch.
    Behind behind;
    tap({540.f, 960.f});
    EXPECT_EQ(behind.touches, 0);
    layer->hide_all();
    EXPECT_TRUE(noneShown());
}

}  // namespace

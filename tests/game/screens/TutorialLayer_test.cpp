/*
 * Checks the tutorial pop-up: a panel that springs open, a looping skeletal animation on it and a
 * close button in its corner. The panel is a child of the layer, while the animation and the
 * button are children of the panel. Their positions and sizes are thus in panel units, and the
 * panel's scale, zero at first, carries them along as it opens.
 */
#include "game/screens/TutorialLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/screens/ScreensFixture.h"
#include "sp/SPButton.h"

namespace {

using engine::Vec2;

class TutorialLayerTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        layer = TutorialLayer::create();
        ASSERT_TRUE(layer);
        scene->addChild(layer, 300);
    }
    void TearDown() override {
        layer = nullptr;
        ScreensFixture::TearDown();
    }

    engine::RefPtr<TutorialLayer> layer;
};

TEST_F(TutorialLayerTest, PanelSpringsOpenToItsWidth) {
    const float W = 1080.f, H = 1920.f;
    const float CW = layer->getContainer()->getContentSize().width;
    EXPECT_EQ(layer->getBg()->getColor(), engine::Color3B::black());
    EXPECT_EQ(layer->getBg()->getOpacity(), 200);
    engine::Sprite* panel = layer->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), layer.get());
    EXPECT_EQ(panel->getPosition(), Vec2(0.5f * W, 0.5f * H));
    EXPECT_FLOAT_EQ(panel->getScale(), 0.f);
    steps(10);
    EXPECT_GT(panel->getScale(), 0.f);
    // 35 frames in all, about 0.58 s, after which the spring has settled.
    steps(25);
    EXPECT_NEAR(panel->getBoundingBox().size.width, 0.8f * CW, 1e-2f);
}

TEST_F(TutorialLayerTest, AnimationLoopsIdleAcrossThePanel) {
    engine::Sprite* panel = layer->getPanel();
    engine::SkeletonAnimation* animation = layer->getAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getParent(), panel);
    // Half the unscaled content size is the panel's centre in its own units, even while its scale
    // is still zero.
    EXPECT_EQ(animation->getPosition(),
              Vec2(0.5f * panel->getContentSize().width, 0.5f * panel->getContentSize().height));
    EXPECT_FLOAT_EQ(animation->getTimeScale(), 1.f);
    steps(1);
    const engine::TrackEntry* track = animation->getInstance().getState().getCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->animation->getName(), "idle");
    EXPECT_TRUE(track->loop);
}

TEST_F(TutorialLayerTest, TheAnimationLeavesThePanelsCaptionsFree) {
    // The panel's art writes its title in the top 18 % and its hint in the bottom 16 %.
    engine::Sprite* panel = layer->getPanel();
    engine::SkeletonAnimation* animation = layer->getAnimation();
    const float height = panel->getContentSize().height;
    // Each starts at the opposite edge, so the first box measured replaces both.
    float lowest = height, highest = 0.f;
    for (int frame = 0; frame < 90; ++frame) {  // more than one loop of the animation
        steps(1);
        // The box is in the parent's units, so it compares directly with the panel's height; 0.82
        // below is what the top 18 % leaves.
        const engine::Rect box = animation->getBoundingBox();
        lowest = std::min(lowest, box.getMinY());
        highest = std::max(highest, box.getMaxY());
    }
    EXPECT_GE(lowest, 0.16f * height);
    EXPECT_LE(highest, 0.82f * height);
}

TEST_F(TutorialLayerTest, CloseButtonSitsInTheTopRightCornerAndClicks) {
    engine::Sprite* panel = layer->getPanel();
    SPButton* close = layer->getCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent(), panel);
    const engine::Size panelSize = panel->getContentSize();
    engine::Size box = close->getBoundingBox().size;
    EXPECT_NEAR(box.width, 0.12f * panelSize.width, 1e-2f);
    EXPECT_FLOAT_EQ(close->getTouchAreaScaleX(), 2.f);
    // On a panel 1000 units wide the button is 120 wide and sits at 1000 - 96 = 904.
    EXPECT_FLOAT_EQ(close->getPositionX(), panelSize.width - 0.8f * box.width);
    EXPECT_FLOAT_EQ(close->getPositionY(), panelSize.height - 0.8f * box.height);

    int closed = 0;
    close->setVoidTouchDownCallback([&] { ++closed; });
    // The panel must be open before the tap, since at scale zero its points all fall on one spot.
    steps(40);
    Behind behind;
    // The button's position is in panel units, whereas touches arrive in world coordinates.
    tap(panel->convertToWorldSpace(close->getPosition()));
    EXPECT_EQ(closed, 1);
    // A tap far from the button neither closes the pop-up nor reaches the listener behind it.
    tap({5.f, 5.f});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(behind.touches, 0);
}

}  // namespace

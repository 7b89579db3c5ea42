/*
 * Checks a screen layer that builds its background, portrait container, title and back button on
 * first request and takes the touches that land on it until told not to. The tests create the
 * layer themselves, because its sizes follow the screen that is set up at that moment. Taps are
 * checked against whatever lies underneath: a touch counter in one test, another layer's button in
 * the next.
 */
#include "game/screens/GameLayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screens/ScreensFixture.h"
#include "sp/SPButton.h"

namespace {

using engine::Size;
using engine::Vec2;

class GameLayerTest : public ScreensFixture {};

// One screen size with the container size expected on it; the name becomes the suffix of the
// test's name.
struct ContainerCase {
    const char* name;
    Size screen;
    Size container;
};

class GameLayerContainerTest : public GameLayerTest, public ::testing::WithParamInterface<ContainerCase> {};

TEST_P(GameLayerContainerTest, KeepsAPortraitFrameOnEveryScreen) {
    const ContainerCase& c = GetParam();
    // The screen must be set before the layer is created, as the container is measured against it.
    startOn(c.screen);
    auto layer = GameLayer::create();
    scene->addChild(layer);
    engine::Sprite* container = layer->getContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_NEAR(container->getContentSize().width, c.container.width, 1e-3f);
    EXPECT_NEAR(container->getContentSize().height, c.container.height, 1e-3f);
    EXPECT_EQ(container->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(container->getPosition(), Vec2(0.5f * c.screen.width, 0.5f * c.screen.height));
    EXPECT_EQ(container->getLocalZOrder(), 1);
    EXPECT_EQ(container->getOpacity(), 0);
    EXPECT_EQ(container->getColor(), engine::Color3B::white());
    EXPECT_EQ(container->getParent(), layer.get());
}

// The container takes the full width when 1.77 times that width fits the height: 1.77 x 1080 =
// 1911.6 fits in both 1920 and 2400. On 768 x 1024 it would need 1359.36, so there the height is
// the limit and the width becomes 1024 x 9 / 16 = 576.
INSTANTIATE_TEST_SUITE_P(Screens, GameLayerContainerTest,
                         ::testing::Values(ContainerCase{"fhd", {1080.f, 1920.f}, {1080.f, 1911.6f}},
                                           ContainerCase{"four_by_three", {768.f, 1024.f}, {576.f, 1024.f}},
                                           ContainerCase{"tall", {1080.f, 2400.f}, {1080.f, 1911.6f}}),
                         [](const ::testing::TestParamInfo<ContainerCase>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence "four_by_three".
                             return std::string(p.param.name);
                         });

TEST_F(GameLayerTest, NothingIsMadeUntilAskedForAndThenOnlyOnce) {
    auto layer = GameLayer::create();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_TRUE(layer->getTouchBlock());
    // The getters do the building: the child count goes from 0 to 4 here, and the second round
    // must return the same pointers without adding a child.
    engine::Node* parts[] = {layer->getBg(), layer->getContainer(), layer->getTitleLabel(),
                             layer->getBackButton()};
    EXPECT_EQ(layer->getChildrenCount(), 4u);
    engine::Node* again[] = {layer->getBg(), layer->getContainer(), layer->getTitleLabel(),
                             layer->getBackButton()};
    EXPECT_EQ(layer->getChildrenCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(parts[i], nullptr);
        EXPECT_EQ(parts[i], again[i]);
    }
}

TEST_F(GameLayerTest, BackgroundTitleAndBackButtonLayout) {
    auto layer = GameLayer::create();
    scene->addChild(layer);
    const float W = 1080.f, H = 1920.f;

    engine::Sprite* bg = layer->getBg();
    EXPECT_EQ(bg->getContentSize(), Size(W, H));
    EXPECT_EQ(bg->getPosition(), Vec2(0.5f * W, 0.5f * H));
    EXPECT_EQ(bg->getLocalZOrder(), 0);
    // No texture: the background is a plain sprite whose size is set directly to that of the
    // screen.
    EXPECT_EQ(bg->getTexture(), nullptr);

    engine::Label* title = layer->getTitleLabel();
    EXPECT_EQ(title->getString(), "TITLE X");
    EXPECT_EQ(title->getFontFile(), "fonts/Odin Rounded - Bold.otf");
    EXPECT_FLOAT_EQ(title->getFontSize(), 0.03f * H);
    // With the anchor at 0.55 of its height, the label's middle sits 0.05 of that height below the
    // 0.955 line it shares with the back button.
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0.5f, 0.55f));
    EXPECT_EQ(title->getPosition(), Vec2(0.5f * W, 0.955f * H));
    EXPECT_EQ(title->getColor(), engine::Color3B::white());
    EXPECT_EQ(title->getOpacity(), 255);
    EXPECT_EQ(title->getLocalZOrder(), 2);

    SPButton* back = layer->getBackButton();
    float width = back->getBoundingBox().size.width;
    EXPECT_GT(width, 0.f);
    EXPECT_FLOAT_EQ(back->getScale(), 1.f);
    // For a centred anchor this leaves 0.05 x 1080 = 54 free to the left of the button.
    EXPECT_FLOAT_EQ(back->getPositionX(), 0.05f * W + 0.5f * width);
    EXPECT_FLOAT_EQ(back->getPositionY(), 0.955f * H);
    EXPECT_FLOAT_EQ(back->getTouchAreaScaleX(), 4.5f);
    EXPECT_FLOAT_EQ(back->getTouchAreaScaleY(), 4.5f);
    EXPECT_EQ(back->getLocalZOrder(), 2);
}

TEST_F(GameLayerTest, TouchBlockSwallowsTapsWhereNothingIsDrawn) {
    Behind behind;
    auto layer = GameLayer::create();
    scene->addChild(layer);
    // No getter has been called here, so the layer has no children, and the touch can be stopped
    // only by the layer's own block.
    tap({540.f, 960.f});
    EXPECT_EQ(behind.touches, 0);
    layer->setTouchBlock(false);
    EXPECT_FALSE(layer->getTouchBlock());
    tap({540.f, 960.f});
    EXPECT_EQ(behind.touches, 1);
}

TEST_F(GameLayerTest, BlockingLayerShieldsAButtonUnderIt) {
    auto below = GameLayer::create();
    // The lower layer stops blocking, so that the cover's setting alone decides whether the tap
    // reaches the button.
    below->setTouchBlock(false);
    int clicks = 0;
    SPButton* back = below->getBackButton();
    back->setVoidTouchDownCallback([&] { ++clicks; });
    scene->addChild(below);
    auto cover = GameLayer::create();
    scene->addChild(cover, 10);
    // The button is a direct child of its layer, so its position is used as the tap point without
    // conversion.
    tap(back->getPosition());
    EXPECT_EQ(clicks, 0);
    cover->setTouchBlock(false);
    tap(back->getPosition());
    EXPECT_EQ(clicks, 1);
}

TEST_F(GameLayerTest, AnimationsDoNothing) {
    auto layer = GameLayer::create();
    scene->addChild(layer);
    bool done = false;
    layer->animateOnEnter();
    layer->animateOnExit([&] { done = true; });
    steps(60);
    // The exit callback is not called even after 60 frames, so nothing that has to happen on
    // leaving can rely on it with this class.
    EXPECT_FALSE(done);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

}  // namespace

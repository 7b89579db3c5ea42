/*
 * Checks a popup that asks the player a yes/no question and dims the screen behind it. The fixture
 * gives each test a new layer high above the rest of the scene; its getters then hand out the
 * nested parts: a frame, the dialog in it, and the title and both buttons in the dialog. Since a
 * child's position counts in its parent's space, expected places are worked out from the parent's
 * content size. Time moves only when a test calls steps(), at 60 frames to the second, so the
 * entrance can be checked frame by frame.
 */
#include "game/screens/ExitLayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screens/ScreensFixture.h"
#include "sp/SPButton.h"

namespace {

using engine::Vec2;

class ExitLayerTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        layer = ExitLayer::create();
        ASSERT_TRUE(layer);
        scene->addChild(layer, 1000);
    }
    void TearDown() override {
        // Lets go of the fixture's own reference first, so that it does not keep the layer alive
        // while the base class tears down.
        layer = nullptr;
        ScreensFixture::TearDown();
    }
    // A tap needs a world point, but the buttons' positions count in the dialog's space, so the
    // parent does the conversion. The node must have a parent.
    static Vec2 worldOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    engine::RefPtr<ExitLayer> layer;
};

TEST_F(ExitLayerTest, TypeSetsTheQuestion) {
    EXPECT_EQ(layer->getType(), EXIT_QUIT_GAME);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "QUIT THE GAME?");
    layer->setType(EXIT_TO_MENU);
    EXPECT_EQ(layer->getType(), EXIT_TO_MENU);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "EXIT TO MENU?");
    // A value other than the two used above is kept as given, and the title goes on showing the
    // menu question.
    layer->setType(static_cast<exit_type>(7));
    EXPECT_EQ(layer->getType(), 7);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "EXIT TO MENU?");
    layer->setType(EXIT_QUIT_GAME);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "QUIT THE GAME?");
}

TEST_F(ExitLayerTest, PartsAreMadeOnce) {
    EXPECT_EQ(layer->getYesButton(), layer->getYesButton());
    EXPECT_EQ(layer->getNoButton(), layer->getNoButton());
    EXPECT_NE(layer->getYesButton(), layer->getNoButton());
    EXPECT_EQ(layer->getPopupSprite(), layer->getPopupSprite());
    EXPECT_EQ(layer->getPopupSprite()->getChildrenCount(), 3u);  // title, YES, NO
}

TEST_F(ExitLayerTest, Layout) {
    const float W = 1080.f, H = 1920.f;
    engine::Sprite* frame = layer->getFrame();
    EXPECT_NEAR(frame->getContentSize().width, W, 1e-3f);
    // 1.77 x 1080 is 1911.6, a little less than the screen's 1920, so the centred frame leaves 4.2
    // free above and below.
    EXPECT_NEAR(frame->getContentSize().height, 1.77f * W, 1e-3f);
    EXPECT_EQ(frame->getPosition(), Vec2(0.5f * W, 0.5f * H));
    EXPECT_EQ(frame->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(frame->getOpacity(), 0);
    EXPECT_EQ(frame->getLocalZOrder(), 10);

    engine::Sprite* dialog = layer->getPopupSprite();
    EXPECT_EQ(dialog->getParent(), frame);
    EXPECT_EQ(dialog->getLocalZOrder(), 10);
    // The bounding box includes the dialog's scale (0.8 x 1080 = 864), while its content size does
    // not. The children are laid out in unscaled content units, so the checks below use
    // dialogSize.
    EXPECT_NEAR(dialog->getBoundingBox().size.width, 0.8f * W, 1e-2f);
    const engine::Size dialogSize = dialog->getContentSize();

    engine::Label* title = layer->getTitleLabel();
    EXPECT_EQ(title->getParent(), dialog);
    EXPECT_EQ(title->getColor(), engine::Color3B::black());
    // A quarter of the dialog's height, unless that would bring it closer to the dialog's sides
    // than the YES and NO buttons are: then as wide as the room between their margins.
    const engine::Rect titleBox = title->getBoundingBox();
    // The left edge of YES serves as the margin for both sides, which is valid only because the
    // next check finds the same room to the right of NO.
    const float margin = layer->getYesButton()->getBoundingBox().getMinX();
    EXPECT_NEAR(dialogSize.width - layer->getNoButton()->getBoundingBox().getMaxX(), margin, 1e-2f);
    EXPECT_LE(titleBox.size.height, 0.25f * dialogSize.height + 1e-2f);
    EXPECT_LE(titleBox.size.width, dialogSize.width - 2.f * margin + 1e-2f);
    // One of the two limits must actually be met, so a title that is merely small enough does not
    // pass.
    EXPECT_TRUE(std::fabs(titleBox.size.height - 0.25f * dialogSize.height) < 1e-2f ||
                std::fabs(titleBox.size.width - (dialogSize.width - 2.f * margin)) < 1e-2f);
    EXPECT_EQ(title->getPosition(), Vec2(0.5f * dialogSize.width, 0.75f * dialogSize.height));
    // The director's scaled font size for 50 on this screen.
    EXPECT_FLOAT_EQ(title->getFontSize(), SpaceDirector::getInstance()->getScaledFontSize(50.f));

    struct ButtonCase {
        SPButton* button;
        const char* text;
        // -1 puts the button left of the dialog's middle, 1 puts it right.
        float side;
    } buttons[] = {{layer->getYesButton(), "YES", -1.f}, {layer->getNoButton(), "NO", 1.f}};
    for (const auto& c : buttons) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(c.button, nullptr);
        EXPECT_EQ(c.button->getParent(), dialog);
        engine::Size box = c.button->getBoundingBox().size;
        EXPECT_NEAR(box.height, 0.4f * dialogSize.height, 1e-2f);
        // Each centre lies 0.675 button widths from the middle, so the centres are 1.35 widths
        // apart and a gap of 0.35 widths stays between the buttons.
        EXPECT_NEAR(c.button->getPositionX(), 0.5f * dialogSize.width + c.side * 0.675f * box.width, 1e-2f);
        EXPECT_FLOAT_EQ(c.button->getPositionY(), 0.35f * dialogSize.height);
        engine::Label* label = static_cast<const SPButton*>(c.button)->getLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getParent(), c.button->getContentSprite());
        EXPECT_EQ(label->getColor(), engine::Color3B::black());
        const engine::Size content = c.button->getContentSprite()->getContentSize();
        EXPECT_NEAR(label->getBoundingBox().size.height, 0.55f * content.height, 1e-2f);
        EXPECT_EQ(label->getPosition(), Vec2(0.5f * content.width, 0.5f * content.height));
    }
}

TEST_F(ExitLayerTest, DialogRisesFromBelowAndTheScreenDims) {
    engine::Sprite* frame = layer->getFrame();
    engine::Sprite* dialog = layer->getPopupSprite();
    Vec2 centre(0.5f * frame->getContentSize().width, 0.5f * frame->getContentSize().height);
    EXPECT_FLOAT_EQ(dialog->getPositionX(), centre.x);
    // Half its own height below the frame's bottom edge: for a sprite anchored at its centre, the
    // top edge just touches that line.
    EXPECT_FLOAT_EQ(dialog->getPositionY(), -0.5f * dialog->getBoundingBox().size.height);

    engine::Node* dimmer = nullptr;
    // The test finds the dimmer by elimination, as the layer's child that is not the frame.
    for (const auto& child : layer->getChildren())
        if (child.get() != frame) dimmer = child;
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getOpacity(), 0);
    EXPECT_EQ(dimmer->getColor(), engine::Color3B::black());

    steps(18);  // 0.3 s
    EXPECT_EQ(dimmer->getOpacity(), 100);
    EXPECT_GT(dialog->getPositionY(), 0.f);
    // 33 frames in all, or 0.55 s; by then the dialog must rest exactly on the centre, without a
    // leftover from the motion.
    steps(15);
    EXPECT_EQ(dialog->getPosition(), centre);
}

TEST_F(ExitLayerTest, SwallowsEveryTouchAndItsButtonsClick) {
    Behind behind;
    int yes = 0, no = 0;
    layer->getYesButton()->setVoidTouchDownCallback([&] { ++yes; });
    layer->getNoButton()->setVoidTouchDownCallback([&] { ++no; });
    // Longer than the 33 frames the dialog needs to arrive, so worldOf() reads the buttons'
    // resting places.
    steps(40);
    // A corner point away from both buttons: the layer itself has to take this touch.
    tap({10.f, 10.f});
    EXPECT_EQ(behind.touches, 0);
    tap(worldOf(layer->getYesButton()));
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    tap(worldOf(layer->getNoButton()));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(behind.touches, 0);
}

}  // namespace

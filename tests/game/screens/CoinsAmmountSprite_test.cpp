/*
 * Checks a counter that shows a number at its right edge with an optional sign and an icon to the
 * left of it. setCoins() does most of the work: it formats the amount, resizes the counter to the
 * text, places the parts and, when asked, starts the landing pulse. The parts hang on a content
 * sprite that follows the counter's size, and their own sizes are multiples of the counter's
 * height. Animations advance through frames(), so a check right after a call sees the state before
 * any time has passed.
 */
#include "game/screens/CoinsAmmountSprite.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screens/HudTestScene.h"

namespace {

// At this height the icon is 81 tall, the sign 24 and the font size 54.
constexpr float kHeight = 60.f;

class CoinsAmmountSpriteTest : public HudTestScene {
  protected:
    void SetUp() override {
        HudTestScene::SetUp();
        counter = CoinsAmmountSprite::createWithHeight(kHeight);
        ASSERT_TRUE(counter);
        counter->setPosition(500.f, 1800.f);
        scene->addChild(counter);
    }
    void TearDown() override {
        // Releases the counter before the base fixture takes down the scene.
        counter = nullptr;
        HudTestScene::TearDown();
    }
    // The bounding box includes the node's scale, which the content size leaves out.
    static float heightOf(engine::Node* node) { return node->getBoundingBox().size.height; }
    static float widthOf(engine::Node* node) { return node->getBoundingBox().size.width; }
    // Flashes are told apart by z-order: they sit at 1, below the number, sign and icon at 2. Each
    // comparison adds 0 or 1 to the count.
    int flashes() const {
        int n = 0;
        for (const auto& child : counter->getContentSprite()->getChildren())
            n += child->getLocalZOrder() == 1;
        return n;
    }

    engine::RefPtr<CoinsAmmountSprite> counter;
};

TEST_F(CoinsAmmountSpriteTest, StartsSquareAndInvisibleWithItsDefaults) {
    EXPECT_EQ(counter->getContentSize(), engine::Size(kHeight, kHeight));
    EXPECT_EQ(counter->getOpacity(), 0);
    EXPECT_EQ(counter->getContentSprite()->getOpacity(), 0);
    EXPECT_EQ(counter->getCoinsAmmount(), 0);
    // The text stays empty until the first setCoins(), although a newly made label already reads
    // "0".
    EXPECT_EQ(counter->getCoinsString(), "");
    EXPECT_FALSE(counter->getShowX());
    EXPECT_FLOAT_EQ(counter->getCoinHeight(), 1.35f * kHeight);
}

TEST_F(CoinsAmmountSpriteTest, PartsAreMadeOnceOnTheContentSpriteAndSizedByTheHeight) {
    engine::Label* label = counter->getCoinsLabel();
    engine::Sprite* sign = counter->getXSprite();
    engine::Sprite* coin = counter->getCoinSprite();
    // Asking again must return the same nodes; the child count of 3 further down would also reveal
    // a duplicate.
    EXPECT_EQ(counter->getCoinsLabel(), label);
    EXPECT_EQ(counter->getXSprite(), sign);
    EXPECT_EQ(counter->getCoinSprite(), coin);
    // The casts give the braced list a single element type, which the loop needs.
    for (engine::Node* part : {static_cast<engine::Node*>(label), static_cast<engine::Node*>(sign),
                               static_cast<engine::Node*>(coin)}) {
        EXPECT_EQ(part->getParent(), counter->getContentSprite());
        EXPECT_EQ(part->getLocalZOrder(), 2);
    }
    EXPECT_EQ(counter->getContentSprite()->getChildrenCount(), 3u);

    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(label->getFontFile(), "fonts/Odin Rounded - Bold.otf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 0.9f * kHeight);
    // Anchored at the middle of its right side, so longer numbers grow to the left.
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(1.f, 0.5f));
    EXPECT_EQ(label->getColor(), engine::Color3B::black());

    EXPECT_NEAR(heightOf(sign), 0.4f * kHeight, 1e-3f);
    EXPECT_EQ(sign->getColor(), (engine::Color3B{232, 78, 80}));
    EXPECT_NEAR(heightOf(coin), 1.35f * kHeight, 1e-3f);
    EXPECT_EQ(coin->getAnchorPoint(), engine::Vec2(0.5f, 0.515f));
}

TEST_F(CoinsAmmountSpriteTest, FormatsAmountsWithAndWithoutSeparators) {
    struct Case {
        // Amounts go beyond 32 bits: the first case is one more than the largest 32-bit signed
        // value.
        std::int64_t coins;
        bool separators;
        const char* text;
    };
    // The separator cases cover leading groups of one, two and three digits, and both sides of the
    // first comma, 999 and 1,000.
    const Case cases[] = {
        {2147483648, true, "2,147,483,648"},
        {1000000761111, true, "1,000,000,761,111"},
        {1234567, true, "1,234,567"},
        {999, true, "999"},
        {1000, true, "1,000"},
        {100000, true, "100,000"},
        {12345, true, "12,345"},
        {0, true, "0"},
        {1234567, false, "1234567"},
        {75000, false, "75000"},
        {2147483647, true, "2,147,483,647"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoinsAmmountSprite::formatAmount(c.coins, c.separators), c.text) << c.coins;
        counter->setCoins(c.coins, false, c.separators);
        EXPECT_EQ(counter->getCoinsLabel()->getString(), c.text);
        EXPECT_EQ(counter->getCoinsString(), c.text);
        EXPECT_EQ(counter->getCoinsAmmount(), c.coins);
    }
}

TEST_F(CoinsAmmountSpriteTest, NegativeAmountsShowAsZero) {
    // The stored amount is raised to 0 along with the text, so the two cannot disagree.
    counter->setCoins(-40, false, true);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "0");
    EXPECT_EQ(counter->getCoinsAmmount(), 0);
}

TEST_F(CoinsAmmountSpriteTest, ResizesToTheNumberAndPlacesIconAndSignLeftOfIt) {
    struct Case {
        int coins;
        bool showX;
    };
    // One counter runs through all the cases, so a width or sign state left over from the case
    // before would show up.
    const Case cases[] = {{0, false}, {7, true}, {200, true}, {123456, false}, {1234567, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        counter->setShowX(c.showX);
        counter->setCoins(c.coins, false, false);
        engine::Label* label = counter->getCoinsLabel();
        engine::Sprite* sign = counter->getXSprite();
        engine::Sprite* coin = counter->getCoinSprite();
        const float labelWidth = widthOf(label);
        const float signWidth = widthOf(sign);
        const float coinHeight = 1.35f * kHeight;
        ASSERT_GT(labelWidth, 0.f);

        // Room for the sign is kept even when it is hidden. With a label 100 wide and a sign 20
        // wide, the counter is 100 + 81 + 30 = 211 wide.
        const float width = labelWidth + coinHeight + 1.5f * signWidth;
        EXPECT_NEAR(counter->getContentSize().width, width, 1e-3f);
        EXPECT_FLOAT_EQ(counter->getContentSize().height, kHeight);
        EXPECT_EQ(counter->getTextureRect(),
                  engine::Rect(0.f, 0.f, counter->getContentSize().width, kHeight));
        engine::Sprite* content = counter->getContentSprite();
        EXPECT_EQ(content->getContentSize(), counter->getContentSize());
        EXPECT_NEAR(content->getPositionX(), width / 2.f, 1e-3f);
        EXPECT_NEAR(content->getPositionY(), kHeight / 2.f, 1e-3f);

        // Right-aligned on the counter's right edge.
        EXPECT_NEAR(label->getPositionX(), width, 1e-3f);
        EXPECT_NEAR(label->getBoundingBox().getMaxX(), width, 1e-3f);
        EXPECT_FLOAT_EQ(label->getPositionY(), kHeight / 2.f);
        const float numberLeft = width - labelWidth;
        EXPECT_NEAR(sign->getPositionX(), numberLeft - 0.75f * signWidth, 1e-3f);
        EXPECT_FLOAT_EQ(sign->getPositionY(), kHeight / 2.f);
        EXPECT_EQ(sign->isVisible(), c.showX);
        // In the same example the number starts at 111 and the sign is centred at 96. The icon is
        // centred at 111 - 30 - 40.5 = 40.5 with the sign shown, and moves right to 111 - 44.55 =
        // 66.45 without it.
        const float coinX =
            c.showX ? numberLeft - 1.5f * signWidth - 0.5f * coinHeight : numberLeft - 0.55f * coinHeight;
        EXPECT_NEAR(coin->getPositionX(), coinX, 1e-3f);
        EXPECT_FLOAT_EQ(coin->getPositionY(), kHeight / 2.f);
    }
}

TEST_F(CoinsAmmountSpriteTest, AWiderNumberMakesAWiderCounter) {
    counter->setCoins(5, false, false);
    const float narrow = counter->getContentSize().width;
    counter->setCoins(55555, false, false);
    EXPECT_GT(counter->getContentSize().width, narrow);
    // Going back to one digit must also narrow the counter again.
    counter->setCoins(5, false, false);
    EXPECT_NEAR(counter->getContentSize().width, narrow, 1e-3f);
}

TEST_F(CoinsAmmountSpriteTest, TheLandingPulseFlashesAndBouncesTheIcon) {
    counter->setCoins(42, false, false);
    engine::Sprite* coin = counter->getCoinSprite();
    counter->animateCoinsCollect();

    // Fatal, because the flash found below is dereferenced without a null check.
    ASSERT_EQ(flashes(), 1);
    engine::Node* flash = nullptr;
    for (const auto& child : counter->getContentSprite()->getChildren()) {
        if (child->getLocalZOrder() == 1) flash = child.get();
    }
    // The flash's unscaled height turns the expected size into a scale: at its peak it should
    // stand 2.5 × 81 = 202.5 tall.
    const float flashHeight = flash->getContentSize().height;
    ASSERT_GT(flashHeight, 0.f);
    EXPECT_EQ(flash->getPosition(), coin->getPosition());
    EXPECT_FLOAT_EQ(flash->getScale(), 0.f);
    EXPECT_EQ(flash->getOpacity(), 0);
    // The icon snaps to the counter's height at once.
    EXPECT_NEAR(heightOf(coin), kHeight, 1e-3f);

    frames(3);  // 0.05 s
    EXPECT_EQ(flash->getOpacity(), 255);
    EXPECT_NEAR(flash->getScale(), 2.5f * 1.35f * kHeight / flashHeight, 1e-3f);
    EXPECT_NEAR(heightOf(coin), 1.2f * kHeight, 1e-3f);

    frames(8);  // 0.183 s: fading and shrinking
    // The flash is held by a plain pointer, so its presence is confirmed before it is read again.
    // One frame later it is removed, and the pointer must not be used after that.
    ASSERT_EQ(flashes(), 1);
    EXPECT_LT(flash->getOpacity(), 255);
    frames(1);  // 0.2 s
    EXPECT_EQ(flashes(), 0);
    EXPECT_NEAR(heightOf(coin), 1.35f * kHeight, 1e-3f);
}

TEST_F(CoinsAmmountSpriteTest, AnimatedAmountsPulseAndPlainOnesDoNot) {
    counter->setCoins(3, false, false);
    EXPECT_EQ(flashes(), 0);
    // The second argument asks for the pulse; the new text is in place at once, without waiting
    // for the animation.
    counter->setCoins(4, true, false);
    EXPECT_EQ(flashes(), 1);
    EXPECT_EQ(counter->getCoinsLabel()->getString(), "4");
}

TEST_F(CoinsAmmountSpriteTest, FadeInWaitsThenBringsNumberAndIconToFullOpacity) {
    counter->setCoins(10, false, false);
    // The opacities are set to 0 by hand so that the rise can be seen.
    counter->getCoinsLabel()->setOpacity(0);
    counter->getCoinSprite()->setOpacity(0);
    counter->getXSprite()->setOpacity(0);
    // The first argument is the length of the fade and the second the delay before it, so the fade
    // runs from 0.5 s to 0.8 s.
    counter->fade_in(0.3f, 0.5f);

    frames(framesFor(0.5f));
    EXPECT_EQ(counter->getCoinsLabel()->getOpacity(), 0);
    EXPECT_EQ(counter->getCoinSprite()->getOpacity(), 0);
    // Halfway through, the check asks for a value strictly between the ends and leaves the exact
    // curve open.
    frames(framesFor(0.15f));
    EXPECT_GT(counter->getCoinsLabel()->getOpacity(), 0);
    EXPECT_LT(counter->getCoinsLabel()->getOpacity(), 255);
    frames(framesFor(0.15f));
    EXPECT_EQ(counter->getCoinsLabel()->getOpacity(), 255);
    EXPECT_EQ(counter->getCoinSprite()->getOpacity(), 255);
    // The sign is not shown here, and the fade leaves its opacity at 0.
    EXPECT_EQ(counter->getXSprite()->getOpacity(), 0);
}

}  // namespace

namespace {

TEST_F(CoinsAmmountSpriteTest, ViewersIconKeepsItsSizeAndStaysLeftOfTheNumber) {
    // The icon is swapped before setCoins(), so the layout made there is the one checked with the
    // new icon.
    counter->useViewersIcon();
    counter->setCoins(1000000761111, false, true);
    engine::Sprite* icon = counter->getCoinSprite();
    auto eye = engine::Sprite::create("gift/viewers_icon.png");
    EXPECT_EQ(icon->getTexture(), eye->getTexture());
    EXPECT_EQ(icon->getAnchorPoint(), engine::Vec2(0.4f, 0.5f));
    // At 39 units it is smaller than the coin's 81, and setCoins() must not bring it back to the
    // coin's size.
    EXPECT_NEAR(heightOf(icon), 0.65f * kHeight, 1e-3f);
    const engine::Rect number = counter->getCoinsLabel()->getBoundingBox();
    // The icon must end before the number begins and must not stick out past the counter's left
    // edge, even with a 13-digit amount.
    EXPECT_LE(icon->getBoundingBox().getMaxX(), number.getMinX());
    EXPECT_GE(icon->getBoundingBox().getMinX(), 0.f);
}

}  // namespace

namespace {

TEST_F(CoinsAmmountSpriteTest, ShrinksToAWidthButNeverGrows) {
    counter->setCoins(1000000761111, false, true);
    // Measured before shrinking, as the reference for both widths below.
    const float natural = counter->getContentSize().width;
    counter->shrinkToWidth(0.5f * natural);
    // shrinkToWidth() works through the scale, so the result is read from the bounding box.
    EXPECT_NEAR(widthOf(counter.get()), 0.5f * natural, 0.01f);
    counter->setCoins(7, false, true);
    // One digit fits the same width easily, so the scale returns from 0.5 to 1 and goes no higher
    // to fill the space.
    counter->shrinkToWidth(0.5f * natural);
    EXPECT_FLOAT_EQ(counter->getScale(), 1.f);
}

}  // namespace

/*
 * Builds share cards of 1080 by 1920 and checks them in two ways: by reading the place, text and
 * colour of their parts, and by drawing them to PNG files and comparing pixels. renderToPng
 * centres a card, saves it and waits until the file can be read back; renderPart draws one part
 * alone, which then serves as a mask for finding that part in the full picture. Score and selected
 * character come from the global Game and ShopManager state, so the tests set those before they
 * create a card.
 */
#include "game/share/ShareSquare.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/ScreensFixture.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "support/PngPixels.h"
#include "support/Screenshots.h"

namespace {

using engine::Color4B;
using testing_support::pixelAt;
using testing_support::sameColour;
using testing_support::SurfacePtr;

// Expected places are mostly fractions of this size: the score, for example, belongs at (540,
// 1296).
const engine::Size kCard{1080.f, 1920.f};
// The score label's colour with full alpha added, so that it can be compared with a pixel read
// from the picture.
const Color4B kScoreOrange{239, 109, 64, 255};

class ShareSquareTest : public ScreensFixture {
  protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Drops the shop object after the base set-up, so that a selection held by a live instance
        // does not carry over from an earlier test.
        ShopManager::destroyInstance();
    }
    void TearDown() override {
        ShopManager::destroyInstance();
        ScreensFixture::TearDown();
    }

    // The card's picture as the share writes it: drawn on transparent, saved, read back.
    SurfacePtr renderToPng(ShareSquare& card, const std::string& name) {
        auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
        // Placing the card by its middle, at (540, 960), makes it fill the target from edge to
        // edge.
        card.setPosition(0.5f * kCard.width, 0.5f * kCard.height);
        target->render(&card);
        bool saved = false;
        std::string path;
        // The callback writes to locals by reference, so it has to run before this function
        // returns.
        target->saveToFile(name, [&](bool ok, const std::string& full) {
            saved = ok;
            path = full;
        });
        // The order matters: the wait lets the writer finish, and the drain then runs the callback
        // on this thread. Draining first could find the queue empty and leave path unset.
        engine::RenderTexture::waitForPendingSaves();
        engine::MainThreadQueue::shared().drain();
        EXPECT_TRUE(saved);
        return testing_support::loadPng(path);
    }
    // One part of the card drawn alone, where it sits on the card.
    static SurfacePtr renderPart(engine::Node& part) {
        auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
        // The part is drawn without its parent, so its own position counts from the target's
        // corner, which is also the card's corner.
        target->render(&part);
        // The target goes out of scope on return, so the caller gets a copy of its pixels.
        return testing_support::copySurface(target->getSurface());
    }
    static bool inside(const engine::Rect& r, int x, int yFromTop) {
        // Picture rows count down from the top while scene y grows upwards: row 0 becomes y 1920
        // and row 1919 becomes y 1.
        return r.containsPoint({float(x), kCard.height - float(yFromTop)});
    }
};

TEST_F(ShareSquareTest, ScoreCardShowsTheStoredBestAndTheHashtag) {
    struct Case {
        int best;
        const char* text;
    };
    // The cases must stay in rising order, because the score is set only when it beats the current
    // one. They end with the largest 32-bit int, the widest text.
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{1234, "1234"}, Case{10000, "10000"},
                          Case{2147483647, "2147483647"}}) {
        SCOPED_TRACE(c.text);
        if (c.best > Game::getScore()) Game::setScore(c.best);
        auto card = ShareSquare::createWithSize(kCard);
        ASSERT_TRUE(card);
        engine::Label* score = card->getscoreLabel();
        EXPECT_EQ(card->getscoreLabel(), score) << "made once";
        EXPECT_EQ(score->getString(), c.text);
        EXPECT_EQ(score->getColor(), (engine::Color3B{239, 109, 64}));
        EXPECT_EQ(score->getPosition(), engine::Vec2(0.5f * kCard.width, 0.675f * kCard.height));
        EXPECT_FLOAT_EQ(score->getFontSize(), 0.3f * kCard.height);
        // The font size stays 576 even for ten digits, so the fit is judged on the bounding box,
        // which takes the node's scale into account.
        const engine::Rect box = score->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.f) << "the whole score is on the card";
        EXPECT_LE(box.getMaxX(), kCard.width);
        engine::Label* tag = card->getHashtagLabel();
        EXPECT_EQ(tag->getString(), Game::getShareHashTag());
        // The tag's height above the bottom edge follows the size of its own text, not the size of
        // the card.
        EXPECT_FLOAT_EQ(tag->getPositionY(), 1.15f * tag->getContentSize().height);
        EXPECT_EQ(tag->getColor(), engine::Color3B::black());
    }
}

TEST_F(ShareSquareTest, APlainCardHasOnlyTheBackgroundAndTheSelectedCharacter) {
    ShopManager::getInstance()->set_item_selected(GOT_CAMERA_CHARACTER_3);
    auto card = ShareSquare::createWithSize(kCard);
    ASSERT_TRUE(card);
    // Counted before any label or pop-up is asked for, since those are made on request and would
    // raise the number.
    EXPECT_EQ(card->getChildrenCount(), 2u);
    EXPECT_EQ(card->getOpacity(), 0) << "the card itself paints nothing";
    engine::Sprite* character = card->getCharacter();
    auto expected = engine::Sprite::create(Shop::getItemImgPath(GOT_CAMERA_CHARACTER_3, GOF_B));
    // Loading the same image again yields the same shared texture, so comparing pointers is enough
    // to identify the picture.
    EXPECT_EQ(character->getTexture(), expected->getTexture());
    EXPECT_FLOAT_EQ(character->getRotation(), 180.f);
    EXPECT_NEAR(character->getBoundingBox().size.height, 0.3f * kCard.height, 0.5f);
    EXPECT_EQ(character->getPosition(), engine::Vec2(0.5f * kCard.width, 0.35f * kCard.height));
    EXPECT_NEAR(card->getBackground()->getBoundingBox().size.width, kCard.width, 0.5f);
    // A size with no width gives no card.
    EXPECT_FALSE(ShareSquare::createWithSize({0.f, 100.f}));
}

// screenshots/share_score_card.png. What the player's friends see: the score in its orange,
// the player's character, and nothing painted outside the background.
TEST_F(ShareSquareTest, ScoreCardPictureShowsTheDigitsAndTheCharacterWithClearCorners) {
    Game::setScore(1234);
    auto card = ShareSquare::createWithSize(kCard);
    // Asking for the labels is what puts them on the card; without these two calls the picture
    // would show neither score nor hashtag.
    engine::Label* score = card->getscoreLabel();
    engine::Label* tag = card->getHashtagLabel();
    SurfacePtr image = renderToPng(*card, testing_support::screenshotPath("share_score_card.png"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->w, int(kCard.width));
    ASSERT_EQ(image->h, int(kCard.height));
    for (auto [x, y] : {std::pair{0, 0}, {image->w - 1, 0}, {0, image->h - 1}, {image->w - 1, image->h - 1}})
        EXPECT_EQ(pixelAt(image.get(), x, y).a, 0) << x << "," << y;

    SurfacePtr digits = renderPart(*score);
    SurfacePtr character = renderPart(*card->getCharacter());
    const engine::Rect scoreBox = score->getBoundingBox();
    const engine::Rect tagBox = tag->getBoundingBox();
    int digitPixels = 0, digitMisses = 0, characterPixels = 0, characterMisses = 0;
    // Every second pixel both ways gives 540 x 960 = 518,400 samples, so the counts below are
    // about a quarter of the real pixels.
    for (int y = 0; y < image->h; y += 2) {
        for (int x = 0; x < image->w; x += 2) {
            const Color4B got = pixelAt(image.get(), x, y);
            // Only fully opaque mask pixels are compared; those on a soft edge are blended with
            // what lies behind them.
            if (pixelAt(digits.get(), x, y).a == 255) {
                ++digitPixels;
                digitMisses += !sameColour(got, kScoreOrange);
            }
            const Color4B body = pixelAt(character.get(), x, y);
            // Leaves out the boxes of both labels, where text may cover the character.
            if (body.a == 255 && !inside(scoreBox, x, y) && !inside(tagBox, x, y)) {
                ++characterPixels;
                characterMisses += !sameColour(got, body);
            }
        }
    }
    // The lower bounds matter as much as the misses: an empty mask would also give zero misses.
    EXPECT_GT(digitPixels, 2000) << "four digits 0.3 H tall";
    EXPECT_EQ(digitMisses, 0);
    EXPECT_GT(characterPixels, 2000);
    EXPECT_EQ(characterMisses, 0);
}

TEST_F(ShareSquareTest, CoinsTubeCardCountsViewsPast32Bits) {
    auto card = ShareSquare::createWithSize(kCard);
    // Cut to 32 bits this count would become 3,568,348,439, or a negative number if signed, so the
    // text below shows whether the full width is kept.
    card->prepareForCoinsTube(1000000761111);
    engine::Sprite* popup = card->getPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getLocalZOrder(), ShareSquare::kPopupZOrder);
    EXPECT_NEAR(popup->getBoundingBox().size.width, 0.95f * kCard.width, 0.5f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0.5f * kCard.width, 0.5f * kCard.height));
    CoinsAmmountSprite* views = card->getViewsCounter();
    ASSERT_TRUE(views);
    EXPECT_EQ(views->getParent(), popup);
    EXPECT_EQ(views->getCoinsString(), "1,000,000,761,111");
    EXPECT_EQ(views->getCoinsAmmount(), 1000000761111);
    const engine::Size p = popup->getContentSize();
    // The counter is a child of the pop-up, so its place is a fraction of the pop-up's unscaled
    // size, not of the card's.
    EXPECT_EQ(views->getPosition(), engine::Vec2(0.45f * p.width, 0.145f * p.height));
    std::vector<std::string> texts;
    for (const auto& child : popup->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) texts.push_back(label->getString());
    EXPECT_EQ(texts, std::vector<std::string>{Game::getShareHashTag()});
    SurfacePtr image = renderToPng(*card, "card.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(image.get(), 0, 0).a, 0);
    EXPECT_EQ(pixelAt(image.get(), image->w / 2, image->h / 2).a, 255) << "the pop-up is opaque";
}

// The share draws its card on the writer thread, where the card's labels get their text; the
// file must be the one the main thread would have drawn, byte for byte.
TEST_F(ShareSquareTest, ACardDrawnOnTheWriterIsTheFileTheMainThreadDraws) {
    Game::setScore(987);
    for (const bool coinsTube : {false, true}) {
        SCOPED_TRACE(coinsTube ? "coins tube" : "score");
        // Builds a new card for each thread, so the main thread's drawing cannot reuse or prepare
        // anything in the writer's card.
        auto makeCard = [coinsTube] {
            auto card = ShareSquare::createWithSize(kCard);
            if (coinsTube) {
                card->prepareForCoinsTube(4321);
            } else {
                card->getHashtagLabel();
                card->getscoreLabel();
            }
            card->setPosition(0.5f * kCard.width, 0.5f * kCard.height);
            return card;
        };
        auto onWriter = makeCard();
        auto target = engine::RenderTexture::create(int(kCard.width), int(kCard.height));
        std::string writerPath;
        // The card belongs to the writer from here until the wait returns, so nothing touches it
        // in between.
        target->renderToFile(onWriter, "writer.png", [&](bool ok, const std::string& full) {
            EXPECT_TRUE(ok);
            writerPath = full;
        });
        engine::RenderTexture::waitForPendingSaves();
        engine::MainThreadQueue::shared().drain();
        ASSERT_FALSE(writerPath.empty());
        auto onMain = makeCard();
        SurfacePtr fromMain = renderToPng(*onMain, "main.png");
        SurfacePtr fromWriter = testing_support::loadPng(writerPath);
        ASSERT_TRUE(fromMain);
        ASSERT_TRUE(fromWriter);
        ASSERT_EQ(fromWriter->h, fromMain->h);
        int differing = 0;
        // Rows are compared one by one because the two surfaces may pad their rows differently. A
        // row holds 1080 x 4 = 4320 bytes and counts once, however many of its pixels differ.
        for (int y = 0; y < fromMain->h; ++y)
            differing += std::memcmp(static_cast<const char*>(fromMain->pixels) + y * fromMain->pitch,
                                     static_cast<const char*>(fromWriter->pixels) + y * fromWriter->pitch,
                                     static_cast<size_t>(fromMain->w) * 4) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ";
    }
}

}  // namespace

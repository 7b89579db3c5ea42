/*
 * Plays the shop screen as a user would, with taps, drags and wheel turns at world positions, and
 * checks the result in the cells, the stores, the sound counts and the recorded analytics. open()
 * hangs a shop in the fixture's scene and runs a few frames; tapCell() scrolls an item into reach
 * and taps its centre. Calls to steps() let scrolling, pop-ups and delays advance between actions.
 * The stores outlive the screen, so looping tests remove the shop after each case and reset stored
 * state where the next case depends on it.
 */
#include "game/shop/ShopLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/shop/ShopFixture.h"
#include "game/shop/ShopLayerCell.h"
#include "game/shop/SocialBallUnlock.h"
#include "game/shop/SocialBallUnlockLayer.h"
#include "game/world/Shop.h"
#include "sp/SPButton.h"
#include "sp/SPCollectionView.h"

namespace {

using engine::Vec2;

class ShopLayerTest : public ShopFixture {
  protected:
    ShopLayer* open() {
        shop = ShopLayer::create();
        EXPECT_TRUE(shop);
        // The handler just counts, so the shop stays in the scene after a close and can still be
        // tapped and inspected.
        shop->setBackHandler([this] { ++closes; });
        scene->addChild(shop);
        steps(4);  // a visibility pass
        return shop;
    }
    ShopLayerCell* cell(GAME_OBJECT_TYPE type) const { return shop->findCell(type); }
    static int indexOf(GAME_OBJECT_TYPE type) {
        auto items = ShopManager::getInstance()->get_items(GOTC_CAMERA_CHARACTERS, -1);
        // For a type that is not in the list this gives the list's size, one past the last valid
        // index.
        return static_cast<int>(std::find(items.begin(), items.end(), type) - items.begin());
    }
    // Brings the cell to the second row of the grid, lets it settle and taps it. (The back
    // button's wide touch area reaches over the top-left cell's upper half.)
    void tapCell(GAME_OBJECT_TYPE type) {
        SPCollectionView* grid = shop->getCollectionView();
        const float side = shop->getCellSize(grid).height;
        // The offset of one cell height leaves room for one row above the target. An item of the
        // first row cannot be moved down and is tapped where it rests.
        grid->scrollToCellAt(0, indexOf(type), side, false, nullptr);
        steps(90);
        ShopLayerCell* target = cell(type);
        // A failed assertion here leaves this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(target->isVisible());
        tap(worldCentre(target));
    }
    static GAME_OBJECT_TYPE selected() {
        return ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS);
    }

    // Holds the shop after removeFromParent(), so a test that needs it gone must clear this
    // reference too.
    engine::RefPtr<ShopLayer> shop;
    int closes = 0;
};

TEST_F(ShopLayerTest, GridOfTwentyBottlesSizedByTheScreen) {
    struct Case {
        engine::Size frame;
        float across;  // cells per row
    };
    // The number of cells across follows the screen's shape, not its width: 768 and 1536 wide both
    // give three at 3:4, while 1080, which lies between them, gives two at 9:16.
    for (Case c : {Case{{1080.f, 1920.f}, 2.f}, Case{{768.f, 1024.f}, 3.f}, Case{{1536.f, 2048.f}, 3.f}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.frame.width)) + "x" +
                     std::to_string(static_cast<int>(c.frame.height)));
        // Starting on a new frame rebuilds the scene, so it comes before open().
        startOn(c.frame);
        open();
        const float w = shop->getContentSize().width;
        SPCollectionView* grid = shop->getCollectionView();
        EXPECT_FLOAT_EQ(grid->getContentSize().width, 0.8f * w);
        // For a shop 1080 wide, two across give cells of 0.8 x 1080 / 2 = 432, and three across
        // give 288.
        const float side = 0.8f * w / c.across;
        EXPECT_EQ(shop->getCellSize(grid), engine::Size(side, side));
        EXPECT_FLOAT_EQ(shop->getSeperatorBefore(grid, 0), 0.065f * side);
        EXPECT_FLOAT_EQ(shop->getSeperatorAfter(grid, 0), 0.1f * side);
        // Stops the test here if cells are missing, since the lines below use the first two.
        ASSERT_EQ(grid->getCells().size(), 20u);
        // One row across: the second cell of the first row sits one side to the right.
        auto* first = grid->getCellAt(0, 0);
        auto* second = grid->getCellAt(0, 1);
        EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), side);
        EXPECT_FLOAT_EQ(first->getPositionY(), second->getPositionY());
        EXPECT_EQ(shop->getTitleLabel()->getString(), "STORE");
        // The grid sits between the two lines, inside the screen.
        engine::Rect box = grid->getBoundingBox();
        EXPECT_GT(box.getMinY(), 0.1f * shop->getContentSize().height);
        EXPECT_LT(box.getMaxY(), 0.92f * shop->getContentSize().height);
        shop->removeFromParent();
    }
}

TEST_F(ShopLayerTest, CellsShowOwnershipSelectionPriceAndBadges) {
    open();
    struct Case {
        GAME_OBJECT_TYPE type;
        const char* bottle;
        bool icon, price, badge;
    };
    // On a new data folder the first character is owned and selected, the second is locked, and
    // the two social ones are owned but still carry a badge.
    const Case cases[] = {
        {GOT_CAMERA_CHARACTER_1, ShopLayerCell::kSelectedBottleImage, true, false, false},
        {GOT_CAMERA_CHARACTER_2, ShopLayerCell::kLockedBottleImage, false, true, false},
        {GOT_FACEBOOK_CHARACTER, ShopLayerCell::kBottleImage, true, false, true},
        {GOT_TWITTER_CHARACTER, ShopLayerCell::kBottleImage, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ShopLayerCell* shown = cell(c.type);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getItemIndex(), indexOf(c.type));
        EXPECT_TRUE(showsImage(shown->getBottle(), c.bottle));
        EXPECT_EQ(shown->getIcon()->isVisible(), c.icon);
        // The icon half the cell wide, the bottle 0.85 of its height.
        EXPECT_FLOAT_EQ(shown->getIcon()->getBoundingBox().size.width, 0.5f * shown->getContentSize().width);
        EXPECT_FLOAT_EQ(shown->getBottle()->getBoundingBox().size.height,
                        0.85f * shown->getContentSize().height);
        EXPECT_TRUE(showsImage(shown->getIcon(), Shop::getItemImgPath(c.type, GOF_B)));
        EXPECT_EQ(shown->getPrice()->isVisible(), c.price);
        // The price is filled in for owned characters as well and merely hidden, so the amount
        // says nothing about ownership.
        EXPECT_EQ(shown->getPrice()->getCoinsAmmount(), 200);
        // A cell without a badge may have no sprite at all or a hidden one; both count as no
        // badge.
        EXPECT_EQ(shown->findSocialCircle() != nullptr && shown->findSocialCircle()->isVisible(), c.badge);
    }
    EXPECT_TRUE(
        showsImage(cell(GOT_FACEBOOK_CHARACTER)->findSocialCircle(), ShopLayerCell::kFacebookBadgeImage));
    EXPECT_TRUE(
        showsImage(cell(GOT_TWITTER_CHARACTER)->findSocialCircle(), ShopLayerCell::kTwitterBadgeImage));

    // Once followed, a fresh shop shows no badge.
    SocialBallUnlock::setClicked_Fb_Ball();
    SocialBallUnlock::setClicked_twitter_Ball();
    shop->removeFromParent();
    open();
    // Here the sprite must be missing, not just hidden: a cell built after the flag is set makes
    // no badge.
    EXPECT_EQ(cell(GOT_FACEBOOK_CHARACTER)->findSocialCircle(), nullptr);
    EXPECT_EQ(cell(GOT_TWITTER_CHARACTER)->findSocialCircle(), nullptr);
}

TEST_F(ShopLayerTest, BuyingNeedsTwoHundredCoins) {
    struct Case {
        int coins;
        bool buys;
    };
    // One coin short, the exact price, and more than enough, which must leave 450 - 200 = 250.
    for (Case c : {Case{199, false}, Case{200, true}, Case{450, true}}) {
        SCOPED_TRACE(c.coins);
        // A purchase is stored in the data folder, so without a clean one the 450 case would find
        // the character already owned.
        freshInstall();
        // Adds the difference to the present balance, so the case starts with exactly its own
        // number of coins.
        Game::addCoins(c.coins - Game::getCoins());
        open();
        const int clicks = played(SND_CLICK);
        tapCell(GOT_CAMERA_CHARACTER_2);
        auto manager = ShopManager::getInstance();
        EXPECT_EQ(manager->is_item_purchased(GOT_CAMERA_CHARACTER_2), c.buys);
        EXPECT_EQ(selected(), c.buys ? GOT_CAMERA_CHARACTER_2 : GOT_CAMERA_CHARACTER_1);
        EXPECT_EQ(Game::getCoins(), c.buys ? c.coins - 200 : c.coins);
        EXPECT_EQ(played(SND_SHOP_ITEM_UNLOCK), c.buys ? 1 : 0);
        // The unlock sound takes the place of the click when the purchase succeeds; a refused tap
        // gives the click alone.
        EXPECT_EQ(played(SND_CLICK) - clicks, c.buys ? 0 : 1);
        ShopLayerCell* bought = cell(GOT_CAMERA_CHARACTER_2);
        EXPECT_EQ(bought->isSelected(), c.buys);
        EXPECT_EQ(bought->getIcon()->isVisible(), c.buys);
        EXPECT_EQ(bought->getPrice()->isVisible(), !c.buys);
        EXPECT_TRUE(showsImage(bought->getBottle(), c.buys ? ShopLayerCell::kSelectedBottleImage
                                                           : ShopLayerCell::kLockedBottleImage));
        EXPECT_EQ(cell(GOT_CAMERA_CHARACTER_1)->isSelected(), !c.buys);
        if (c.buys) {
            // 1000, the five free office characters, the two social skins and this one.
            const std::vector<testing_support::AnalyticsEvent> expected{
                {"SHOP", "ITEMS_COUNT", "9", 0}, {"SHOP", "ITEMS_UNLOCKED", "1001", 0}};
            // freshInstall() installs a new recorder through startOn(), so the list holds the
            // events of this case alone.
            EXPECT_EQ(analytics->events, expected);
        } else {
            EXPECT_TRUE(analytics->events.empty());
        }
        EXPECT_EQ(closes, 0);
        shop->removeFromParent();
    }
}

TEST_F(ShopLayerTest, TappingTheSelectedCharacterClosesTheShop) {
    open();
    tapCell(GOT_CAMERA_CHARACTER_1);
    // Tapping the character already in use counts as being done with the shop: it reaches the back
    // handler and leaves the selection alone.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(selected(), GOT_CAMERA_CHARACTER_1);
}

TEST_F(ShopLayerTest, TappingAnotherOwnedCharacterSelectsIt) {
    // Without this flag the first tap would open the follow pop-up instead of selecting the
    // character.
    SocialBallUnlock::setClicked_twitter_Ball();
    open();
    tapCell(GOT_TWITTER_CHARACTER);
    EXPECT_EQ(selected(), GOT_TWITTER_CHARACTER);
    // The choice is in the settings store right after the tap, as the character's number, without
    // waiting for the shop to close.
    EXPECT_EQ(SPUserDefault::getInstance()->getIntegerForKey("selchar", 0), GOT_TWITTER_CHARACTER);
    EXPECT_TRUE(cell(GOT_TWITTER_CHARACTER)->isSelected());
    EXPECT_FALSE(cell(GOT_CAMERA_CHARACTER_1)->isSelected());
    EXPECT_TRUE(showsImage(cell(GOT_CAMERA_CHARACTER_1)->getBottle(), ShopLayerCell::kBottleImage));
    EXPECT_EQ(played(SND_CLICK), 1);
    EXPECT_EQ(closes, 0);
}

TEST_F(ShopLayerTest, SocialCharacterOpensThePopupUntilThePageIsOpened) {
    struct Case {
        GAME_OBJECT_TYPE type;
        social_ballunlock_state state;
        const char* title;
        const char* flag;
        std::string page;
    };
    // Supplies the expected page addresses, so the test follows the settings instead of repeating
    // them.
    const PublisherSettings publisher;
    const Case cases[] = {
        {GOT_FACEBOOK_CHARACTER, SBS_FACEBOOK, "LIKE MORROWBY TO UNLOCK", SocialBallUnlock::kFacebookKey,
         publisher.facebookPageUrl},
        {GOT_TWITTER_CHARACTER, SBS_TWITTER, "FOLLOW MORROWBY TO UNLOCK", SocialBallUnlock::kTwitterKey,
         publisher.twitterPageUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        open();
        // The first tap opens the pop-up although the character is owned.
        tapCell(c.type);
        SocialBallUnlockLayer* popup = shop->getSocialPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getState(), c.state);
        EXPECT_EQ(popup->getTitleLabel()->getString(), c.title);
        EXPECT_EQ(selected(), GOT_CAMERA_CHARACTER_1);

        // Its close button leaves the flag as it was; the next tap opens it again.
        steps(40);
        // The frames run just before let the pop-up finish opening, because the button's position
        // is read at the moment of the tap.
        tap(worldCentre(popup->getCloseButton()));
        steps(30);
        EXPECT_EQ(shop->getSocialPopup(), nullptr);
        EXPECT_FALSE(SPUserDefault::getInstance()->getBoolForKey(c.flag, false));
        tapCell(c.type);
        // The earlier pointer belonged to the pop-up that was closed, so the new one has to be
        // fetched.
        popup = shop->getSocialPopup();
        ASSERT_NE(popup, nullptr);

        // The go-to button opens the publisher's page and closes the pop-up at once.
        steps(40);
        tap(worldCentre(popup->getGoToButton()));
        EXPECT_EQ(shop->getSocialPopup(), nullptr);
        // Opening the page is enough to set the flag; the shop does not wait to learn whether the
        // player followed.
        EXPECT_TRUE(SPUserDefault::getInstance()->getBoolForKey(c.flag, false));
        ASSERT_FALSE(engine::System::getOpenedUrls().empty());
        EXPECT_EQ(engine::System::getOpenedUrls().back(), c.page);
        // The badge goes 0.25 s later.
        engine::Sprite* badge = cell(c.type)->findSocialCircle();
        // At 60 frames a second, 12 steps are 0.2 s and the 4 after them bring it to about 0.27 s,
        // so the two checks stand on either side of the delay.
        steps(12);
        EXPECT_TRUE(badge->isVisible());
        steps(4);
        EXPECT_FALSE(badge->isVisible());

        // From then on the character behaves as any owned one.
        tapCell(c.type);
        EXPECT_EQ(shop->getSocialPopup(), nullptr);
        EXPECT_EQ(selected(), c.type);
        shop->removeFromParent();
        // The second case expects the first character to be selected when its pop-up opens, so the
        // selection made above is undone.
        ShopManager::getInstance()->set_item_selected(GOT_CAMERA_CHARACTER_1);
    }
}

TEST_F(ShopLayerTest, NothingUnderThePopupOrTheShopReacts) {
    // Created before the shop opens, so it lies underneath, and its counter rises if a touch gets
    // through.
    Behind behind;
    open();
    tap({10.f, 10.f});  // outside every control of the shop
    EXPECT_EQ(behind.touches, 0);

    tapCell(GOT_FACEBOOK_CHARACTER);
    SocialBallUnlockLayer* popup = shop->getSocialPopup();
    ASSERT_NE(popup, nullptr);
    steps(40);
    // Makes the locked character affordable. Without these coins a tap that leaked through would
    // buy nothing either, and the check below would prove nothing.
    Game::addCoins(500);
    // Read after the tap that opened the pop-up, so that tap's own sound does not count.
    const int clicks = played(SND_CLICK);
    // A locked character and the back button, both under the pop-up.
    tap(worldCentre(cell(GOT_CAMERA_CHARACTER_2)));
    tap(worldCentre(shop->getBackButton()));
    EXPECT_FALSE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_2));
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(played(SND_CLICK), clicks);
    EXPECT_EQ(shop->getSocialPopup(), popup) << "never a second pop-up";
    EXPECT_EQ(behind.touches, 0);

    // The wheel does not scroll the grid under it either.
    SPCollectionView* grid = shop->getCollectionView();
    const float y = grid->getContainer()->getPositionY();
    // A negative turn is the direction that moves the grid in the wheel test, so an unchanged
    // position means the pop-up held it back.
    director()->getEventDispatcher().dispatchMouseScroll({worldCentre(grid), {0.f, -2.f}});
    steps(30);
    EXPECT_FLOAT_EQ(grid->getContainer()->getPositionY(), y);
    // Asking for the other network's pop-up while one is open is ignored, and the first stays.
    shop->openUnlockSocialBall(SBS_TWITTER);
    EXPECT_EQ(shop->getSocialPopup(), popup);
}

TEST_F(ShopLayerTest, TheWheelScrollsTheGrid) {
    open();
    SPCollectionView* grid = shop->getCollectionView();
    const float top = grid->getContainer()->getPositionY();
    for (int i = 0; i < 6; ++i) {
        director()->getEventDispatcher().dispatchMouseScroll({worldCentre(grid), {0.f, -1.f}});
        steps(5);
    }
    steps(120);
    // The container moves up, to a larger y, as the view goes down the list.
    EXPECT_GT(grid->getContainer()->getPositionY(), top + 500.f);
    int lastShown = -1;
    for (SPCollectionViewCell* c : grid->getCells())
        if (c->isVisible()) lastShown = std::max(lastShown, c->getItemIndex());
    // With two cells across, indexes 0 to 7 fill the first four rows, so a visible index above 7
    // shows that later rows came into view.
    EXPECT_GT(lastShown, 7);
}

// Once the grid has scrolled, its top row lies under the back button's wide touch area: a tap
// or a drag there is the grid's, and the back button answers in the bar above the grid.
TEST_F(ShopLayerTest, TheTopRowAfterScrollingBelongsToTheGrid) {
    open();
    SPCollectionView* grid = shop->getCollectionView();
    SPButton* back = shop->getBackButton();
    const float windowTop = worldCentre(grid).y + 0.5f * grid->getContentSize().height;
    // An offset of 0 puts this row right at the top of the grid's window, where the button's touch
    // area overlaps it.
    grid->scrollToCellAt(0, indexOf(GOT_FACEBOOK_CHARACTER), 0.f, false, nullptr);
    steps(10);
    ShopLayerCell* facebook = cell(GOT_FACEBOOK_CHARACTER);
    const Vec2 onCell(worldCentre(facebook).x, windowTop - 100.f);
    ASSERT_TRUE(SPCollectionView::isTouchingSprite(onCell, facebook));
    // Without the cut the button's area (4.5 x its picture) would take that point.
    const Vec2 backCentre = worldCentre(back);
    const engine::Size area = back->getBoundingBox().size * 4.5f;
    // Both distances must be within half the area; if a layout change moved the point outside, the
    // tap would reach the grid without any contest and the test would lose its meaning.
    ASSERT_LT(std::abs(onCell.x - backCentre.x), 0.5f * area.width);
    ASSERT_LT(std::abs(onCell.y - backCentre.y), 0.5f * area.height);

    tap(onCell);
    EXPECT_EQ(closes, 0);
    ASSERT_NE(shop->getSocialPopup(), nullptr) << "the Facebook character's cell took the tap";
    // Closes the pop-up directly, so that it does not block the drag that follows.
    shop->didSelectSocialLayerClose();

    const float y = grid->getContainer()->getPositionY();
    director()->getEventDispatcher().dispatchTouchBegan(0, onCell);
    Vec2 at = onCell;
    for (int i = 0; i < 10; ++i) {
        // Ten moves of 30 downwards make 300, and the container must follow the finger by the same
        // distance.
        at.y -= 30.f;
        director()->getEventDispatcher().dispatchTouchMoved(0, at);
        steps(1);
    }
    // The finger rests for six frames before it lifts, so the distance measured is that of the
    // drag and not of a glide after it.
    steps(6);
    director()->getEventDispatcher().dispatchTouchEnded(0, at);
    EXPECT_NEAR(grid->getContainer()->getPositionY(), y - 300.f, 0.5f) << "the drag scrolled the grid";
    EXPECT_EQ(closes, 0);
    // The drag began on the same cell as the tap, yet it must not count as a tap and open the
    // pop-up.
    EXPECT_EQ(shop->getSocialPopup(), nullptr);

    // In the bar, beside the button's picture and just above the grid, the button answers.
    for (Vec2 inBar :
         {Vec2(backCentre.x + 0.4f * area.width, backCentre.y), Vec2(onCell.x, windowTop + 5.f)}) {
        // The first point is 0.4 of the area's width from the centre: outside the picture, which
        // reaches 0.5 / 4.5 = 0.11, but inside the area, which reaches 0.5. The second is 5 above
        // the grid's edge, where the grid no longer claims the touch.
        const int before = closes;
        tap(inBar);
        EXPECT_EQ(closes, before + 1) << inBar.x << "," << inBar.y;
    }
}

TEST_F(ShopLayerTest, TheSelectedCharacterIsScrolledIntoViewAtOpening) {
    struct Case {
        GAME_OBJECT_TYPE type;
        // The cell's top half a cell below the window's top; the first and last rows rest at
        // the ends instead.
        bool halfACellDown;
    };
    for (Case c : {Case{GOT_CAMERA_CHARACTER_1, false}, Case{static_cast<GAME_OBJECT_TYPE>(1008), true},
                   Case{static_cast<GAME_OBJECT_TYPE>(1015), true},
                   Case{static_cast<GAME_OBJECT_TYPE>(1019), false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Bought and selected before open(), because the scroll to the selected cell happens while
        // the shop opens.
        ShopManager::getInstance()->set_item_purchase(c.type);
        ShopManager::getInstance()->set_item_selected(c.type);
        open();
        ShopLayerCell* shown = cell(c.type);
        ASSERT_TRUE(shown->isSelected());
        EXPECT_TRUE(shown->isVisible());
        // Wholly inside the window.
        SPCollectionView* grid = shop->getCollectionView();
        Vec2 centre = worldCentre(shown);
        Vec2 gridCentre = worldCentre(grid);
        const float half = 0.5f * shown->getContentSize().height;
        const float windowTop = gridCentre.y + 0.5f * grid->getContentSize().height;
        EXPECT_LE(centre.y + half, windowTop + 0.5f);
        EXPECT_GE(centre.y - half, gridCentre.y - 0.5f * grid->getContentSize().height - 0.5f);
        if (c.halfACellDown) {
            // For a cell 432 high the gap above it is 216, so half of the row before it shows and
            // hints that the list goes on upwards.
            EXPECT_NEAR(centre.y + half, windowTop - half, 0.5f);
        }
        shop->removeFromParent();
    }
}

TEST_F(ShopLayerTest, FollowFlagsSurviveARestart) {
    // Both flags start unset on the new data folder, so the true value found at the end comes from
    // the tap below.
    EXPECT_FALSE(SocialBallUnlock::didClick_Fb_Ball());
    EXPECT_FALSE(SocialBallUnlock::didClick_twitter_Ball());
    open();
    tapCell(GOT_TWITTER_CHARACTER);
    steps(40);
    tap(worldCentre(shop->getSocialPopup()->getGoToButton()));
    // The shop and the scene's children belong to the first launch and are let go before the
    // second begins.
    shop = nullptr;
    scene->removeAllChildren();
    restart();
    // restart() drops the settings store but keeps the folder, so the flag must have been read
    // back from disk. The other network's flag stays unset, which shows that the two are stored
    // apart.
    EXPECT_TRUE(SocialBallUnlock::didClick_twitter_Ball());
    EXPECT_FALSE(SocialBallUnlock::didClick_Fb_Ball());
}

}  // namespace

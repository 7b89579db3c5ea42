/*
 * Checks the main menu's layout, the bobbing hint, the shop button's pulse and the fade at the
 * start of a run. What the menu shows depends on state outside it: purchases in ShopManager, the
 * gift timer in SPTimers and the coins in Game. A test therefore sets that state first, then calls
 * make to build the menu and add it to the running scene, and steps the director to advance its
 * actions.
 */
#include "game/screens/MainMenu.h"

#include <gtest/gtest.h>

#include "game/hub/Game.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/screens/ScreensFixture.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "sp/SPButton.h"
#include "sp/SPTimers.h"

namespace {

class MainMenuTest : public ScreensFixture {
  protected:
    void SetUp() override {
        // Both singletons go before the base set-up, so purchases and timers held by an earlier
        // test do not reach this one. The timer is started only once the base has pointed storage
        // at the temporary folder.
        ShopManager::destroyInstance();
        SPTimers::destroyInstance();
        ScreensFixture::SetUp();
        // The gift waits on the device clock here, so it is not ready.
        SPTimers::getInstance()->start(Gift::kTimerKey);
    }
    void TearDown() override {
        menu = nullptr;
        ScreensFixture::TearDown();
        ShopManager::destroyInstance();
        SPTimers::destroyInstance();
    }
    void make() {
        menu = MainMenu::create();
        ASSERT_TRUE(menu);
        scene->addChild(menu);
    }
    // Sets an exact balance through the difference: going from 5000 to 200 adds -4800.
    static void setCoins(int coins) { Game::addCoins(coins - Game::getCoins()); }

    engine::RefPtr<MainMenu> menu;
};

TEST_F(MainMenuTest, ThreeButtonsInARowAtTheBottomAndHelpAtTheTopLeft) {
    make();
    const float W = 1080.f, H = 1920.f;
    const float CW = menu->getContainer()->getContentSize().width;
    // Button centres lie 0.25 CW apart and each button is 0.15 CW wide, which leaves a gap of 0.1
    // CW between neighbours.
    const struct {
        engine::Node* node;
        float width, x, y;
    } cases[] = {
        {menu->getLeaderboardsButton(), 0.15f * CW, 0.5f * W - 0.25f * CW, 0.15f * H},
        {menu->getGiftButton(), 0.15f * CW, 0.5f * W, 0.15f * H},
        {menu->getShopButton(), 0.15f * CW, 0.5f * W + 0.25f * CW, 0.15f * H},
        {menu->getTapHint(), 0.35f * CW, 0.5f * W, 0.5f * H},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.node->getBoundingBox().size.width, c.width, 0.5f);
        EXPECT_NEAR(c.node->getPositionX(), c.x, 0.01f);
        EXPECT_NEAR(c.node->getPositionY(), c.y, 0.01f);
    }
    EXPECT_NEAR(menu->getHelpButton()->getBoundingBox().size.width, 0.08f * CW, 0.5f);
    EXPECT_GT(menu->getHelpButton()->getPositionY(), 0.9f * H);
    EXPECT_FLOAT_EQ(menu->getHelpButton()->getTouchAreaScaleX(), 2.f);
}

TEST_F(MainMenuTest, TheTapHintBobsAboveAndBelowItsPlace) {
    make();
    const float place = menu->getTapHint()->getPositionY();
    // Taken before any step; the hint swings a fifth of its own height each way.
    const float bob = 0.2f * menu->getTapHint()->getBoundingBox().size.height;
    float highest = place, lowest = place;
    // 120 frames are two seconds, one full bob, so both extremes are met and the hint ends where
    // it began.
    for (int frame = 0; frame < 120; ++frame) {
        steps(1);
        highest = std::max(highest, menu->getTapHint()->getPositionY());
        lowest = std::min(lowest, menu->getTapHint()->getPositionY());
    }
    EXPECT_NEAR(highest - place, bob, 1.f);
    EXPECT_NEAR(place - lowest, bob, 1.f);
    EXPECT_NEAR(menu->getTapHint()->getPositionY(), place, 0.5f) << "back home after two seconds";
}

TEST_F(MainMenuTest, TheShopPulsesOnlyWhenACharacterCanBeBought) {
    // 199 and 200 coins straddle the lowest price. With everything owned, even 5000 coins start no
    // pulse, and a gift that is ready holds the pulse back although 200 coins would do.
    const struct {
        int coins;
        bool ownEverything, giftReady, pulses;
    } cases[] = {
        {199, false, false, false},
        {200, false, false, true},
        {5000, true, false, false},
        {200, false, true, false},
    };
    for (const auto& c : cases) {
        ShopManager::destroyInstance();
        // Each case gets a new scene and settings store, but startOn leaves Game alive, so the
        // coins are set again below.
        startOn({1080.f, 1920.f});
        SPTimers::getInstance()->stop(Gift::kTimerKey);
        // A stopped timer means the gift is ready, a started one that it is still waiting; the
        // assertion confirms this before the menu is built.
        if (!c.giftReady) SPTimers::getInstance()->start(Gift::kTimerKey);
        ASSERT_EQ(Gift::is_gift_ready(), c.giftReady);
        if (c.ownEverything)
            for (GAME_OBJECT_TYPE item : Shop::getItems(GOTC_CAMERA_CHARACTERS, -1))
                ShopManager::getInstance()->set_item_purchase(item);
        setCoins(c.coins);
        make();
        menu->animate_shop_button();
        EXPECT_EQ(menu->isShopPulsing(), c.pulses) << c.coins << " coins";
    }
}

TEST_F(MainMenuTest, OnePulseAtMostAndStoppingRestoresTheRestScale) {
    setCoins(200);
    make();
    SPButton* shop = menu->getShopButton();
    const float rest = shop->getScale();
    menu->animate_stop_shop_button();
    EXPECT_EQ(shop->getScale(), rest) << "nothing to stop";
    menu->animate_shop_button();
    menu->animate_shop_button();
    // The second call must not stack another action, or the two would scale the button together.
    EXPECT_EQ(shop->getNumberOfRunningActions(), 1u);
    steps(9);
    EXPECT_NEAR(shop->getScale(), 1.2f * rest, 0.02f * rest) << "the first swell peaks at 0.15 s";
    menu->animate_stop_shop_button();
    EXPECT_FALSE(menu->isShopPulsing());
    // Compared exactly: stopping in mid-swell puts the stored scale back instead of leaving the
    // button at about 1.2 times its size.
    EXPECT_EQ(shop->getScale(), rest);
}

TEST_F(MainMenuTest, TheRunStartFadesTheMenuAndTurnsItsButtonsOff) {
    make();
    menu->animateGameStart();
    steps(20);
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (SPButton* button : {menu->getLeaderboardsButton(), static_cast<SPButton*>(menu->getGiftButton()),
                             menu->getShopButton(), menu->getHelpButton()}) {
        EXPECT_FALSE(button->isActive());
        EXPECT_EQ(button->getContentSprite()->getOpacity(), 0);
    }
    EXPECT_EQ(menu->getTapHint()->getOpacity(), 0);
    EXPECT_EQ(menu->getTapHint()->getNumberOfRunningActions(), 0u) << "the bobbing stops";
    // The gift button's background is a separate sprite from its content, so its fade is checked
    // separately.
    EXPECT_EQ(menu->getGiftButton()->getBg()->getOpacity(), 0);
}

}  // namespace

/*
 * Checks the screen shown after a run: its five buttons, the bar for the next locked character,
 * the staggered entrance and the video button's bounce. What the screen shows depends on state
 * outside it, namely the purchases in ShopManager and the coin balance in Game, so a test sets
 * these before make() builds the layer. Button visibility is set after that but before
 * animateOnEnter(), which starts the whole entrance and skips hidden buttons. The tests then
 * advance frame by frame and note when each scale leaves zero.
 */
#include "game/screens/GameOver.h"

#include <gtest/gtest.h>

#include "app/SoundDirector.h"
#include "game/hub/Game.h"
#include "game/progress/PoselingUnlockBar.h"
#include "game/screens/ScreensFixture.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "sp/SPButton.h"

namespace {

class GameOverTest : public ScreensFixture {
  protected:
    void SetUp() override {
        // The shared ShopManager would carry purchases from one test into the next, and they
        // decide whether there is a bar, so it is dropped before and after each test.
        ShopManager::destroyInstance();
        ScreensFixture::SetUp();
    }
    void TearDown() override {
        layer = nullptr;
        ScreensFixture::TearDown();
        ShopManager::destroyInstance();
    }
    // Builds the layer in the current scene. Purchases have to be made before this call, and a
    // repeated call replaces the fixture's reference to the previous layer.
    void make() {
        layer = GameOver::create();
        ASSERT_TRUE(layer);
        scene->addChild(layer);
    }
    // Leaves no locked character to show, the state in which the layer has no bar.
    static void ownEveryUnlockable() {
        for (GAME_OBJECT_TYPE item : Shop::getPoselingsUnlockableList())
            ShopManager::getInstance()->set_item_purchase(item);
    }
    // Frames until a button first grows from scale 0.
    static long framesUntilGrowing(SPButton* button, long limit) {
        // The scale is read before each step, so a button that is already visible in size gives 0.
        // Call this after animateOnEnter(), which sets the scales to zero; -1 means that nothing
        // grew within the limit.
        for (long frame = 0; frame < limit; ++frame) {
            if (button->getScale() > 0.f) return frame;
            steps(1);
        }
        return -1;
    }

    engine::RefPtr<GameOver> layer;
};

TEST_F(GameOverTest, FiveButtonsAndTheBarForTheNextLockedCharacter) {
    make();
    EXPECT_TRUE(layer->getRestartButton()->getUnactiveAfterTouch()) << "one restart per game over";
    // Both buttons share one place, so the entrance tests below show only one of them at a time.
    EXPECT_EQ(layer->getFacebookButton()->getPosition(), layer->getTwitterButton()->getPosition());
    EXPECT_EQ(layer->getFacebookButton()->getContentSprite()->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(layer->getTwitterButton()->getContentSprite()->getColor(), (engine::Color3B{0, 0, 255}));
    EXPECT_EQ(layer->getShareButton()->getClickSoundPath(), "MP3/share_shutter.mp3");
    EXPECT_EQ(layer->getRestartButton()->getClickSoundPath(), SPButton::kDefaultClickSoundPath);
    ASSERT_NE(layer->getUnlockBar(), nullptr);
    // With no purchases made by the test, the sixth entry of the list is the next one still
    // locked.
    const GAME_OBJECT_TYPE next = Shop::getPoselingsUnlockableList()[5];
    // The textures are compared by pointer, which relies on two sprites of the same image path
    // sharing one texture.
    EXPECT_EQ(layer->getUnlockBar()->getPreview()->getTexture(),
              engine::Sprite::create(Shop::getItemImgPath(next, GOF_C))->getTexture());
    EXPECT_EQ(layer->getUnlockBar()->getPosition(), engine::Vec2(0.51f * 1080.f, 0.65f * 1920.f));
}

TEST_F(GameOverTest, NoBarOnceEveryUnlockableCharacterIsOwned) {
    ownEveryUnlockable();
    make();
    EXPECT_EQ(layer->getUnlockBar(), nullptr);
}

TEST_F(GameOverTest, ButtonsEnterAfterTheDelayTheUnlockStepAsksFor) {
    // The delay depends on the bar: 2 s when an unlock has been reached, 0.85 s when there is a
    // bar but no unlock, and 0.5 s when everything is owned and there is no bar.
    const struct {
        bool ownAll, unlockReached;
        float delay;
    } cases[] = {{false, true, 2.0f}, {false, false, 0.85f}, {true, false, 0.5f}};
    for (const auto& c : cases) {
        // Each case starts with a new shop and a new screen, so the purchases of one cannot reach
        // another.
        ShopManager::destroyInstance();
        startOn({1080.f, 1920.f});
        if (c.ownAll) ownEveryUnlockable();
        make();
        // The video button comes first in the entrance, so it must be visible for its start to
        // equal the first delay.
        layer->getVideoButton()->setVisible(true);
        layer->getTwitterButton()->setVisible(false);
        layer->animateOnEnter(c.unlockReached);
        if (layer->getUnlockBar()) {
            EXPECT_EQ(layer->getUnlockBar()->getScaleY(), 0.f);
        }
        EXPECT_FLOAT_EQ(layer->getFirstButtonDelay(), c.delay);
        // Adding 0.5 rounds to the nearest frame: 0.85 s gives 51 and 2 s gives 120. The check
        // allows one frame either way, because growth shows only once the start time has passed.
        const long expected = static_cast<long>(c.delay * 60.f + 0.5f);
        EXPECT_NEAR(framesUntilGrowing(layer->getVideoButton(), 300), expected, 1) << c.delay;
        if (layer->getUnlockBar()) {
            steps(60);
            EXPECT_FLOAT_EQ(layer->getUnlockBar()->getScaleY(), 1.f) << "the bar springs open";
        }
    }
}

// Each button starts 0.325 s after the video button and 0.05 s after any other; the bar
// waits 0.5 s before it springs open.
TEST_F(GameOverTest, ButtonsFollowTheVideoButtonAfterAThirdOfASecondAndEachOtherAfterAFrame) {
    struct Case {
        const char* name;
        bool unlockReached, facebook;
        // When the video, Facebook, Twitter, restart and share buttons start, -1 for hidden.
        float starts[5];
    };
    // With no unlock, video starts at 0.85 s, Facebook 0.325 s later at 1.175, restart at 1.225
    // and share at 1.275. The hidden Twitter button takes no slot, so restart follows Facebook
    // directly.
    const Case cases[] = {
        {"no unlock", false, true, {0.85f, 1.175f, -1.f, 1.225f, 1.275f}},
        {"an unlock", true, false, {2.f, -1.f, 2.325f, 2.375f, 2.425f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopManager::destroyInstance();
        startOn({1080.f, 1920.f});
        make();
        SPButton* buttons[] = {layer->getVideoButton(), layer->getFacebookButton(), layer->getTwitterButton(),
                               layer->getRestartButton(), layer->getShareButton()};
        layer->getVideoButton()->setVisible(true);
        layer->getFacebookButton()->setVisible(c.facebook);
        layer->getTwitterButton()->setVisible(!c.facebook);
        layer->animateOnEnter(c.unlockReached);
        ASSERT_NE(layer->getUnlockBar(), nullptr);

        long barFrame = -1;
        long firstFrames[5] = {-1, -1, -1, -1, -1};
        // 180 frames are 3 s, enough for the latest start at 2.425 s. The step comes before the
        // reading, so frame n stands for n / 60 s of elapsed time.
        for (long frame = 1; frame <= 180; ++frame) {
            steps(1);
            if (barFrame < 0 && layer->getUnlockBar()->getScaleY() > 0.f) barFrame = frame;
            for (size_t i = 0; i < 5; ++i)
                if (firstFrames[i] < 0 && buttons[i]->getScale() > 0.f) firstFrames[i] = frame;
        }
        // The first frame past the start: elapsed time reaches it at start x 60 frames.
        const auto startsAt = [](long frame, float seconds) {
            // For 0.85 s this accepts frames 51 and 52; for 1.175 s, which falls at 70.5, only 71.
            // The small slack absorbs float rounding, and a button that never grew fails with its
            // -1.
            return frame >= seconds * 60.f - 1e-3f && frame <= seconds * 60.f + 1.f + 1e-3f;
        };
        EXPECT_PRED2(startsAt, barFrame, 0.5f);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            if (c.starts[i] < 0.f) {
                EXPECT_EQ(firstFrames[i], -1);
            } else {
                EXPECT_PRED2(startsAt, firstFrames[i], c.starts[i]);
            }
        }
    }
}

TEST_F(GameOverTest, HiddenButtonsKeepScaleZeroAndAddNoDelay) {
    make();
    SPButton* facebook = layer->getFacebookButton();
    SPButton* restart = layer->getRestartButton();
    SPButton* share = layer->getShareButton();
    // Read before animateOnEnter() sets the scale to zero, since this is the size the button must
    // return to.
    const float facebookScale = facebook->getScale();
    layer->getVideoButton()->setVisible(false);
    layer->getTwitterButton()->setVisible(false);
    layer->animateOnEnter(false);
    // Facebook first at 0.85 s, restart 0.05 s later, share 0.05 s after that.
    steps(51);
    // Frame 51 is exactly 0.85 s, where the growth is still at its starting point; the first
    // visible change comes one frame later.
    EXPECT_EQ(facebook->getScale(), 0.f);
    steps(1);
    EXPECT_GT(facebook->getScale(), 0.f);
    EXPECT_EQ(restart->getScale(), 0.f);
    // Restart begins at 0.9 s, frame 54, and share at 0.95 s, frame 57, so frame 55 falls between
    // them and frame 58 is past both.
    steps(3);
    EXPECT_GT(restart->getScale(), 0.f);
    EXPECT_EQ(share->getScale(), 0.f);
    steps(3);
    EXPECT_GT(share->getScale(), 0.f);
    steps(60);
    EXPECT_NEAR(facebook->getScale(), facebookScale, 1e-3f);
    EXPECT_EQ(layer->getVideoButton()->getScale(), 0.f);
    EXPECT_EQ(layer->getTwitterButton()->getScale(), 0.f);
    EXPECT_GT(facebook->getContentSprite()->getOpacity(), 0) << "only the button's own sprite fades";
}

TEST_F(GameOverTest, TheVideoButtonBouncesWhenOneMoreVideoReachesAShopCharacter) {
    const struct {
        // The cases stand on both sides of each edge: the bounce runs from 165 to 199 coins and is
        // off at 164 and at 200.
        int coins;
        bool bounces;
    } cases[] = {{164, false}, {165, true}, {199, true}, {200, false}, {0, false}};
    for (const auto& c : cases) {
        startOn({1080.f, 1920.f});
        // Coins can only be changed by an amount, so the difference to the wanted balance is
        // added; it is negative when the next case has fewer.
        Game::addCoins(c.coins - Game::getCoins());
        make();
        layer->getVideoButton()->setVisible(true);
        layer->animateOnEnter(false);
        EXPECT_EQ(layer->getVideoBounces(), c.bounces) << c.coins;
        const engine::Vec2 place = layer->getVideoButton()->getPosition();
        float highest = place.y, lowest = place.y;
        // 170 frames are about 2.8 s, which covers the 0.85 s before the button enters and a full
        // swing of 19.2 up and 19.2 down. A button that does not bounce must not move at all,
        // hence the exact comparison below.
        for (int frame = 0; frame < 170; ++frame) {
            steps(1);
            highest = std::max(highest, layer->getVideoButton()->getPositionY());
            lowest = std::min(lowest, layer->getVideoButton()->getPositionY());
        }
        if (c.bounces) {
            EXPECT_NEAR(highest - place.y, 0.01f * 1920.f, 1.f) << c.coins;
            EXPECT_NEAR(place.y - lowest, 0.01f * 1920.f, 1.f) << c.coins;
        } else {
            EXPECT_EQ(highest, place.y) << c.coins;
            EXPECT_EQ(lowest, place.y) << c.coins;
        }
    }
}

}  // namespace

// Every screen and pop-up of the game at a phone, a 4:3 tablet, a small old phone and the
// desktop's smallest window, in one contact sheet (build/screenshots/screen_sheet.png, the
// frames beside it in sheet/). Each text
// the player must read is measured on the rendered frame: its ink against what is behind it,
// and, for a label centred on a button or panel, where its ink sits in it. SHEET_VERBOSE=1 in
// the environment prints every measure, for whoever tunes the art.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/progress/PoselingUnlockBar.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/share/ShareSquare.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SocialBallUnlockLayer.h"
#include "game/world/Gameplay.h"
#include "game/world/Shop.h"
#include "harness/GameHarness.h"
#include "platform/AdManager.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "scenarios/ScenarioSteps.h"
#include "sp/SPButton.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "support/ContactSheet.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "support/TextContrast.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// The lowest contrast accepted for ordinary text and for the lines listed in kArtTexts. A text
// flagged as large passes at kTitleContrast instead.
constexpr double kTextContrast = 4.5;
constexpr double kTitleContrast = 3.0;
// The furthest a centred label's ink may sit from its parent's middle, as a fraction of the
// parent, so 0.02 allows 8 pixels on a parent of 400.
constexpr double kCentring = 0.02;

// Small lines drawn into the art, where each lies in its picture. Titles in the art carry a
// dark outline of their own; these do not.
const std::vector<testing_support::ArtText> kArtTexts = {
    {"universal/logo.png", "film them all!", 0.30f, 0.68f, 0.70f, 0.84f},
    {"splash_morrowby/splash_morrowby_title.png", "presents", 0.40f, 0.68f, 0.60f, 0.84f},
    {"splash_morrowby/splash_quilby_title.png", "studio", 0.41f, 0.68f, 0.59f, 0.84f},
    {"tutorial/popup_2_all.png", "film the poselings,", 0.30f, 0.86f, 0.70f, 0.905f},
    {"tutorial/popup_2_all.png", "dodge the rest", 0.34f, 0.915f, 0.66f, 0.955f},
};

// Collects the tiles and measures of one window size. The caller brings the game to a screen
// first; the methods here measure the frame as it stands and step nothing. An ASSERT in them
// returns from that method alone, so after a failure the caller goes on to its next screen.
class ScreenSheet {
  public:
    ScreenSheet(testing_support::ContactSheet& sheet, std::string size)
        : sheet_(sheet), size_(std::move(size)) {}

    // Pictures the frame and checks its texts.
    void take(GameHarness& game, const std::string& screen) {
        auto* renderer = game.runner().host().getRenderer();
        ASSERT_NE(renderer, nullptr);
        // One measuring gives both the picture and the texts, so the tile, the PNG and the checks
        // below all speak of the same frame.
        testing_support::MeasuredFrame m = testing_support::measureTexts(*renderer);
        ASSERT_TRUE(m.frame) << screen;
        // Added before the checks, so a screen whose texts fail them can still be seen in the
        // sheet.
        sheet_.add(size_, screen, *m.frame);
        namespace fs = std::filesystem;
        // One folder for each size, since the screen names repeat: sheet/320x480/shop.png beside
        // sheet/288x512/shop.png.
        const fs::path folder = fs::path(testing_support::screenshotPath("sheet")) / size_;
        fs::create_directories(folder);
        IMG_SavePNG(m.frame.get(), (folder / (screen + ".png")).string().c_str());
        check(screen, m);
        for (const auto& t : testing_support::measureArtTexts(*renderer, *m.frame, kArtTexts)) {
            EXPECT_GE(t.contrast, kTextContrast)
                << size_ << " " << screen << ": \"" << t.text << "\" in the art";
            if (std::getenv("SHEET_VERBOSE"))
                std::printf("%s %s art \"%s\" contrast %.2f\n", size_.c_str(), screen.c_str(), t.text.c_str(),
                            t.contrast);
            ++measuredArt_;
        }
    }
    // The texts on `panel` keep at least the margin its wide buttons (a row of them, not a
    // corner mark) keep from its sides, on the frame as it is.
    void checkMargins(GameHarness& game, const std::string& screen, const engine::Node& panel) {
        // Works in two passes: a walk of the panel's nodes finds the narrowest side margin among
        // its wide buttons, then the ink of each shown text on the panel is held to that margin.
        auto* renderer = game.runner().host().getRenderer();
        // Takes a node's own rectangle through its world transform into target pixels, the unit
        // the ink is measured in, so panel, buttons and text can be compared directly.
        auto frameBox = [&](const engine::Node& node) {
            const engine::Size& size = node.getContentSize();
            return renderer->toTargetPixels(
                node.getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height)));
        };
        const engine::PixelRect box = frameBox(panel);
        // Negative means no wide button has been met yet; the first one found sets the value and
        // later ones can lower it.
        int buttonMargin = -1;
        // A list of nodes still to visit, in place of recursion. A hidden child is dropped with
        // all that hangs below it, and a button is measured but not entered.
        std::vector<const engine::Node*> open{&panel};
        while (!open.empty()) {
            const engine::Node* node = open.back();
            open.pop_back();
            for (const auto& child : node->getChildren()) {
                if (!child->isVisible()) continue;
                if (dynamic_cast<const SPButton*>(child.get())) {
                    const engine::PixelRect b = frameBox(*child);
                    // Under a quarter of the panel's width a button counts as a corner mark: on a
                    // panel of 800 pixels one of 199 is passed over and one of 200 is measured.
                    if (b.w < box.w / 4) continue;
                    // The smaller of the left and right gaps. For a panel at x 100, 800 wide, and
                    // a button at x 180, 600 wide, the gaps are 80 and 120, so the margin is 80.
                    const int margin = std::min(b.x - box.x, box.x + box.w - (b.x + b.w));
                    buttonMargin = buttonMargin < 0 ? margin : std::min(buttonMargin, margin);
                } else {
                    open.push_back(child.get());
                }
            }
        }
        // Without a button there is no margin to hold the texts to, and comparing with -1 would
        // let nearly anything pass.
        ASSERT_GT(buttonMargin, 0) << size_ << " " << screen << ": no row of buttons";
        testing_support::MeasuredFrame m = testing_support::measureTexts(*renderer, &panel);
        int checked = 0;
        for (const auto& t : m.texts) {
            if (!t.shown || t.inkLeft < 0) continue;
            // inkRight is the last column with ink, not the one after it, hence the extra 1: a
            // panel at x 100, 800 wide, ends on column 899, so ink ending on 819 leaves 80.
            const int margin = std::min(t.inkLeft - box.x, box.x + box.w - 1 - t.inkRight);
            EXPECT_GE(margin, buttonMargin) << size_ << " " << screen << ": \"" << t.text
                                            << "\" comes closer to its panel's side than its buttons";
            if (std::getenv("SHEET_VERBOSE"))
                std::printf("%s %s \"%s\" margin %d, buttons %d\n", size_.c_str(), screen.c_str(),
                            t.text.c_str(), margin, buttonMargin);
            ++checked;
        }
        // A loop that skipped all its texts would otherwise pass without having checked one.
        EXPECT_GT(checked, 0) << size_ << " " << screen << ": no text on the panel";
    }
    // Checks the texts under `card` only, on the frame as it is.
    void checkTextsOf(GameHarness& game, const std::string& screen, const engine::Node& card) {
        // Passing the card limits the measuring to its own texts, so those of the screen behind it
        // are neither judged nor counted again. No tile is added.
        testing_support::MeasuredFrame m =
            testing_support::measureTexts(*game.runner().host().getRenderer(), &card);
        ASSERT_TRUE(m.frame) << screen;
        check(screen, m);
    }
    // Pictures a saved image (a share card) as its own tile.
    void takeImage(const std::string& screen, const std::string& file) {
        testing_support::SurfacePtr picture(IMG_Load(file.c_str()));
        ASSERT_TRUE(picture) << screen << ": " << file;
        sheet_.add(size_, screen, *picture);
    }
    int measured() const { return measured_; }
    int measuredArt() const { return measuredArt_; }

  private:
    // Shared by take and checkTextsOf. It uses EXPECT, so one bad label does not hide the others
    // on the same screen.
    void check(const std::string& screen, const testing_support::MeasuredFrame& m) {
        for (const auto& t : m.texts) {
            if (!t.shown) continue;
            const double needed = t.large ? kTitleContrast : kTextContrast;
            EXPECT_GE(t.contrast, needed)
                << size_ << " " << screen << ": \"" << t.text << "\" at " << t.box.x << "," << t.box.y;
            if (std::getenv("SHEET_VERBOSE"))
                std::printf("%s %s \"%s\" contrast %.2f%s centre %+.3f%s\n", size_.c_str(), screen.c_str(),
                            t.text.c_str(), t.contrast, t.large ? " (large)" : "", t.centreOffset,
                            t.centredOnParent ? "" : " (free)");
            // The half pixel outweighs kCentring on parents smaller than 25 pixels: at 20 pixels
            // 0.5 / 20 allows 0.025, while at 100 pixels it gives 0.005 and the 0.02 holds.
            if (t.centredOnParent) {
                // A pixel's rounding is all a small button can do.
                EXPECT_LE(std::fabs(t.centreOffset), std::max(kCentring, 0.5 / t.parentPixels))
                    << size_ << " " << screen << ": \"" << t.text << "\" sits off the middle of its parent";
            }
            // Counts the shown texts whether they passed or not; the callers use the total at the
            // end to prove that texts were found at all.
            ++measured_;
        }
    }

    // Borrowed, not owned: the same sheet gathers the tiles of all sizes and must outlive this
    // object.
    testing_support::ContactSheet& sheet_;
    std::string size_;
    int measured_ = 0;
    int measuredArt_ = 0;
};

// The hub exists while the loading cover still lies over it, so having a hub is not enough. Before
// there is a hub this is false.
bool coverGone(GameHarness& game) {
    return game.hub() && !game.hub()->getChildByTag(GameScene::kLoadingTag);
}

// A free spot of the play area, clear of the menu's buttons, on a frame of that size.
engine::Vec2 playSpot(int width, int height) {
    return {0.5f * static_cast<float>(width), 0.52f * static_cast<float>(height)};
}

// Plays at most the given number of frames and stops early when the run ends. The Gameplay pointer
// is fetched once, so the hub must stay the same throughout.
void steer(GameHarness& game, engine::Vec2 spot, long frames) {
    Gameplay* play = game.hub()->getGameplay();
    for (long i = 0; i < frames && !play->getOver(); ++i) {
        scenario::steerTowardsCharacters(game, *play, spot);
        game.stepFrames(1);
    }
}

// Walks a single launch from the splash to the ads. The order matters: each step starts from the
// state the one before it left, such as the tutorial of a first launch or the pop-up that the back
// key closes.
void pictureEveryScreen(testing_support::ContactSheet& contact, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    HarnessOptions o;
    o.width = width;
    o.height = height;
    GameHarness game(o);
    ASSERT_TRUE(game.boot());
    ScreenSheet sheet(contact, size);

    game.stepFrames(40);
    sheet.take(game, "splash");
    ASSERT_TRUE(game.stepUntil([&] { return game.hub() != nullptr; }, 60 * 5));
    // The hub is there but its cover is still up, which is the moment the loading picture needs;
    // the wait for coverGone comes after it.
    game.stepFrames(30);
    sheet.take(game, "loading");
    ASSERT_TRUE(game.stepUntil([&] { return coverGone(game); }, 60 * 5));
    GameScene* hub = game.hub();
    ASSERT_NE(hub->getTutorialLayer(), nullptr);
    game.stepFrames(45);
    sheet.take(game, "tutorial");
    game.keyBack();
    game.stepFrames(30);
    sheet.take(game, "menu");

    // The back key acts on what is open: the press before closed the tutorial, this one opens the
    // quit pop-up over the menu, and the next closes that again.
    game.keyBack();
    game.stepFrames(45);
    sheet.take(game, "quit");
    ASSERT_NE(hub->getExitLayer(), nullptr);
    sheet.checkMargins(game, "quit", *hub->getExitLayer()->getPopupSprite());
    game.keyBack();

    game.tapNode(*hub->getMainMenu()->getShopButton());
    game.stepFrames(30);
    ASSERT_NE(hub->getShopLayer(), nullptr);
    sheet.take(game, "shop");
    hub->getShopLayer()->openUnlockSocialBall(SBS_FACEBOOK);
    game.stepFrames(45);
    sheet.take(game, "social");
    // A missing pop-up is recorded as a failure without returning, so the remaining screens are
    // still pictured.
    if (SocialBallUnlockLayer* social = hub->getShopLayer()->getSocialPopup())
        sheet.checkMargins(game, "social", *social->getWindow());
    else
        ADD_FAILURE() << "no social pop-up";
    // The shop has to be gone before the tap below, which is meant to start a run.
    hub->did_select_back_shop();
    game.stepFrames(10);

    // One point short of the first character: the run below unlocks it.
    SPUserDefault::getInstance()->setIntegerForKey(CheckPoints::kScoreKey, 24);
    const engine::Vec2 spot = playSpot(width, height);
    game.tap(spot.x, spot.y);
    // Steering towards characters gives the run a chance to score the one point that the unlock
    // still needs.
    steer(game, spot, 50);
    sheet.take(game, "run");
    hub->did_select_pause();
    game.stepFrames(40);
    sheet.take(game, "pause");
    hub->did_select_resume();
    game.stepFrames(40);
    hub->getGameplay()->enable_speed_mode();
    steer(game, spot, 30);
    sheet.take(game, "speed");
    // Zig-zag into something.
    ASSERT_TRUE(game.stepUntil(
        [&] {
            // One tap every 45 frames without aiming. The limit of 60 * 120 is 7200 frames, so a
            // run that never ends fails here instead of hanging.
            if (game.runner().frame() % 45 == 0) game.tap(spot.x, spot.y);
            return hub->getGameplay()->getOver();
        },
        60 * 120));
    PoselingUnlockBar* bar = hub->getGameOver()->getUnlockBar();
    ASSERT_NE(bar, nullptr);
    game.stepFrames(60);
    sheet.take(game, "gameover_bar");
    ASSERT_TRUE(game.stepUntil([&] { return bar->getUnlockShown(); }, 60 * 3)) << "the run scored no point";
    game.stepFrames(90);
    sheet.take(game, "unlock");

    // Every character owned: the next game over has no bar.
    for (GAME_OBJECT_TYPE item : Shop::getPoselingsUnlockableList())
        ShopManager::getInstance()->set_item_purchase(item);
    // The game over must have finished entering before its restart button is tapped.
    game.stepFrames(scenario::kGameOverEntered);
    // Restarting replaces the whole GameScene. The old pointer is kept to tell the new hub from
    // it, and the wait allows for a moment with no hub. The bar belongs to the old game over and
    // must not be used from here on.
    GameScene* old = hub;
    game.tapNode(*old->getGameOver()->getRestartButton());
    ASSERT_TRUE(game.stepUntil([&] { return game.hub() && game.hub() != old; }, 120));
    hub = game.hub();
    game.stepFrames(40);
    game.tap(spot.x, spot.y);
    ASSERT_TRUE(game.stepUntil(
        [&] {
            if (game.runner().frame() % 45 == 0) game.tap(spot.x, spot.y);
            return hub->getGameplay()->getOver();
        },
        60 * 120));
    // Confirms that owning all the characters removed the bar; otherwise the next picture would
    // repeat gameover_bar.
    ASSERT_EQ(hub->getGameOver()->getUnlockBar(), nullptr);
    game.stepFrames(scenario::kGameOverEntered);
    sheet.take(game, "gameover");

    auto ads = platform::AdManager::getInstance();
    auto& host = game.runner().desktopHost();
    ads->show_InterstitialAd();
    game.stepFrames(10);
    ASSERT_EQ(host.overlay(), platform::DesktopOverlay::Interstitial);
    sheet.take(game, "ad_interstitial");
    // Closed before the video is asked for, so that the overlay checked next is the video's own.
    host.closeOverlay();
    // A video is fetched first and shown once it reports itself available, whereas the
    // interstitial above is shown directly.
    ads->fetch_VideoAd(platform::WVT_GAMEOVER);
    ASSERT_TRUE(game.stepUntil([&] { return ads->is_available_VideoAd(); }, 60 * 3));
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    game.stepFrames(10);
    ASSERT_EQ(host.overlay(), platform::DesktopOverlay::Video);
    sheet.take(game, "ad_video");
    host.closeOverlay();

    // A floor against an empty pass: if measuring found no texts, none of the contrast checks
    // would have run.
    EXPECT_GT(sheet.measured(), 20) << "the texts were not found";
    EXPECT_GE(sheet.measuredArt(), 6) << "the small lines of the art were not found";
}

// A save whose first gift falls due five seconds into the launch, with a best score.
void prepareGiftSave(const std::string& folder, double clock) {
    // The folder comes first, because the writes below are meant to land in it. With a clock of
    // 1000 the timer is stored as 705, so 295 seconds have already passed at launch.
    engine::FileUtils::getInstance().setWritablePath(folder);
    SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, static_cast<int>(clock) - 295);
    Game::setScore(10000);
    SPUserDefault::getInstance()->setBoolForKey("tutorialcompleted", true);
    // Both stores are dropped after writing, so the game booted next starts from the saved folder
    // and not from objects left in memory.
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
}

bool touchesOn() {
    return engine::Director::getInstance()->isTouchDispatchEnabled();
}

// The share card of `kind` laid over the frame, its texts checked, then the card the hub
// shares pictured as it was saved.
void pictureTheCard(GameHarness& game, ScreenSheet& sheet, const std::string& name, share_type kind) {
    // The card is looked at twice: a copy laid over the live scene, where its texts can be
    // measured as nodes, and the saved image, which is just pixels and goes into the sheet.
    GameScene* hub = game.hub();
    const engine::Size size = hub->getContentSize();
    auto card = ShareSquare::createWithSize(size);
    ASSERT_TRUE(card);
    card->setPosition(0.5f * size.width, 0.5f * size.height);
    hub->addChild(card, GameScene::kShareCardZ);
    if (kind == SHARE_SCORE) {
        // Called for their effect on the card, as the results are not used.
        card->getHashtagLabel();
        card->getscoreLabel();
    } else {
        // Reads the count from the gift layer, so for this kind the layer must still be open.
        card->prepareForCoinsTube(hub->getGiftLayer()->getViewsShown());
    }
    // The card has to be drawn once before the frame can be measured.
    game.stepFrames(1);
    sheet.checkTextsOf(game, name, *card);
    // The copy is taken away before the hub makes its own share.
    card->removeFromParentAndCleanup(true);

    hub->share(kind);
    ASSERT_FALSE(touchesOn()) << "a share holds the touches until the host is done";
    // Touches coming back mark the end of the share, so the saved path is read after this wait.
    ASSERT_TRUE(game.stepUntil([] { return touchesOn(); }, 120));
    sheet.takeImage(name, hub->getLastSharePath());
}

void pictureTheGift(testing_support::ContactSheet& contact, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size + " gift");
    // Declared before the game so that it is destroyed after it; the folder is there for as long
    // as the game may write.
    testing_support::TempDir data;
    HarnessOptions o;
    o.width = width;
    o.height = height;
    // The save is written before the harness exists and uses the same clock the game will start
    // with, or the gift would not fall due when expected.
    prepareGiftSave(data.path(), o.clock);
    o.dataDir = data.path();
    GameHarness game(o);
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_NE(hub, nullptr);
    ScreenSheet sheet(contact, size);
    // Both are needed: the world time synced and the gift due. The limit is 1800 frames.
    ASSERT_TRUE(game.stepUntil(
        [] { return SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready(); },
        60 * 30));
    game.stepFrames(70);  // the button shows the ready gift at its next second
    sheet.take(game, "menu_gift_ready");
    game.tapNode(*hub->getMainMenu()->getGiftButton());
    game.stepFrames(45);
    GiftLayer* gift = hub->getGiftLayer();
    ASSERT_NE(gift, nullptr);
    sheet.take(game, "gift_intro");
    game.tapNode(*gift->getGetRichButton());
    game.stepFrames(20);
    ASSERT_EQ(gift->getState(), GTS_UPLOAD);
    sheet.take(game, "gift_upload");
    ASSERT_TRUE(game.stepUntil([&] { return gift->getState() == GTS_COUNTING; }, 120));
    game.stepFrames(60 * 3);
    sheet.take(game, "gift_counting");
    game.tapNode(*gift->getForwardButton());
    game.stepFrames(20);
    sheet.take(game, "gift_fast_forward");
    // The share button appearing marks the end of the counting; the state is checked separately
    // afterwards.
    ASSERT_TRUE(game.stepUntil([&] { return gift->getShareButton()->isVisible(); }, 60 * 15));
    ASSERT_EQ(gift->getState(), GTS_DONE);
    game.stepFrames(50);
    sheet.take(game, "gift_done");
    // Taken before the gift layer is left, since the card reads the views from it.
    pictureTheCard(game, sheet, "share_gift_card", SHARE_COINS_TUBE);

    hub->did_select_back_gift();
    game.stepFrames(10);
    const engine::Vec2 spot = playSpot(width, height);
    game.tap(spot.x, spot.y);
    ASSERT_TRUE(game.stepUntil(
        [&] {
            if (game.runner().frame() % 45 == 0) game.tap(spot.x, spot.y);
            return hub->getGameplay()->getOver();
        },
        60 * 120));
    game.stepFrames(scenario::kGameOverEntered);
    pictureTheCard(game, sheet, "share_score_card", SHARE_SCORE);
    EXPECT_GT(sheet.measured(), 5) << "the texts were not found";
}

TEST(ScreenSheetTest, EveryScreenReadsWellAtFourSizes) {
    testing_support::ContactSheet contact(480);
    // 288 x 512 is the smallest window the desktop allows.
    for (auto [w, h] : {std::pair{1080, 1920}, {768, 1024}, {320, 480}, {288, 512}}) {
        // Two launches for each size: the first needs a new player's tutorial, the second a
        // prepared save that has already seen it.
        pictureEveryScreen(contact, w, h);
        pictureTheGift(contact, w, h);
    }
    // The helpers' ASSERTs return from the helpers alone, so the sheet is still written when a
    // screen fails, with the tiles gathered up to then.
    const std::string path = testing_support::screenshotPath("screen_sheet.png");
    ASSERT_TRUE(
        contact.save(path, std::string(POSELING_TEST_CONTENT_DIR) + "/fonts/Odin Rounded - Bold.otf"));
    std::printf("contact sheet: %s\n", path.c_str());
}

}  // namespace

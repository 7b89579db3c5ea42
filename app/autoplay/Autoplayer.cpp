/*
 * Plays the game by itself, once per frame: update() reads which screen is showing and passes
 * control to the method for it. Those methods act by injecting taps at a button's place or
 * mid-screen, and press() keeps the taps apart. Flags such as videoAsked_ and shopTried_ limit
 * each side trip to one per run, and finishRun() clears them when a run is recorded. The number of
 * recorded runs decides which side trips are due, and every action is entered in the report.
 */
#include "app/autoplay/Autoplayer.h"

#include <algorithm>

#include "app/autoplay/SceneReader.h"
#include "engine/base/Log.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PauseLayer.h"
#include "game/screens/TutorialLayer.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/SocialBallUnlockLayer.h"
#include "game/world/Gameplay.h"

namespace autoplay {

namespace {
// Frames a person takes to read a screen before pressing, and between two presses.
constexpr long kSettle = 30;
constexpr long kPressGap = 20;
// The game-over buttons grow in over about three seconds.
constexpr long kGameOverSettle = 200;
// How long a headless game stays in the background before the bot brings it back.
constexpr long kAwayFrames = 45;
// Extra frames, on top of kGameOverSettle, in which the video button may still appear.
constexpr long kVideoWait = 240;
// 2700 frames, counted from the last change of screen.
constexpr long kStuckFrames = 60 * 45;
constexpr long kPauseFrames = 40;
// The coin balance from which the bot opens the shop and looks for something to buy.
constexpr int kCharacterPrice = 200;

engine::Vec2 playPoint() {
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    // Mid-screen: clear of the HUD's corners, the menu's buttons and the banner.
    return {frame.width * 0.5f, frame.height * 0.5f};
}
}  // namespace

Autoplayer::Autoplayer(engine::AppHost& host, AutoplayOptions options)
    : host_(host),
      options_(options),
      planner_(PlanLimits{.minGap = options.minGap, .lateness = options.lateness}) {
    // The lateness draws depend on the seed alone, so the same seed repeats the same sequence of
    // draws. XOR with a constant keeps different seeds different.
    random_.seed(options.seed ^ 0x9e3779b97f4a7c15ull);
}

// Taps all go through here, which keeps lastTap_ and the reported count in step with what was
// injected. Back keys are not counted as taps.
void Autoplayer::tap(long frame, engine::Vec2 pixel) {
    host_.injectTap(pixel);
    lastTap_ = frame;
    report_.countTap();
}

// Returns false without changing anything when there is no place to press or a press came too
// recently, so callers can simply try again on the next frame. A press at frame 100 blocks the
// next one until frame 120, or longer if minGap is larger.
bool Autoplayer::press(long frame, std::optional<engine::Vec2> place) {
    if (!place || frame < nextPress_ || frame - lastTap_ < options_.minGap) return false;
    tap(frame, *place);
    nextPress_ = frame + kPressGap;
    return true;
}

void Autoplayer::visit(long frame, const char* screen) {
    // The soak judges memory from here on: every first-use cache has been filled by now.
    if (report_.visit(screen)) engine::log("autoplay: every screen seen by frame %ld", frame);
}

void Autoplayer::update(long frame) {
    // A value of -1 means the game is not away. While it is away nothing else runs, and the frame
    // that brings it back also ends here, so play goes on with the next one.
    if (backgroundUntil_ >= 0) {
        if (frame >= backgroundUntil_) {
            backgroundUntil_ = -1;
            host_.enterForeground();
        }
        return;
    }
    // A run's tap lands when its lateness is up, whatever the screen does meanwhile.
    if (pendingTapAt_ >= 0 && frame >= pendingTapAt_) {
        // Cleared whether or not the tap is made: one that falls due on another screen is dropped.
        // screen_ still holds the previous frame's screen here, since the current one is read
        // further down.
        pendingTapAt_ = -1;
        if (screen_ == Screen::Playing) {
            tap(frame, playPoint());
            lastLanding_ = frame;
        }
    }

    const Screen now = screens_.current();
    if (now != screen_) {
        // Only the step from menu to play starts a run. Coming back from a pause must keep the
        // coin count and the start frame, or the run's coins and length would be measured from the
        // pause.
        if (now == Screen::Playing && screen_ == Screen::Menu) {
            coinsAtStart_ = Game::getCoins();
            runStart_ = frame;
            lastLanding_ = frame - 1;  // the tap that started the run turned the player
        }
        screen_ = now;
        screenSince_ = frame;
        visit(frame, screenName(now));
    }
    // A screen that holds the bot far longer than any should: the back key, as a person would.
    if (now != Screen::Playing && frame - screenSince_ > kStuckFrames && frame - lastEscape_ > kStuckFrames) {
        // Remembering the frame spaces the back keys at least kStuckFrames apart while the same
        // screen stays up. Playing is exempt, because a run may last longer than that.
        lastEscape_ = frame;
        report_.count("escape");
        host_.injectKeyBack();
        return;
    }
    GameScene* hub = ScreenReader::hub();
    switch (now) {
        case Screen::Starting:
        case Screen::Overlay:
            break;
        case Screen::Exit:
            if (hub && hub->getExitLayer())
                press(frame, ScreenReader::buttonPlace(hub->getExitLayer()->getNoButton()));
            break;
        case Screen::Tutorial:
            if (frame - screenSince_ < kSettle || !hub) break;
            // Tries the close button first. After more than 120 frames on this screen without a
            // press going through, it falls back to the back key, which shares the gap between
            // presses through nextPress_.
            if (!press(frame, ScreenReader::buttonPlace(hub->getTutorialLayer()->getCloseButton())) &&
                frame - screenSince_ > 4 * kSettle && frame >= nextPress_) {
                host_.injectKeyBack();
                nextPress_ = frame + kPressGap;
            }
            break;
        case Screen::Menu:
            menu(frame);
            break;
        case Screen::Playing:
            if (const Gameplay* gameplay = ScreenReader::gameplay()) play(frame, *gameplay);
            break;
        case Screen::Paused:
            // Stays paused for at least 40 frames, so the pause is visible before play resumes.
            if (hub && hub->getPauseLayer() && frame - screenSince_ >= kPauseFrames)
                press(frame, ScreenReader::buttonPlace(hub->getPauseLayer()->getResumeButton()));
            break;
        case Screen::GameOver:
            gameOver(frame);
            break;
        case Screen::Shop:
            shop(frame);
            break;
        case Screen::Gift:
            gift(frame);
            break;
    }
}

void Autoplayer::play(long frame, const Gameplay& gameplay) {
    // gameOver() takes the score through this pointer after the screen has changed, so the play
    // layer must still exist on the first game-over frame.
    runSeen_ = &gameplay;
    // A late tap is already on its way; planning again now could add a second one.
    if (pendingTapAt_ >= 0) return;
    const size_t runs = report_.runs().size();
    // Now and then a player pauses mid-run and comes back.
    if (runs % 3 == 1 && !paused_ && frame - screenSince_ > 100) {
        // Due after 1, 4, 7 and so on recorded runs, and once more than 100 frames have passed on
        // the play screen. paused_ is set only when the press goes through, so a refused press is
        // tried again.
        GameScene* hub = ScreenReader::hub();
        if (hub && press(frame, ScreenReader::buttonPlace(hub->getHud()->getPauseButton()))) {
            paused_ = true;
            report_.count("pause");
            return;
        }
    }
    if (frame - lastLanding_ < options_.minGap || frame - lastTap_ < options_.minGap) return;
    // Past the limit the bot simply stops tapping and leaves the run to end without it. A limit of
    // 0 turns this off.
    if (options_.runLimit > 0 && frame - runStart_ > options_.runLimit) return;
    const Plan plan = planner_.plan(SceneReader::read(gameplay));
    // Only a plan that says to tap now is acted on. Any other is thrown away, and the next frame
    // plans again from a fresh reading.
    if (plan.tapIn != 0) return;
    // With a draw of 2 at frame 500, the tap is left for update() to make at frame 502.
    // lastLanding_ is then set at 502, when the tap is really made. With no lateness allowed, no
    // random number is drawn.
    const int late = options_.lateness > 0 ? random_.randomInt(0, options_.lateness) : 0;
    if (late == 0) {
        tap(frame, playPoint());
        lastLanding_ = frame;
    } else {
        pendingTapAt_ = frame + late;
    }
}

void Autoplayer::finishRun(const Gameplay& gameplay) {
    // Called on every game-over frame; comparing with the layer already counted keeps a run from
    // being recorded twice.
    if (runCounted_ == &gameplay) return;
    runCounted_ = &gameplay;
    // Coins are the growth of the balance since the start: from 150 to 163 counts as 13. A balance
    // that has dropped counts as 0.
    report_.addRun(gameplay.getScore(), std::max(Game::getCoins() - coinsAtStart_, 0));
    // A tap still waiting belongs to the finished run and must not land in the next one.
    pendingTapAt_ = -1;
    videoAsked_ = shared_ = shopTried_ = bought_ = paused_ = wentAway_ = false;
    giftShareTaps_ = 0;
}

void Autoplayer::menu(long frame) {
    if (frame - screenSince_ < kSettle) return;
    GameScene* hub = ScreenReader::hub();
    if (!hub || !hub->getMainMenu()) return;
    MainMenu* menu = hub->getMainMenu();
    const size_t runs = report_.runs().size();
    // giftShareTaps_ leaves 0 once the gift screen has been handled, so the gift is opened at most
    // once between two recorded runs.
    if (GiftButton* button = menu->getGiftButton();
        button && button->getDisplayState() == GiftButton::GBS_READY && giftShareTaps_ == 0) {
        if (press(frame, ScreenReader::buttonPlace(button))) return;
    }
    if (!shopTried_ && Game::getCoins() >= kCharacterPrice) {
        if (press(frame, ScreenReader::buttonPlace(menu->getShopButton()))) {
            // Set only after a successful press, so a refused one is repeated on a later frame.
            // Once set, the bot does not return to the shop before the next run is recorded.
            shopTried_ = true;
            return;
        }
    }
    if (runs % 4 == 2 && !wentAway_) {
        // Set at once, because the run count stays at 2, 6, 10 and so on while the menu is up and
        // would otherwise send the game away again.
        wentAway_ = true;
        report_.count("background");
        visit(frame, "background");
        host_.enterBackground();
        // A window's loop runs no frames while the game is away, so nothing would bring it
        // back: there the bot switches away and back at once.
        if (host_.isHeadless()) {
            // Leaving at frame 1000 means coming back at frame 1045, through the check at the top
            // of update().
            backgroundUntil_ = frame + kAwayFrames;
        } else {
            host_.enterForeground();
        }
        return;
    }
    // With nothing else to do, a tap in the middle of the screen starts the run.
    press(frame, playPoint());
}

void Autoplayer::gameOver(long frame) {
    // Done before the settling wait, so the run is recorded on the first game-over frame and the
    // counts below already include it.
    if (runSeen_) finishRun(*runSeen_);
    if (frame - screenSince_ < kGameOverSettle) return;
    GameScene* hub = ScreenReader::hub();
    GameOver* over = hub ? hub->getGameOver() : nullptr;
    if (!over) return;
    const size_t runs = report_.runs().size();
    // The video comes in a little after the game over; a player waits for it a while.
    if (runs % 3 == 1 && !videoAsked_) {
        if (press(frame, ScreenReader::buttonPlace(over->getVideoButton()))) {
            videoAsked_ = true;
            report_.count("video");
            return;
        }
        // The button gets from frame 200 up to frame 440 of this screen to become pressable.
        // Returning here holds back the share and restart presses; after that the video is given
        // up for this run.
        if (frame - screenSince_ < kGameOverSettle + kVideoWait) return;
        videoAsked_ = true;
    }
    if (runs % 4 == 2 && !shared_) {
        // Unlike the video, sharing gets a single try: it is marked as done even if the press is
        // refused, and the bot goes on to restart.
        shared_ = true;
        if (press(frame, ScreenReader::buttonPlace(over->getShareButton()))) {
            report_.count("share");
            visit(frame, "share");
            return;
        }
    }
    press(frame, ScreenReader::buttonPlace(over->getRestartButton()));
}

void Autoplayer::shop(long frame) {
    if (frame - screenSince_ < kSettle) return;
    GameScene* hub = ScreenReader::hub();
    ShopLayer* shop = hub ? hub->getShopLayer() : nullptr;
    if (!shop) return;
    // While the popup exists, only its close button is pressed; cells and the back button wait.
    if (SocialBallUnlockLayer* popup = shop->getSocialPopup()) {
        press(frame, ScreenReader::buttonPlace(popup->getCloseButton()));
        return;
    }
    if (!bought_ && Game::getCoins() >= kCharacterPrice) {
        // The purchase is counted when the tap on the cell is made, not when the coins are seen to
        // drop. bought_ then lets the bot leave, even if it could afford another.
        if (auto cell = ScreenReader::buyableShopCell(); cell && press(frame, cell)) {
            bought_ = true;
            report_.count("purchase");
        }
        return;
    }
    press(frame, ScreenReader::buttonPlace(shop->getBackButton()));
}

void Autoplayer::gift(long frame) {
    if (frame - screenSince_ < kSettle) return;
    GameScene* hub = ScreenReader::hub();
    GiftLayer* gift = hub ? hub->getGiftLayer() : nullptr;
    if (!gift) return;
    // Counts the gift on the first settled frame only, and tells menu() not to open the gift
    // again.
    if (giftShareTaps_ == 0) {
        giftShareTaps_ = 1;
        report_.count("gift");
    }
    // The buttons are tried in order of priority. One that has no place makes press() return
    // false, and the next gets its turn; closing comes last, when nothing else could be pressed.
    if (press(frame, ScreenReader::buttonPlace(gift->getGetRichButton()))) return;
    if (press(frame, ScreenReader::buttonPlace(gift->getForwardButton()))) return;
    // Moves from 1 to 2 only when the press goes through, so the gift is shared at most once per
    // run.
    if (giftShareTaps_ == 1 && press(frame, ScreenReader::buttonPlace(gift->getShareButton()))) {
        giftShareTaps_ = 2;
        report_.count("share");
        visit(frame, "share");
        return;
    }
    press(frame, ScreenReader::buttonPlace(gift->getCloseButton()));
}

}  // namespace autoplay

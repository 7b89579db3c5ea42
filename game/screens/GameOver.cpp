/*
 * Builds the end-of-run buttons at full size and later makes them spring up one after another.
 * init places the buttons and, if something is still locked, the unlock bar; animateOnEnter saves
 * each button's scale, sets it to zero and grows the visible ones back. Visibility therefore has
 * to be settled between the two calls. A second animateOnEnter before the buttons have grown would
 * save zero as their scale.
 */
#include "game/screens/GameOver.h"

#include "app/SoundDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/PoselingUnlockBar.h"
#include "sp/SPButton.h"
#include "sp/SPLayout.h"

namespace {
constexpr float kElasticPeriod = 1.f;
constexpr float kDelayAfterUnlock = 2.f;
constexpr float kDelayAfterBar = 0.85f;
constexpr float kDelayWithoutBar = 0.5f;
constexpr float kStepAfterVideo = 0.325f;
constexpr float kStepAfterOther = 0.05f;
}  // namespace

engine::RefPtr<GameOver> GameOver::create() {
    return engine::makeInitialized<GameOver>();
}

// The width is a fraction of the portrait frame, not of the screen, while x and y are layer
// coordinates. In a frame 1080 wide, 0.35 makes the video button 378 wide.
SPButton* GameOver::addButton(const char* image, float widthOfContainer, float x, float y) {
    auto button = SPButton::createWithImage(image);
    if (!button) return nullptr;
    const float cw = getContainer()->getContentSize().width;
    button->setScale(fitScale(widthOfContainer * cw, button->getContentSize().width));
    button->setPosition(x, y);
    addChild(button);
    return button;
}

bool GameOver::init() {
    if (!GameLayer::init()) return false;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const float cw = getContainer()->getContentSize().width;

    restartButton_ = addButton("buttons/restart.png", 0.2f, 0.5f * w, 0.2f * h);
    videoButton_ = addButton("buttons/video+35_full.png", 0.35f, 0.5f * w, 0.35f * h);
    facebookButton_ = addButton("buttons/facebook.png", 0.15f, 0.5f * w - 0.25f * cw, 0.2f * h);
    // Only one of the two social buttons is ever visible, so they share a spot.
    twitterButton_ = addButton("buttons/twitter.png", 0.15f, 0.5f * w - 0.25f * cw, 0.2f * h);
    shareButton_ = addButton("buttons/share.png", 0.15f, 0.5f * w + 0.25f * cw, 0.2f * h);
    if (!restartButton_ || !videoButton_ || !facebookButton_ || !twitterButton_ || !shareButton_)
        return false;

    // One restart per game over.
    restartButton_->setUnactiveAfterTouch(true);
    facebookButton_->getContentSprite()->setColor({255, 0, 0});
    twitterButton_->getContentSprite()->setColor({0, 0, 255});
    shareButton_->setClickSoundPath(
        SoundDirector::fullSoundPath(SoundDirector::gSoundName(SND_SHARE_SHUTTER)));

    GAME_OBJECT_TYPE next{};
    if (CheckPoints::next_unlockable(next)) {
        auto bar = PoselingUnlockBar::createWithSize({0.75f * cw, 0.05f * h});
        // A bar that cannot be made does not fail init: unlockBar_ stays null and animateOnEnter
        // uses the delay without a bar.
        if (bar) {
            bar->setPosition(0.51f * w, 0.65f * h);
            addChild(bar);
            bar->setUnlockableItem(next);
            unlockBar_ = bar;
        }
    }
    return true;
}

void GameOver::animateOnEnter(bool unlockReached) {
    float d = kDelayWithoutBar;
    if (unlockBar_) {
        unlockBar_->setScaleY(0.f);
        unlockBar_->runAction(engine::Sequence::create({
            engine::DelayTime::create(0.5f),
            engine::EaseElasticOut::create(engine::ScaleTo::create(0.75f, 1.f), kElasticPeriod),
        }));
        // The bar springs from 0.5 s to 1.25 s. After an unlock the buttons wait until 2 s, past
        // its end; otherwise they start at 0.85 s, while it is still moving.
        d = unlockReached ? kDelayAfterUnlock : kDelayAfterBar;
    }
    firstButtonDelay_ = d;

    for (SPButton* button : {videoButton_, facebookButton_, twitterButton_, restartButton_, shareButton_}) {
        button->setLocalZOrder(1);
        const float s = button->getScale();
        button->setScale(0.f);
        // A hidden button stays at scale zero and adds no delay, so making it visible later is not
        // enough to show it.
        if (!button->isVisible()) continue;
        button->runAction(engine::Sequence::create({
            engine::DelayTime::create(d),
            engine::Spawn::create({
                engine::EaseElasticOut::create(engine::ScaleTo::create(0.35f, s), kElasticPeriod),
                engine::FadeTo::create(0.25f, 0),
            }),
        }));
        // Without a bar and with Twitter hidden, the starts are video 0.5 s, Facebook 0.825,
        // restart 0.875 and share 0.925.
        d += button == videoButton_ ? kStepAfterVideo : kStepAfterOther;
    }

    const int coins = Game::getCoins();
    videoBounces_ = coins >= kBounceFromCoins && coins < kBounceBelowCoins;
    if (videoBounces_) {
        const float w = getContentSize().width;
        const float h = getContentSize().height;
        const engine::Vec2 place(0.5f * w, 0.35f * h);
        videoButton_->setPosition(place);
        // Both jumps end where they start, so the button rises and dips in a 1.4 s cycle without
        // drifting. Only the position changes, so this can run beside the growing scale.
        videoButton_->runAction(engine::RepeatForever::create(engine::Sequence::create({
            engine::JumpTo::create(0.7f, place, 0.01f * h, 1),
            engine::JumpTo::create(0.7f, place, -0.01f * h, 1),
        })));
    }
}

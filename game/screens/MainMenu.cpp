/*
 * Lays out the menu and drives its animations: the endless bob of the hint, the shop button's
 * pulse and the fade at the start of a run. init has to succeed before anything else is called,
 * because the other methods use the stored button pointers without a check. The pulse is tracked
 * by its action tag instead of a flag, and shopScale_ ties starting and stopping it to one resting
 * scale.
 */
#include "game/screens/MainMenu.h"

#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/shop/ShopManager.h"
#include "sp/SPButton.h"
#include "sp/SPLayout.h"

namespace {
constexpr float kFadeSeconds = 0.3f;

// Fits the button by width only, so the height follows the image. A failed creation is passed on
// as null, and init tests for it.
engine::RefPtr<SPButton> scaledButton(const char* image, float width) {
    auto button = SPButton::createWithImage(image);
    if (button) button->setScale(fitScale(width, button->getContentSize().width));
    return button;
}
}  // namespace

engine::RefPtr<MainMenu> MainMenu::create() {
    return engine::makeInitialized<MainMenu>();
}

bool MainMenu::init() {
    if (!GameLayer::init()) return false;
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const float cw = getContainer()->getContentSize().width;

    auto leaderboards = scaledButton("buttons/leaderboards.png", 0.15f * cw);
    auto gift = GiftButton::create({0.15f * cw, 0.15f * cw * 1.065f});
    auto shop = scaledButton("buttons/customize.png", 0.15f * cw);
    auto help = scaledButton("buttons/question_button.png", 0.08f * cw);
    auto hint = engine::Sprite::create("universal/tap.png");
    if (!leaderboards || !gift || !shop || !help || !hint) return false;

    leaderboards->setPosition(0.5f * w - 0.25f * cw, 0.15f * h);
    gift->setPosition(0.5f * w, 0.15f * h);
    shop->setPosition(0.5f * w + 0.25f * cw, 0.15f * h);
    // Recorded before any pulse can run. Read in the middle of a pulse, the scale would be an
    // in-between value, and each restart could make the button larger.
    shopScale_ = shop->getScale();
    help->setPosition(0.05f * w + 0.5f * help->getContentSize().width, 0.955f * h);
    // Help is about half as wide as the other buttons, so it gets a larger touch area.
    help->setTouchAreaScale(2.f);

    hint->setScale(fitScale(0.35f * cw, hint->getContentSize().width));
    const engine::Vec2 place(0.5f * w, 0.5f * h);
    hint->setPosition(place);
    const float bob = 0.2f * hint->getBoundingBox().size.height;
    // One jump up and one down, a second each. Both land on the same place, so the endless loop
    // does not drift.
    hint->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::JumpTo::create(1.f, place, bob, 1),
        engine::JumpTo::create(1.f, place, -bob, 1),
    })));

    for (engine::Node* node :
         {static_cast<engine::Node*>(leaderboards.get()), static_cast<engine::Node*>(gift.get()),
          static_cast<engine::Node*>(shop.get()), static_cast<engine::Node*>(help.get()),
          static_cast<engine::Node*>(hint.get())})
        addChild(node);
    leaderboardsButton_ = leaderboards;
    giftButton_ = gift;
    shopButton_ = shop;
    helpButton_ = help;
    tapHint_ = hint;
    return true;
}

bool MainMenu::isShopPulsing() const {
    return shopButton_->getActionByTag(kShopPulseTag) != nullptr;
}

void MainMenu::animate_shop_button() {
    // The pulse needs a character still locked, no gift waiting, at least 200 coins and no pulse
    // already running; 199 coins end it here.
    if (ShopManager::getInstance()->get_items_locked(GOTC_CAMERA_CHARACTERS, -1).empty()) return;
    // A ready gift has priority; its button has its own animation.
    if (Gift::is_gift_ready()) return;
    if (Game::getCoins() < kCharacterPrice) return;
    if (isShopPulsing()) return;

    const float s = shopScale_;
    // A cycle is two beats of 0.35 s and a rest of 0.45 s, 1.15 s in all. Each beat goes to 1.2
    // times the resting scale and ends back on it.
    auto pulse = engine::RepeatForever::create(engine::Sequence::create({
        engine::Repeat::create(engine::Sequence::create({
                                   engine::ScaleTo::create(0.15f, 1.2f * s),
                                   engine::ScaleTo::create(0.2f, s),
                               }),
                               2),
        engine::DelayTime::create(0.45f),
    }));
    // isShopPulsing and animate_stop_shop_button find the action by this tag, so it has to be set
    // before the action runs.
    pulse->setTag(kShopPulseTag);
    shopButton_->runAction(pulse);
}

void MainMenu::animate_stop_shop_button() {
    if (!isShopPulsing()) return;
    shopButton_->stopActionByTag(kShopPulseTag);
    // A pulse stopped midway leaves the button at some size between 1 and 1.2 times its resting
    // scale, so the scale is put back.
    shopButton_->setScale(shopScale_);
}

void MainMenu::animateGameStart() {
    for (SPButton* button :
         {leaderboardsButton_, static_cast<SPButton*>(giftButton_), shopButton_, helpButton_}) {
        engine::Sprite* content = button->getContentSprite();
        // Clears whatever the content is running first, so that no earlier action works against
        // the fade.
        content->stopAllActions();
        content->runAction(engine::FadeTo::create(kFadeSeconds, 0));
        button->setActive(false);
    }
    giftButton_->fade_out(kFadeSeconds);
    // The bob repeats forever and would go on during the fade; stopping it lets the hint fade
    // where it is.
    tapHint_->stopAllActions();
    tapHint_->runAction(engine::FadeTo::create(kFadeSeconds, 0));
}

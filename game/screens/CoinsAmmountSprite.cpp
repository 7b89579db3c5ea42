/*
 * Shows an amount as text and lays out the icon, the sign and the number around it. setCoins() is
 * the centre: it stores the amount, writes the text, measures the parts, resizes the counter and
 * places the parts from right to left. The parts are created when first asked for, so the styling
 * and fading calls may come before the first amount. Since a new amount changes the width, a limit
 * set with shrinkToWidth() has to be applied again afterwards.
 */
#include "game/screens/CoinsAmmountSprite.h"
#include "sp/SPLayout.h"

#include <algorithm>

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "sp/SPFont.h"

namespace {

constexpr int kPartsZOrder = 2;
// Below the parts, so the flash glows from behind the icon.
constexpr int kFlashZOrder = 1;

}  // namespace

engine::RefPtr<CoinsAmmountSprite> CoinsAmmountSprite::createWithHeight(float h) {
    auto counter = engine::make<CoinsAmmountSprite>();
    return counter->initWithHeight(h) ? counter : nullptr;
}

CoinsAmmountSprite::CoinsAmmountSprite() = default;
CoinsAmmountSprite::~CoinsAmmountSprite() = default;

bool CoinsAmmountSprite::initWithHeight(float h) {
    if (!initWithSize(engine::Size(h, h))) return false;
    setOpacity(0);
    getContentSprite()->setOpacity(0);
    return true;
}

engine::Label* CoinsAmmountSprite::getCoinsLabel() {
    if (!coinsLabel_) {
        auto label = engine::Label::createWithTTF("0", kLabelFont, 0.9f * getContentSize().height);
        // Anchored at the middle of its right edge, so setCoins() can pin it to the counter's
        // right side and longer numbers grow leftwards.
        label->setAnchorPoint({1.f, 0.5f});
        label->setColor(engine::Color3B::black());
        getContentSprite()->addChild(label, kPartsZOrder);
        coinsLabel_ = label;
    }
    return coinsLabel_;
}

engine::Sprite* CoinsAmmountSprite::getXSprite() {
    if (!xSprite_) {
        auto sign = engine::Sprite::create("coins/x_sign.png");
        sign->setScale(fitScale(0.4f * getContentSize().height, sign->getContentSize().height));
        sign->setAnchorPoint({0.5f, 0.5f});
        sign->setColor({232, 78, 80});
        getContentSprite()->addChild(sign, kPartsZOrder);
        xSprite_ = sign;
    }
    return xSprite_;
}

engine::Sprite* CoinsAmmountSprite::getCoinSprite() {
    if (!coinSprite_) {
        auto coin = engine::Sprite::create("coins/coin.png");
        coin->setScale(fitScale(getCoinHeight(), coin->getContentSize().height));
        coin->setAnchorPoint({0.5f, 0.515f});
        getContentSprite()->addChild(coin, kPartsZOrder);
        coinSprite_ = coin;
    }
    return coinSprite_;
}

// The 0.65 h size lasts as long as setCoins() is called without `animate`, because the pulse ends
// at getCoinHeight().
void CoinsAmmountSprite::useViewersIcon() {
    engine::Sprite* icon = getCoinSprite();
    icon->setTexture("gift/viewers_icon.png");
    icon->setAnchorPoint({0.4f, 0.5f});
    icon->setScale(fitScale(0.65f * getContentSize().height, icon->getContentSize().height));
}

// Works from the content width, not the scaled one, so repeated calls don't compound. A width of
// 300 with a limit of 200 gives 2/3; a later width of 150 brings the scale back to 1.
void CoinsAmmountSprite::shrinkToWidth(float maxWidth) {
    const float width = getContentSize().width;
    setScale(width > maxWidth && width > 0.f ? maxWidth / width : 1.f);
}

float CoinsAmmountSprite::getCoinHeight() const {
    return 1.35f * getContentSize().height;
}

std::string CoinsAmmountSprite::formatAmount(std::int64_t coins, bool separators) {
    const std::string digits = std::to_string(coins);
    if (!separators) return digits;
    // Groups are counted from the right, so the leftmost group may be short.
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t fromRight = digits.size() - i;
        // For 1234567 a comma goes in where six and three digits remain, giving 1,234,567. The
        // check for a minus sign keeps -123 from becoming -,123.
        if (i > 0 && fromRight % 3 == 0 && digits[i - 1] != '-') text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

void CoinsAmmountSprite::setCoins(std::int64_t coins, bool animate, bool separators) {
    coins = std::max<std::int64_t>(coins, 0);
    std::string text = formatAmount(coins, separators);
    setCoinsAmmount(coins);
    setCoinsString(text);

    engine::Label* label = getCoinsLabel();
    engine::Sprite* sign = getXSprite();
    engine::Sprite* coin = getCoinSprite();
    // The text has to be set before the widths are read, or the layout would fit the previous
    // number.
    label->setString(text);

    const float h = getContentSize().height;
    const float labelWidth = label->getBoundingBox().size.width;
    const float signWidth = sign->getBoundingBox().size.width;
    const float coinHeight = getCoinHeight();
    // The button's own layout: texture rectangles of the button and its content sprite, the
    // content sprite centred.
    setContentSize(engine::Size(labelWidth + coinHeight + 1.5f * signWidth, h));

    // With h = 40, a number 100 wide and a sign 16 wide, the counter is 100 + 54 + 24 = 178 wide.
    // The number starts at 78, the sign is centred at 66 and the icon at 27, so it spans 0 to 54.
    // The sign's room is counted even when it is hidden; the icon then moves right, to 48.3.
    const float labelX = getContentSize().width;
    label->setPosition(labelX, h / 2.f);
    const float numberLeft = labelX - labelWidth;
    sign->setPosition(numberLeft - 0.75f * signWidth, h / 2.f);
    sign->setVisible(getShowX());
    if (getShowX()) {
        coin->setPosition(numberLeft - 1.5f * signWidth - 0.5f * coinHeight, h / 2.f);
    } else {
        coin->setPosition(numberLeft - 0.55f * coinHeight, h / 2.f);
    }

    if (animate) animateCoinsCollect();
}

void CoinsAmmountSprite::animateCoinsCollect() {
    engine::Sprite* coin = getCoinSprite();
    const float h = getContentSize().height;

    // Each pulse gets its own flash, which removes itself at the end, so quick repeats don't
    // disturb one another's.
    auto flash = engine::Sprite::create("coins/coin_blur.png");
    flash->setPosition(coin->getPosition());
    flash->setScale(0.f);
    flash->setOpacity(0);
    getContentSprite()->addChild(flash, kFlashZOrder);
    // Measured before the icon is shrunk below: at rest it is 1.35 h tall, which makes the flash
    // 3.375 h.
    const float flashScale =
        fitScale(2.5f * coin->getBoundingBox().size.height, flash->getContentSize().height);
    flash->runAction(engine::Sequence::create({
        engine::Spawn::create(
            {engine::FadeTo::create(0.05f, 255), engine::ScaleTo::create(0.05f, flashScale)}),
        engine::Spawn::create({engine::FadeTo::create(0.15f, 0), engine::ScaleTo::create(0.15f, 0.f)}),
        engine::RemoveSelf::create(),
    }));

    const float coinUnscaled = coin->getContentSize().height;
    // A bounce still running is dropped and the icon restarts from a fixed height, so rapid
    // landings can't add up. For h = 40 it goes from 40 to 48 and settles at 54.
    coin->stopAllActions();
    coin->setScale(fitScale(h, coinUnscaled));
    coin->runAction(engine::Sequence::create({
        engine::ScaleTo::create(0.05f, fitScale(1.2f * h, coinUnscaled)),
        engine::ScaleTo::create(0.15f, fitScale(getCoinHeight(), coinUnscaled)),
    }));
}

// The starting opacity is left alone, so the caller makes the parts transparent first if the fade
// is to be seen. The "x" sign takes no part. A pulse during the fade stops the icon's share of it,
// as it stops all the icon's actions.
void CoinsAmmountSprite::fade_in(float duration, float delay) {
    for (engine::Node* part :
         {static_cast<engine::Node*>(getCoinsLabel()), static_cast<engine::Node*>(getCoinSprite())}) {
        part->runAction(engine::Sequence::create({
            engine::DelayTime::create(delay),
            engine::FadeTo::create(duration, 255),
        }));
    }
}

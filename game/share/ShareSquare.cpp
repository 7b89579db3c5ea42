/*
 * Composes the picture of a share as a tree of sprites and labels. createWithSize leads through
 * initWithSize to prepare, which lays down the background and the character; the caller then adds
 * either the labels or the coins-tube pop-up. Positions and sizes are fractions of the card's or
 * the pop-up's size, so the same layout serves any card size. The labels are made on demand, while
 * prepareForCoinsTube builds its part at each call.
 */
#include "game/share/ShareSquare.h"

#include <string>

#include "engine/scene/Label.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "sp/SPFont.h"
#include "sp/SPLayout.h"

namespace {

// Labels lie over the character and the character over the background; kPopupZOrder, at 10, puts
// the pop-up above them all.
constexpr int kBackgroundZOrder = 0;
constexpr int kCharacterZOrder = 1;
constexpr int kLabelZOrder = 2;
constexpr const char* kBackgroundImage = "share/share_background_0.png";
constexpr const char* kFloorImage = "gameplay/pattern.png";
constexpr const char* kPopupImage = "gift/popup.png";
constexpr const char* kTitleImage = "gift/can_you.png";

}  // namespace

engine::RefPtr<ShareSquare> ShareSquare::createWithSize(const engine::Size& size) {
    // A card that fails to initialise is dropped here and the caller gets null.
    auto card = engine::make<ShareSquare>();
    return card->initWithSize(size) ? card : nullptr;
}

// Keep this list in step with the images that prepare and prepareForCoinsTube open. The
// character's path depends on the current selection, so a list fetched before the selection
// changes names the wrong image.
std::vector<std::string> ShareSquare::images() {
    const GAME_OBJECT_TYPE selected = ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS);
    return {kBackgroundImage, Shop::getItemImgPath(selected, GOF_B), kFloorImage, kPopupImage, kTitleImage};
}

ShareSquare::ShareSquare() = default;
ShareSquare::~ShareSquare() = default;

bool ShareSquare::initWithSize(const engine::Size& size) {
    if (!init() || size.width <= 0.f || size.height <= 0.f) return false;
    // Has to come before prepare, which takes the card's size from getContentSize.
    setTextureRect({0.f, 0.f, size.width, size.height});
    // The card's own rectangle would paint the picture's free corners white.
    setOpacity(0);
    prepare();
    return true;
}

void ShareSquare::prepare() {
    const engine::Size size = getContentSize();

    auto background = engine::Sprite::create(kBackgroundImage);
    background->setScale(fitScale(size.width, background->getContentSize().width));
    background->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(background, kBackgroundZOrder);
    background_ = background;

    const GAME_OBJECT_TYPE selected = ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS);
    auto character = engine::Sprite::create(Shop::getItemImgPath(selected, GOF_B));
    // Fitted by height, so characters of different widths all stand 30% of the card high.
    character->setScale(fitScale(0.3f * size.height, character->getContentSize().height));
    character->setRotation(180.f);
    character->setPosition(0.5f * size.width, 0.35f * size.height);
    addChild(character, kCharacterZOrder);
    character_ = character;
}

engine::Label* ShareSquare::getHashtagLabel() {
    // The text is read once, on the first call; later calls return the same label.
    if (!hashtagLabel_) {
        const engine::Size size = getContentSize();
        auto label =
            engine::Label::createMeasuredWithTTF(Game::getShareHashTag(), kLabelFont, 0.075f * size.height,
                                                 engine::Size::zero(), engine::TextHAlignment::Center);
        label->setColor(engine::Color3B::black());
        label->setPosition(0.5f * size.width, 1.15f * label->getContentSize().height);
        addChild(label, kLabelZOrder);
        hashtagLabel_ = label;
    }
    return hashtagLabel_;
}

engine::Label* ShareSquare::getscoreLabel() {
    // The score is fixed at the first call, so a score that changes afterwards does not reach an
    // existing label.
    if (!scoreLabel_) {
        const engine::Size size = getContentSize();
        auto label = engine::Label::createMeasuredWithTTF(
            std::to_string(Game::getScore(DISCIPLINE_MAIN)), kLabelFont, 0.3f * size.height,
            engine::Size::zero(), engine::TextHAlignment::Center);
        label->setAnchorPoint({0.5f, 0.5f});
        label->setPosition(0.5f * size.width, 0.675f * size.height);
        label->setColor({239, 109, 64});
        // A long best (five digits and more at this size) would run off the card's sides.
        const float width = label->getContentSize().width;
        // Only ever shrinks. On a card 1000 wide, a label measuring 1200 gets scale 0.75 and is
        // drawn 900 wide.
        if (width > 0.9f * size.width) label->setScale(0.9f * size.width / width);
        addChild(label, kLabelZOrder);
        scoreLabel_ = label;
    }
    return scoreLabel_;
}

// Meant to be called once per card: unlike the label getters it does not look for an earlier
// result, and each call adds another floor and pop-up.
void ShareSquare::prepareForCoinsTube(std::int64_t views) {
    const engine::Size size = getContentSize();

    auto floor = engine::Sprite::create(kFloorImage);
    floor->setScale(fitScale(size.width, floor->getContentSize().width));
    floor->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(floor, kBackgroundZOrder);

    auto popup = engine::Sprite::create(kPopupImage);
    popup->setOpacity(255);
    popup->setScale(fitScale(0.95f * size.width, popup->getContentSize().width));
    popup->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(popup, kPopupZOrder);
    popup_ = popup;
    // Taken without the pop-up's scale, because the title, counter and hashtag are its children
    // and are laid out in its own coordinates. The scale set above then applies to them as well.
    const float w = popup->getContentSize().width;
    const float h = popup->getContentSize().height;

    auto title = engine::Sprite::create(kTitleImage);
    title->setScale(fitScale(0.125f * h, title->getContentSize().height));
    title->setPosition(0.5f * w, 0.89f * h);
    popup->addChild(title);

    auto counter = CoinsAmmountSprite::createWithHeight(0.1f * h);
    // The counter is optional: without one the pop-up is still built and getViewsCounter returns
    // null.
    if (counter) {
        // The icon and the number are set before the shrinking, as both are part of the width to
        // be fitted.
        counter->useViewersIcon();
        counter->setCoins(views, false, true);
        // Counts past a billion would run off the pop-up.
        counter->shrinkToWidth(0.8f * w);
        counter->setPosition(0.45f * w, 0.145f * h);
        popup->addChild(counter);
        viewsCounter_ = counter;
    }

    auto hashtag = engine::Label::createMeasuredWithTTF(Game::getShareHashTag(), kLabelFont, 0.065f * h);
    hashtag->setPosition(0.5f * w, 0.06f * h);
    hashtag->setColor({138, 138, 138});
    popup->addChild(hashtag);
}

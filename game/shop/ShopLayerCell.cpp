/*
 * Draws one grid cell from an item and two flags, selected and owned. The setters store state and
 * setItem creates the parts, but scaling, placing and showing them is left to updateContent, which
 * has to run after any change. The part pointers are bare, with the cell's child list owning the
 * sprites.
 */
#include "game/shop/ShopLayerCell.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "sp/SPLayout.h"

namespace {
constexpr int kBottleZ = 0;
constexpr int kIconZ = 1;
constexpr int kPriceZ = 2;
constexpr int kBadgeZ = 100;
constexpr engine::Color3B kPriceColour{253, 252, 56};
}  // namespace

engine::RefPtr<ShopLayerCell> ShopLayerCell::create() {
    return engine::makeInitialized<ShopLayerCell>();
}

bool ShopLayerCell::init() {
    if (!SPCollectionViewCell::init()) return false;
    // -1 marks a cell that has no place in the grid yet.
    setItemIndex(-1);
    setSectionIndex(-1);
    setRowIndex(-1);
    return true;
}

// Parts are created once and then reused, so giving a recycled cell another item swaps the texture
// instead of stacking sprites.
void ShopLayerCell::setItem(ShopItem* item) {
    item_ = item;
    const engine::Size size = getContentSize();
    if (!bottle_) {
        auto bottle = engine::Sprite::create(kBottleImage);
        addChild(bottle, kBottleZ);
        bottle_ = bottle;
    }
    const std::string path = item ? item->getImgPath() : std::string();
    if (!icon_) {
        auto icon = engine::Sprite::create(path);
        addChild(icon, kIconZ);
        icon_ = icon;
    }
    icon_->setTexture(path);
    if (!price_) {
        // The tag's height is fixed at creation: a cell 200 high gets a tag of 35. If creation
        // fails, price_ stays null and the next setItem tries again.
        auto price = CoinsAmmountSprite::createWithHeight(0.175f * size.height);
        if (price) {
            price->getCoinsLabel()->setColor(kPriceColour);
            price->getXSprite()->setColor(kPriceColour);
            price->setShowX(true);
            price->setCoins(kPrice, false, false);
            price->setActive(false);
            addChild(price, kPriceZ);
            price_ = price;
        }
    }
}

// The caller sets the texture for its network; size and position come with the next updateContent.
engine::Sprite* ShopLayerCell::getSocialCircle() {
    if (!socialBadge_) {
        auto badge = engine::Sprite::create(kFacebookBadgeImage);
        addChild(badge, kBadgeZ);
        socialBadge_ = badge;
    }
    return socialBadge_;
}

void ShopLayerCell::refresh_bg() {
    if (!bottle_) return;
    const char* image = selected_ ? kSelectedBottleImage : owned_ ? kBottleImage : kLockedBottleImage;
    // The texture goes first because the scale is worked out from the new image's height. In a
    // cell 200 high the bottle is fitted to 170.
    bottle_->setTexture(image);
    const engine::Size size = getContentSize();
    bottle_->setScale(fitScale(0.85f * size.height, bottle_->getContentSize().height));
    bottle_->setPosition(0.5f * size.width, 0.5f * size.height);
}

void ShopLayerCell::updateContent() {
    SPCollectionViewCell::updateContent();
    setOpacity(100);
    // Must run before the badge is scaled below, which reads the bottle's final width.
    refresh_bg();
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(0.5f * size.width, 0.5f * size.height);
    if (icon_) {
        icon_->setVisible(owned_);
        icon_->setScale(fitScale(0.5f * size.width, icon_->getContentSize().width));
        icon_->setPosition(centre);
    }
    if (price_) {
        // The opposite of the icon's visibility, so the character and its price never show
        // together.
        price_->setVisible(!owned_);
        price_->setPosition(centre);
    }
    if (socialBadge_ && bottle_) {
        socialBadge_->setScale(
            fitScale(bottle_->getBoundingBox().size.width, socialBadge_->getContentSize().width));
        socialBadge_->setPosition(centre);
    }
}

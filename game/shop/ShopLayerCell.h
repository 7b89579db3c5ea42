#pragma once
// One bottle of the shop grid: the character standing in it when owned, its price when not,
// and the Facebook or Twitter badge over a social-follow character not yet followed. The
// bottle's image tells the state (selected wins over owned). Parts are made on first need.

#include "engine/base/Ref.h"
#include "game/shop/ShopItem.h"
#include "sp/SPCollectionViewCell.h"

namespace engine {
class Sprite;
}
class CoinsAmmountSprite;

class ShopLayerCell : public SPCollectionViewCell {
  public:
    static constexpr int kPrice = 200;
    static constexpr const char* kBottleImage = "shop/not_selected_bottle.png";
    static constexpr const char* kLockedBottleImage = "shop/locked_bottle.png";
    static constexpr const char* kSelectedBottleImage = "shop/selected_bottle.png";
    static constexpr const char* kFacebookBadgeImage = "social_ball_unlock/Facebook_button.png";
    static constexpr const char* kTwitterBadgeImage = "social_ball_unlock/twitter_button.png";

    // An empty cell: indices -1, counts 0, flags false.
    static engine::RefPtr<ShopLayerCell> create();
    bool init() override;

    void updateContent() override;

    // Keeps the item and makes the bottle, the icon and the price tag when missing.
    void setItem(ShopItem* item);
    ShopItem* getItem() const { return item_.get(); }
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void setIsPurchased(bool owned) { owned_ = owned; }
    bool isPurchased() const { return owned_; }
    // The badge, made on first use (the Facebook image, z-order 100).
    engine::Sprite* getSocialCircle();
    // The badge if it exists, else none.
    engine::Sprite* findSocialCircle() const { return socialBadge_; }
    void refresh_bg();

    engine::Sprite* getIcon() const { return icon_; }
    engine::Sprite* getBottle() const { return bottle_; }
    CoinsAmmountSprite* getPrice() const { return price_; }

  private:
    engine::Sprite* icon_ = nullptr;
    engine::RefPtr<ShopItem> item_;
    engine::Sprite* bottle_ = nullptr;
    CoinsAmmountSprite* price_ = nullptr;
    engine::Sprite* socialBadge_ = nullptr;
    bool selected_ = false;
    bool owned_ = false;
};

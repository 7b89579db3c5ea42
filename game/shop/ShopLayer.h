#pragma once
// The shop ("STORE"): the twenty camera characters in a scrolling grid of bottles. A tap on
// an owned character selects it, on a locked one buys it for 200 coins when the player has
// them, on the selected one closes the shop; a social-follow character not yet followed opens
// the social unlock pop-up instead. The shop claims every touch while it is open. The hub
// sets the back handler, which closes it (the back button and a tap on the selected one).

#include <functional>

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"
#include "game/shop/SocialBallUnlockState.h"
#include "game/world/GameObjectType.h"
#include "sp/SPCollectionViewDelegate.h"

class SPCollectionView;
class ShopLayerCell;
class SocialBallUnlockLayer;

class ShopLayer : public GameLayer, public SPCollectionViewDelegate {
  public:
    static constexpr int kPrice = 200;
    static constexpr int kPopupZ = 10;
    static constexpr float kBadgeHideDelay = 0.25f;
    static constexpr const char* kBadgeHideKey = "ShopLayer.hideBadge";

    static engine::RefPtr<ShopLayer> create();
    ~ShopLayer() override;
    bool init() override;

    void reloadData();
    // The back button's handler, also run by a tap on the selected character.
    void setBackHandler(std::function<void()> handler);

    void openUnlockSocialBall(social_ballunlock_state state);
    void didSelectSocialPageOpen(social_ballunlock_state state);
    void didSelectSocialLayerClose();

    SPCollectionView* getCollectionView() const { return collectionView_; }
    // The open pop-up, or none.
    SocialBallUnlockLayer* getSocialPopup() const { return socialPopup_; }
    // The cell showing `type`, or none.
    ShopLayerCell* findCell(GAME_OBJECT_TYPE type) const;

    int getNumberOfSections(SPCollectionView* view) override;
    int getNumberOfItems(SPCollectionView* view, int section) override;
    engine::Size getCellSize(SPCollectionView* view) override;
    SPCollectionViewCell* getCellItem(SPCollectionView* view, int section, int item) override;
    void didSelectCell(SPCollectionView* view, SPCollectionViewCell* cell) override;
    float getSeperatorBefore(SPCollectionView* view, int section) override;
    float getSeperatorAfter(SPCollectionView* view, int section) override;

  private:
    void closeShop();
    void deselectAll();
    void hideBadgeLater(GAME_OBJECT_TYPE type);

    SPCollectionView* collectionView_ = nullptr;
    SocialBallUnlockLayer* socialPopup_ = nullptr;
    std::function<void()> backHandler_;
};

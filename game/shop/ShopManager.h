#pragma once
// The shop state for the whole game: owned items (the shop data file), the selected camera
// character (the settings key "selchar") and the locked items of a category. Main thread only.

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "game/shop/ShopDataModel.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManagerDelegate.h"
#include "game/world/GameObjectType.h"
#include "game/world/GameObjectTypesCategory.h"

class ShopManager : public engine::Ref {
  public:
    // Built and preloaded on the first call: grants the free items and makes sure a skin is
    // selected.
    static std::shared_ptr<ShopManager> getInstance();
    // Forgets the shared manager; tests use it to simulate a restart.
    static void destroyInstance();
    // The manager if one was built, without building it.
    static ShopManager* getInstanceIfAlive() { return instance_.get(); }

    engine::RefPtr<ShopItem> get_item(GAME_OBJECT_TYPE type) const;
    std::vector<GAME_OBJECT_TYPE> get_items(GAME_OBJECT_TYPES_CATEGORY category, int) const;
    // Owned items in acquisition order, filtered to `category` unless it is GOTC_ALL.
    std::vector<GAME_OBJECT_TYPE> get_items_purchased(GAME_OBJECT_TYPES_CATEGORY category, int) const;
    // Members of `category` in shop order that are not owned.
    std::vector<GAME_OBJECT_TYPE> get_items_locked(GAME_OBJECT_TYPES_CATEGORY category, int) const;

    bool is_item_purchased(GAME_OBJECT_TYPE type) const;
    // Pays `price` coins for `type` and records it, whole or not at all whatever crash comes
    // (see PurchaseJournal). False, with a log line and the coins kept, when the payment could
    // not be saved or the coins do not reach.
    bool buy(GAME_OBJECT_TYPE type, int price);
    // Records every item noted in the PurchaseJournal (paid for, or unlocked) and forgets the
    // notes once the shop file holds them on disk.
    void recordNotedItems();
    // Every purchase and unlock of the session is on disk in the shop file.
    bool isSaved() const;
    void set_item_purchase(GAME_OBJECT_TYPE type);
    void set_item_not_new(GAME_OBJECT_TYPE type);

    // The selected camera character for GOTC_CAMERA_CHARACTERS, 0 for any other category.
    GAME_OBJECT_TYPE get_item_selected(GAME_OBJECT_TYPES_CATEGORY category) const;
    // Stores a camera character as selected; any type is reported to the delegate. Ownership
    // is not checked.
    void set_item_selected(GAME_OBJECT_TYPE type);

    virtual ShopManagerDelegate* getDelegate() const;
    // Not owned; whoever registers must clear it before going away.
    virtual void setDelegate(ShopManagerDelegate* delegate);

  private:
    ShopManager();
    void preload();

    engine::RefPtr<ShopDataModel> dataModel_;
    GAME_OBJECT_TYPE selected_ = static_cast<GAME_OBJECT_TYPE>(0);
    ShopManagerDelegate* delegate_ = nullptr;

    inline static std::shared_ptr<ShopManager> instance_;
};

#include "game/shop/ShopManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/PurchaseJournal.h"
#include "game/world/Shop.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr const char* kDataFile = "z63y12x87";
constexpr const char* kSelectedKey = "selchar";
constexpr GAME_OBJECT_TYPE kNoSelection = static_cast<GAME_OBJECT_TYPE>(0);

// Owned from the first start: the first five office characters of the unlock order, and the
// two social skins, whose use is gated by the social unlock rather than by ownership.
constexpr GAME_OBJECT_TYPE kFreeItems[] = {
    GOT_GIRL_1, GOT_MAN_1, GOT_MAN_2, GOT_GIRL_2, GOT_GIRL_4, GOT_FACEBOOK_CHARACTER, GOT_TWITTER_CHARACTER};

}  // namespace

std::shared_ptr<ShopManager> ShopManager::getInstance() {
    if (!instance_) {
        // The shared handle holds the manager's first reference.
        instance_.reset(new ShopManager(), [](ShopManager* manager) { manager->release(); });
        instance_->preload();
    }
    return instance_;
}

void ShopManager::destroyInstance() {
    instance_.reset();
}

ShopManager::ShopManager() = default;

void ShopManager::preload() {
    // A first start makes the file and adds a dozen items; one write covers them all.
    dataModel_ = engine::make<ShopDataModel>(kDataFile, true);
    // A save on the writer thread lands after the purchase's frame: the note of what was paid
    // for goes once the file holds it.
    dataModel_->setOnSaved([] { PurchaseJournal::clear(); });

    if (!dataModel_->isPurchased(GOT_CAMERA_CHARACTER_1)) {
        dataModel_->purchase(GOT_CAMERA_CHARACTER_1);
        set_item_selected(GOT_CAMERA_CHARACTER_1);
        set_item_not_new(GOT_CAMERA_CHARACTER_1);
    }

    selected_ =
        static_cast<GAME_OBJECT_TYPE>(SPUserDefault::getInstance()->getIntegerForKey(kSelectedKey, 0));
    if (selected_ == kNoSelection) {
        dataModel_->purchase(GOT_CAMERA_CHARACTER_1);
        set_item_selected(GOT_CAMERA_CHARACTER_1);
        set_item_not_new(GOT_CAMERA_CHARACTER_1);
    }

    // Every start: a purchase of an owned item writes nothing.
    for (GAME_OBJECT_TYPE item : kFreeItems) dataModel_->purchase(item);
    // A purchase cut short by a crash after its payment landed.
    for (GAME_OBJECT_TYPE item : PurchaseJournal::items()) dataModel_->purchase(item);
    dataModel_->releaseSaves();
    if (dataModel_->isSaved()) PurchaseJournal::clear();
}

bool ShopManager::buy(GAME_OBJECT_TYPE type, int price) {
    if (Game::getCoins() < price) return false;
    engine::UserDefault& store = *engine::UserDefault::getInstance();
    {
        // The coins and the note of what they paid for land in one write of the store.
        engine::UserDefault::Batch together(store);
        PurchaseJournal::add(type);
        Game::addCoins(-price);
    }
    // The shop file is written only once the payment is on disk: a crash in between must not
    // leave an item that was never paid for.
    if (!store.flush()) {
        {
            engine::UserDefault::Batch together(store);
            Game::addCoins(price);
            PurchaseJournal::remove(type);
        }
        engine::log("ShopManager: purchase of item %d refused: the coins could not be saved",
                    static_cast<int>(type));
        return false;
    }
    recordNotedItems();
    return true;
}

void ShopManager::recordNotedItems() {
    for (GAME_OBJECT_TYPE item : PurchaseJournal::items()) dataModel_->purchase(item);
    // Otherwise the note stays, and the next launch records the items again.
    if (dataModel_->isSaved()) PurchaseJournal::clear();
}

bool ShopManager::isSaved() const {
    return dataModel_ && dataModel_->isSaved();
}

engine::RefPtr<ShopItem> ShopManager::get_item(GAME_OBJECT_TYPE type) const {
    auto item = engine::make<ShopItem>();
    item->setId(type);
    item->setImgPath(Shop::getItemImgPath(type, GOF_B));
    return item;
}

std::vector<GAME_OBJECT_TYPE> ShopManager::get_items(GAME_OBJECT_TYPES_CATEGORY category, int tag) const {
    return Shop::getItems(category, tag);
}

std::vector<GAME_OBJECT_TYPE> ShopManager::get_items_purchased(GAME_OBJECT_TYPES_CATEGORY category,
                                                               int) const {
    std::vector<GAME_OBJECT_TYPE> items = dataModel_->get_items();
    if (category != GOTC_ALL) {
        std::erase_if(items,
                      [category](GAME_OBJECT_TYPE item) { return Shop::getItemCategory(item) != category; });
    }
    return items;
}

std::vector<GAME_OBJECT_TYPE> ShopManager::get_items_locked(GAME_OBJECT_TYPES_CATEGORY category,
                                                            int tag) const {
    std::vector<GAME_OBJECT_TYPE> items = Shop::getItems(category, tag);
    // One walk of the owned list, not one per item.
    const std::vector<GAME_OBJECT_TYPE> owned = dataModel_->get_items();
    std::erase_if(items, [&owned](GAME_OBJECT_TYPE item) {
        return std::find(owned.begin(), owned.end(), item) != owned.end();
    });
    return items;
}

bool ShopManager::is_item_purchased(GAME_OBJECT_TYPE type) const {
    return dataModel_->isPurchased(type);
}

void ShopManager::set_item_purchase(GAME_OBJECT_TYPE type) {
    dataModel_->purchase(type);
}

void ShopManager::set_item_not_new(GAME_OBJECT_TYPE type) {
    dataModel_->set_as_not_new(type);
}

GAME_OBJECT_TYPE ShopManager::get_item_selected(GAME_OBJECT_TYPES_CATEGORY category) const {
    return category == GOTC_CAMERA_CHARACTERS ? selected_ : kNoSelection;
}

void ShopManager::set_item_selected(GAME_OBJECT_TYPE type) {
    if (Shop::getItemCategory(type) == GOTC_CAMERA_CHARACTERS) {
        selected_ = type;
        SPUserDefault::getInstance()->setIntegerForKey(kSelectedKey, static_cast<int>(type));
    }
    if (delegate_) delegate_->GAME_OBJECT_TYPE_selected_didchange(type);
}

ShopManagerDelegate* ShopManager::getDelegate() const {
    return delegate_;
}

void ShopManager::setDelegate(ShopManagerDelegate* delegate) {
    delegate_ = delegate;
}

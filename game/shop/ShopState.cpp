/*
 * Turns the state of the shop into one JSON object for the dump. The selection and the purchases
 * come from the manager and the two ball flags from the saved defaults, so they are reported with
 * the shop closed too; the grid and the pop-up are read through the layer and need it open. The
 * writer takes strictly alternating keys and values, so every branch has to write exactly one
 * value after its key.
 */
#include "game/shop/ShopState.h"

#include <algorithm>
#include <vector>

#include "game/shop/ShopLayer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/SocialBallUnlock.h"
#include "game/shop/SocialBallUnlockLayer.h"
#include "sp/SPCollectionView.h"

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

namespace {
const char* popupName(social_ballunlock_state state) {
    switch (state) {
        case SBS_FACEBOOK:
            return "facebook";
        case SBS_TWITTER:
            return "twitter";
        case SBS_CLOSED:
            return "closed";
    }
    // Reached by a pop-up whose state was not set yet, which is -1.
    return "none";
}
}  // namespace

void writeShopState(const ShopLayer* shop, Writer& w) {
    auto manager = ShopManager::getInstance();
    w.Key("shop");
    w.StartObject();
    w.Key("open");
    w.Bool(shop != nullptr);
    w.Key("selected");
    w.Int(manager->get_item_selected(GOTC_CAMERA_CHARACTERS));
    w.Key("owned");
    w.StartArray();
    for (GAME_OBJECT_TYPE type : manager->get_items_purchased(GOTC_CAMERA_CHARACTERS, -1)) w.Int(type);
    w.EndArray();

    // Without a shop there is no grid: visible_cells is then an empty array, not null.
    SPCollectionView* grid = shop ? shop->getCollectionView() : nullptr;
    w.Key("visible_cells");
    w.StartArray();
    if (grid) {
        std::vector<int> shown;
        for (SPCollectionViewCell* cell : grid->getCells())
            if (cell->isVisible()) shown.push_back(cell->getItemIndex());
        std::sort(shown.begin(), shown.end());
        for (int index : shown) w.Int(index);
    }
    w.EndArray();
    w.Key("container_offset");
    if (grid) {
        engine::Vec2 at = grid->getContainer()->getPosition();
        w.StartArray();
        w.Double(at.x);
        w.Double(at.y);
        w.EndArray();
    } else {
        w.Null();
    }
    w.Key("social_popup");
    if (SocialBallUnlockLayer* popup = shop ? shop->getSocialPopup() : nullptr) {
        w.String(popupName(popup->getState()));
    } else {
        w.Null();
    }
    w.Key("fb_ball_clicked");
    w.Bool(SocialBallUnlock::didClick_Fb_Ball());
    w.Key("twitter_ball_clicked");
    w.Bool(SocialBallUnlock::didClick_twitter_Ball());
    w.EndObject();
}

/*
 * Takes the player's progress as a plain value first and writes it as JSON in a second step, so it
 * can be held without a writer. Coins, best score and sessions come from Game, the character and
 * owned items from the shop manager.
 */
#include "game/hub/PlayerState.h"

#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"

PlayerState readPlayerState() {
    PlayerState state;
    state.coins = Game::getCoins();
    state.best = Game::getScore(DISCIPLINE_MAIN);
    state.sessions = Game::getSession();
    const auto shop = ShopManager::getInstance();
    state.selectedSkin = shop->get_item_selected(GOTC_CAMERA_CHARACTERS);
    state.owned = shop->get_items_purchased(GOTC_ALL, -1);
    return state;
}

void writePlayerState(const PlayerState& state, rapidjson::Writer<rapidjson::StringBuffer>& writer) {
    writer.Key("coins");
    writer.Int(state.coins);
    writer.Key("best");
    writer.Int(state.best);
    writer.Key("sessions");
    writer.Int(state.sessions);
    writer.Key("selected_skin");
    writer.Int(static_cast<int>(state.selectedSkin));
    writer.Key("owned");
    writer.StartArray();
    // Items go out as their enum numbers, so renumbering GAME_OBJECT_TYPE changes the dump.
    for (GAME_OBJECT_TYPE item : state.owned) writer.Int(static_cast<int>(item));
    writer.EndArray();
}

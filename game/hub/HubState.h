#pragma once
// The hub scene as the headless runner's state dump reports it.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

class GameScene;

// Writes the members "menu" ({visible, active: the names of the active buttons, shop_pulse}),
// "game_over" ({visible, buttons: the names of the visible buttons, unlock_bar}), "checkpoint"
// ({score, index, target, unlock_count} from the store), "ads" ({since_full_screen,
// full_screen_shown}), "popups" (the open pop-ups by name, front-most last), "gift_popup"
// ({state, views_shown, coins_to_give}, null while closed), "time_scale", "touch_enabled" and
// "last_share" ({path, text} of the last image handed to the host, or null) into the
// object the caller has started. Without a hub scene "menu" and "game_over" are null and
// "popups" is empty.
void writeHubState(const GameScene* hub, rapidjson::Writer<rapidjson::StringBuffer>& writer);

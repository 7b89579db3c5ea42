#pragma once
// The player's progress as the headless runner's state dump reports it.

#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "game/world/GameObjectType.h"

struct PlayerState {
    int coins = 0;
    int best = 0;
    int sessions = 0;
    GAME_OBJECT_TYPE selectedSkin = static_cast<GAME_OBJECT_TYPE>(0);
    std::vector<GAME_OBJECT_TYPE> owned;  // the shop's owned items in acquisition order
};

// Reads the record and the shop state (creating the shop manager if it does not exist yet).
PlayerState readPlayerState();

// Writes the members "coins", "best", "sessions", "selected_skin" and "owned" into the object
// the caller has started.
void writePlayerState(const PlayerState& state, rapidjson::Writer<rapidjson::StringBuffer>& writer);

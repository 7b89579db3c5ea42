#pragma once

#include <cstdint>

// What the hub is asked to share; any other value gives the card's background and character.
enum share_type : int32_t {
    SHARE_SCORE = 0,       // the best score with the player's character
    SHARE_COINS_TUBE = 1,  // the gift video's view count
};

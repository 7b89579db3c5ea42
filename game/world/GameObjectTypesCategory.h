#pragma once

#include <cstdint>

// As an argument GOTC_ALL means every category; as a result it means the type belongs to none.
enum GAME_OBJECT_TYPES_CATEGORY : int32_t {
    GOTC_ALL = -1,
    GOTC_CAMERA_CHARACTERS = 0,  // player skins, the shop's items
    GOTC_OFFICE_CHARACTERS = 1,  // filmed in play, unlocked one by one
    GOTC_PROPS = 2,              // obstacles
    GOTC_BONUSES = 3,            // coin and energy
};

#pragma once
// The fixed catalogue over GAME_OBJECT_TYPE: images, body names, trail colours, categories and
// the shop and unlock orders. Pure functions over compiled-in tables.

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/world/GameObjectFrame.h"
#include "game/world/GameObjectType.h"
#include "game/world/GameObjectTypesCategory.h"

class Shop {
  public:
    Shop() = delete;

    // Relative image path; props, pickups and values below 1000 give ".png" (they are drawn
    // from skeletons or fixed files elsewhere).
    static std::string getItemImgPath(GAME_OBJECT_TYPE type, GAME_OBJECT_FRAME frame);
    // Members of a category in shop order; GOTC_ALL gives all four lists one after the other,
    // an unknown category nothing. The int is not read (callers pass -1).
    static std::vector<GAME_OBJECT_TYPE> getItems(GAME_OBJECT_TYPES_CATEGORY category, int);
    // Office characters in the order the unlock bar hands them out.
    static std::vector<GAME_OBJECT_TYPE> getPoselingsUnlockableList();
    // Trail dot colour of a skin; white for anything that is not a camera character.
    static engine::Color3B getTailColor(GAME_OBJECT_TYPE type);
    // Body name in the physics body catalogue; empty for anything but a camera character.
    static std::string getItemPhysicBodyName(GAME_OBJECT_TYPE type);
    static GAME_OBJECT_TYPES_CATEGORY getItemCategory(GAME_OBJECT_TYPE type);
};

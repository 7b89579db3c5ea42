#pragma once

#include "game/world/GameObjectType.h"

// Told after every selection, whatever the category (only camera characters are stored).
class ShopManagerDelegate {
  public:
    virtual ~ShopManagerDelegate() = default;
    virtual void GAME_OBJECT_TYPE_selected_didchange(GAME_OBJECT_TYPE) {}
};

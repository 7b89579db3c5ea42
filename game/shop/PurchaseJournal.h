#pragma once
// The items paid for whose entry in the shop file may not be on disk yet, kept in the settings
// store under "purpaid" (a comma-separated list). A purchase writes its entry in the same store
// write as the coins it takes, and the entry goes only once the shop file holds the item on
// disk; so after any crash the launch finds either no payment or a payment with its entry, and
// records the item. Stateless: every call reads the store.

#include <vector>

#include "game/world/GameObjectType.h"

class PurchaseJournal {
  public:
    static std::vector<GAME_OBJECT_TYPE> items();
    static void add(GAME_OBJECT_TYPE type);
    static void remove(GAME_OBJECT_TYPE type);
    static void clear();
};

#pragma once
// The shop data file: an enciphered JSON object with, in this order,
//   "puritems"    owned items in the order they were acquired, each at most once,
//   "purisnotnew" items whose new mark has been cleared, each at most once,
//   "itemskills"  always empty; kept so stored files keep their shape.
// Elements that are not integers are ignored by every query.

#include <string>
#include <vector>

#include "game/world/GameObjectType.h"
#include "sp/SPFileModel.h"

class ShopDataModel : public SPFileModel {
  public:
    // With `holdSavesAtLoad` the model loads with its saves held (see SPFileModel::holdSaves); the
    // caller releases them.
    explicit ShopDataModel(std::string fileName, bool holdSavesAtLoad = false);

    // The file model's load, then adds the missing members as empty arrays and saves if it
    // added any.
    void preload() override;

    bool isPurchased(GAME_OBJECT_TYPE type) const;
    bool is_not_new(GAME_OBJECT_TYPE type) const;
    std::vector<GAME_OBJECT_TYPE> get_items() const;
    // Appends and saves; an item already held (or a missing member) changes and writes nothing.
    void purchase(GAME_OBJECT_TYPE type);
    void set_as_not_new(GAME_OBJECT_TYPE type);

  private:
    bool holds(const char* member, GAME_OBJECT_TYPE type) const;
    void append(const char* member, GAME_OBJECT_TYPE type);
};

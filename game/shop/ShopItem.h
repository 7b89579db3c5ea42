#pragma once
// What a shop cell shows: an item and its image.

#include <string>

#include "engine/base/Ref.h"
#include "game/world/GameObjectType.h"

class ShopItem : public engine::Ref {
  public:
    ShopItem();

    virtual GAME_OBJECT_TYPE getId() const;
    virtual void setId(GAME_OBJECT_TYPE id);
    virtual std::string getImgPath() const;
    virtual void setImgPath(std::string imgPath);

  private:
    GAME_OBJECT_TYPE id_ = GOT_NONE;
    std::string imgPath_;
};

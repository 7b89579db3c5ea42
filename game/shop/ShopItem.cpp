/*
 * Holds an item's type and image path for a shop cell; a new one starts with the first camera
 * character's image.
 */
#include "game/shop/ShopItem.h"

#include <utility>

#include "game/world/Shop.h"

ShopItem::ShopItem() : imgPath_(Shop::getItemImgPath(GOT_CAMERA_CHARACTER_1, GOF_B)) {}

GAME_OBJECT_TYPE ShopItem::getId() const {
    return id_;
}
void ShopItem::setId(GAME_OBJECT_TYPE id) {
    id_ = id;
}
std::string ShopItem::getImgPath() const {
    return imgPath_;
}
void ShopItem::setImgPath(std::string imgPath) {
    imgPath_ = std::move(imgPath);
}

set(FILES ShopDataModel.cpp ShopItem.cpp ShopManager.cpp)

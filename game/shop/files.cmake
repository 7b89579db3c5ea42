set(FILES ShopDataModel.cpp ShopItem.cpp ShopManager.cpp)
list(APPEND FILES SocialBallUnlock.cpp SocialBallUnlockLayer.cpp ShopLayerCell.cpp ShopLayer.cpp ShopState.cpp)

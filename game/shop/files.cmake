set(FILES ShopDataModel.cpp ShopItem.cpp ShopManager.cpp PurchaseJournal.cpp)
list(APPEND FILES SocialBallUnlock.cpp SocialBallUnlockLayer.cpp ShopLayerCell.cpp ShopLayer.cpp ShopState.cpp)

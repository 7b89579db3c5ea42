set(FILES main.cpp ShopDataModel_test.cpp ShopManager_test.cpp)
list(APPEND FILES ShopLayer_test.cpp SocialBallUnlockLayer_test.cpp)

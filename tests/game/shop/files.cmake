set(FILES main.cpp ShopDataModel_test.cpp ShopManager_test.cpp)

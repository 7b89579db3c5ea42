set(FILES main.cpp Gift_test.cpp GiftButton_test.cpp)

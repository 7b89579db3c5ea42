set(FILES Gift.cpp GiftButton.cpp)

set(FILES CheckPoints.cpp CheckPointsBgLine.cpp PoselingUnlockBar.cpp Gift.cpp GiftButton.cpp VideoBar.cpp GiftVideoLayer.cpp GiftLayer.cpp)

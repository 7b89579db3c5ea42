set(FILES main.cpp CheckPoints_test.cpp CheckPointsBgLine_test.cpp PoselingUnlockBar_test.cpp Gift_test.cpp GiftButton_test.cpp
    VideoBar_test.cpp GiftVideoLayer_test.cpp GiftLayer_test.cpp)

set(FILES main.cpp CheckPoints_test.cpp CheckPointsBgLine_test.cpp PoselingUnlockBar_test.cpp Gift_test.cpp GiftButton_test.cpp)

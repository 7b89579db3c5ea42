set(FILES CheckPoints.cpp CheckPointsBgLine.cpp PoselingUnlockBar.cpp)

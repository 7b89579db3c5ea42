set(FILES StillScreen.cpp)

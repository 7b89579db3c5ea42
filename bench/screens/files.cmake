set(FILES ScreenChangeTime.cpp)

set(FILES Shop.cpp)

set(FILES main.cpp Shop_test.cpp)

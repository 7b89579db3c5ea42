set(FILES main.cpp ShareSquare_test.cpp)

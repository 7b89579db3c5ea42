set(FILES main.cpp StartUp_test.cpp)

set(FILES main.cpp StartUp_test.cpp Runner_test.cpp Run_test.cpp Screens_test.cpp Window_test.cpp Hub_test.cpp)
list(APPEND FILES Shop_test.cpp)

set(FILES main.cpp StartUp_test.cpp Runner_test.cpp Run_test.cpp Screens_test.cpp Window_test.cpp Gift_test.cpp)

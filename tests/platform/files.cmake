set(FILES main.cpp Plugins_test.cpp)

set(FILES main.cpp Game_test.cpp PlayerState_test.cpp GameScene_test.cpp)

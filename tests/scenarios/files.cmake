set(FILES main.cpp StartUp_test.cpp Runner_test.cpp Run_test.cpp Saves_test.cpp Screens_test.cpp Window_test.cpp Host_test.cpp Hub_test.cpp)
list(APPEND FILES Gift_test.cpp CoinsTube_test.cpp ../engine/net/LoopbackServer.cpp)
list(APPEND FILES Shop_test.cpp ScreenSheet_test.cpp Autoplay_test.cpp CrashPoints_test.cpp SavesAcrossCpus_test.cpp ScreenImages_test.cpp StillScreens_test.cpp)

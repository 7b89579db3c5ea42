set(FILES main.cpp Plugins_test.cpp NativeHelper_test.cpp AdManager_test.cpp DesktopHost_test.cpp LeaderboardOverlay_test.cpp)

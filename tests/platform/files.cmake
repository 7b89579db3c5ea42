set(FILES main.cpp Plugins_test.cpp LeaderboardOverlay_test.cpp)

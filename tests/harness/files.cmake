set(FILES GameHarness.cpp)

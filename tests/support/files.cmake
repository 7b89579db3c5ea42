set(FILES TempDir.cpp)

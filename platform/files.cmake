set(FILES Plugins.cpp)

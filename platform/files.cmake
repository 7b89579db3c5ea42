set(FILES Plugins.cpp NativeHelper.cpp PlatformManager.cpp AdManager.cpp)

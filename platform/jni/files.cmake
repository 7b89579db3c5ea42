set(FILES JniStrings.cpp JniHost.cpp JniEntryPoints.cpp)

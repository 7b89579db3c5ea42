set(FILES main.cpp JniStrings_test.cpp JniHost_test.cpp JniEntryPoints_test.cpp)

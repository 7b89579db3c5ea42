set(FILES main.cpp Atlas_test.cpp SkeletonData_test.cpp SkeletonInstance_test.cpp SkeletonAnimation_test.cpp)

set(FILES main.cpp TapPlanner_test.cpp PlayerMotion_test.cpp AutoplayReport_test.cpp)

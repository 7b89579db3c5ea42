set(FILES
  main.cpp
  Director_test.cpp
  EventDispatcher_test.cpp
  Scheduler_test.cpp
  RedrawTracking_test.cpp
  AppHost_test.cpp)

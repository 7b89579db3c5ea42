set(FILES
  main.cpp
  ActionManager_test.cpp
  EaseActions_test.cpp
  IntervalActions_test.cpp
  Repeat_test.cpp
  Sequence_test.cpp
  Spawn_test.cpp)

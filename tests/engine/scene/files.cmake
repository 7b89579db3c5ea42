set(FILES
  main.cpp
  Node_test.cpp
  TreePause_test.cpp)

set(FILES
  main.cpp
  Node_test.cpp)

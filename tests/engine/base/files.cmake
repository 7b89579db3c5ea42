set(FILES
  main.cpp
  Random_test.cpp
  Ref_test.cpp
  Types_test.cpp)

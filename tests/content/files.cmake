set(FILES
  main.cpp
  ContentPackTest.cpp
)

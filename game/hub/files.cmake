set(FILES Game.cpp PlayerState.cpp)

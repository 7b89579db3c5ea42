set(FILES Action.cpp ActionManager.cpp)

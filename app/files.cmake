set(FILES SpaceDirector.cpp InputScript.cpp RunnerOptions.cpp)

set(FILES InputScript.cpp RunnerOptions.cpp)

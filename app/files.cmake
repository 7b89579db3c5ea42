set(FILES InputScript.cpp RunnerOptions.cpp GameApplication.cpp PreloadScreen.cpp GameRunner.cpp StateDump.cpp)

set(FILES ContentLocator.cpp InputScript.cpp RunnerFile.cpp RunnerOptions.cpp GameApplication.cpp PreloadScreen.cpp GameRunner.cpp StateDump.cpp SessionRecorder.cpp FrameStats.cpp)

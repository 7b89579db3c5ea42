set(FILES InputScript.cpp RunnerOptions.cpp GameApplication.cpp PreloadScreen.cpp GameRunner.cpp StateDump.cpp SessionRecorder.cpp FrameStats.cpp)

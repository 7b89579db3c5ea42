set(FILES main.cpp ContentLocator_test.cpp SpaceDirector_test.cpp InputScript_test.cpp RunnerOptions_test.cpp SoundDirector_test.cpp FrameStats_test.cpp)

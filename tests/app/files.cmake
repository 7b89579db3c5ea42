set(FILES main.cpp SpaceDirector_test.cpp InputScript_test.cpp RunnerOptions_test.cpp SoundDirector_test.cpp FrameStats_test.cpp)

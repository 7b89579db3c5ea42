set(FILES main.cpp AudioEngine_test.cpp SdlMixerAudioBackend_test.cpp)

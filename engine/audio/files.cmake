set(FILES AudioEngine.cpp SilentAudioBackend.cpp SdlMixerAudioBackend.cpp)

#pragma once
// A snapshot of what the audio engine holds and plays, the same for every backend. Tests and the
// headless runner read it; game code has no need to.

#include <map>
#include <string>
#include <vector>

namespace engine {

struct EffectPlayback {
    int id = -1;
    std::string file;  // the name the caller gave
    bool loop = false;
    float pitch = 1.f;
    float pan = 0.f;   // -1 left .. 1 right
    float gain = 1.f;  // the call's own gain, before the effects volume
    bool paused = false;
};

enum class MusicStatus { Stopped, Playing, Paused };

struct MusicPlayback {
    std::string file;  // the last music asked for; empty when none could be loaded
    bool loop = false;
    MusicStatus status = MusicStatus::Stopped;
};

struct AudioState {
    bool silent = true;  // no device: nothing is heard, the bookkeeping is the same
    float effectsVolume = 1.f;
    float musicVolume = 1.f;
    std::vector<std::string> loadedEffects;  // sorted names
    std::vector<std::string> preparedMusic;  // music opened ahead, sorted names
    std::vector<EffectPlayback> effects;     // what is sounding (or paused), oldest first
    MusicPlayback music;
    std::map<std::string, int> effectPlayCounts;  // successful playEffect calls per name
};

}  // namespace engine

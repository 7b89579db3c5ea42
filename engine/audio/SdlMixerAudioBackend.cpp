/*
 * Plays effects and music by mapping file paths to decoded chunks and opened music, which the maps
 * own until unloading or destruction. An effect must be loaded before it can go on a channel, and
 * channelPath_ remembers the path a channel last started so that unloading can halt it. Music goes
 * through loadMusic, which selects one opened file, and then playMusic. Volumes arrive as 0..1 and
 * are converted to the mixer's integer scale at each call.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {
bool gOpen = false;

// Out-of-range volumes are clamped first; with the mixer's maximum of 128, 0.5 becomes 64.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open() {
    if (gOpen) {
        log("audio: the mixer is already in use by another engine");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio subsystem (%s)", SDL_GetError());
        return nullptr;
    }
    // MP3 support may be built in rather than a loadable decoder, so a missing flag is not fatal.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: cannot open the audio device (%s)", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // Set only once the device has opened, so a failed attempt can be retried; the failure path
    // above shuts down what had been started.
    gOpen = true;
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend());
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Halt before freeing: the mixer thread must not read a chunk that is gone.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Chunks and music are freed here, not left to the member destructors, because those run after
    // this body, when the mixer is already closed.
    chunks_.clear();
    music_ = nullptr;
    musics_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

bool SdlMixerAudioBackend::loadEffect(const std::string& path) {
    if (chunks_.count(path)) return true;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log("audio: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    chunks_.emplace(path, chunk);
    decodedBytes_ += chunk->alen;
    return true;
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    for (int ch = 0; ch < kChannels; ++ch) {
        if (channelPath_[ch] == path) stopChannel(ch);
    }
    if (auto it = chunks_.find(path); it != chunks_.end()) {
        // The size is read before the erase, which frees the chunk.
        decodedBytes_ -= it->second->alen;
        chunks_.erase(it);
    }
}

bool SdlMixerAudioBackend::playOnChannel(int channel, const std::string& path, bool loop, float volume,
                                         float pan) {
    auto it = chunks_.find(path);
    if (!validChannel(channel) || it == chunks_.end()) return false;
    Mix_Volume(channel, mixVolume(volume));
    const float p = std::clamp(pan, -1.f, 1.f);
    // Only the side opposite the pan is lowered: pan 0.5 gives left 128 and right 255, while 0
    // gives 255 on both.
    const auto left = static_cast<Uint8>(std::lround(255.f * (p <= 0.f ? 1.f : 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * (p >= 0.f ? 1.f : 1.f + p)));
    // Panning stays registered on a channel, so a centred sound must reset it too.
    Mix_SetPanning(channel, left, right);
    // The call returns the channel number, so 0 is a success and only a negative value is a
    // failure; a loop count of -1 repeats without end.
    if (Mix_PlayChannel(channel, it->second.get(), loop ? -1 : 0) < 0) {
        log("audio: cannot play %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    channelPath_[channel] = path;
    return true;
}

void SdlMixerAudioBackend::stopChannel(int channel) {
    if (!validChannel(channel)) return;
    Mix_HaltChannel(channel);
    channelPath_[channel].clear();
}

void SdlMixerAudioBackend::pauseChannel(int channel) {
    if (validChannel(channel)) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeChannel(int channel) {
    if (validChannel(channel)) Mix_Resume(channel);
}

void SdlMixerAudioBackend::setChannelVolume(int channel, float volume) {
    if (validChannel(channel)) Mix_Volume(channel, mixVolume(volume));
}

bool SdlMixerAudioBackend::isChannelBusy(int channel) const {
    // A paused channel still counts as playing to the mixer, so it stays busy.
    return validChannel(channel) && Mix_Playing(channel) != 0;
}

bool SdlMixerAudioBackend::prepareMusic(const std::string& path) {
    if (musics_.count(path)) return true;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log("audio: cannot load music %s (%s)", path.c_str(), Mix_GetError());
        return false;
    }
    musics_[path].reset(music);
    return true;
}

bool SdlMixerAudioBackend::loadMusic(const std::string& path) {
    Mix_HaltMusic();
    // Cleared before loading so that a failed load leaves playMusic nothing to start, rather than
    // the previous file.
    music_ = nullptr;
    if (!prepareMusic(path)) return false;
    music_ = musics_[path].get();
    return true;
}

bool SdlMixerAudioBackend::playMusic(bool loop) {
    if (!music_) return false;
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        log("audio: cannot play music (%s)", Mix_GetError());
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
}
void SdlMixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
void SdlMixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}
bool SdlMixerAudioBackend::isMusicActive() const {
    return Mix_PlayingMusic() != 0;
}

}  // namespace engine

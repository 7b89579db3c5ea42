#pragma once
// Sound through SDL2_mixer. `open` fails (returns none, with a log line) when the audio device
// cannot be opened; the engine then falls back to the silent backend, so no mixer call is ever
// made without an open device. One instance at a time: the mixer's channels are process-wide.

#include <SDL_mixer.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SdlMixerAudioBackend final : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    static std::unique_ptr<SdlMixerAudioBackend> open();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool isSilent() const override { return false; }
    int channelCount() const override { return kChannels; }

    bool loadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool playOnChannel(int channel, const std::string& path, bool loop, float volume, float pan) override;
    void stopChannel(int channel) override;
    void pauseChannel(int channel) override;
    void resumeChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    bool isChannelBusy(int channel) const override;

    bool prepareMusic(const std::string& path) override;
    bool loadMusic(const std::string& path) override;
    bool playMusic(bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicActive() const override;
    size_t decodedBytes() const override { return decodedBytes_; }

  private:
    SdlMixerAudioBackend() = default;
    bool validChannel(int channel) const { return channel >= 0 && channel < kChannels; }

    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    struct MusicDeleter {
        void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
    };
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> musics_;
    Mix_Music* music_ = nullptr;  // the one of musics_ to play
    std::string channelPath_[kChannels];
    // Written by the preloading worker, read by the main thread's statistics.
    std::atomic<size_t> decodedBytes_{0};
};

}  // namespace engine

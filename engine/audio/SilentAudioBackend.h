#pragma once
// The backend used when no audio device can be opened. Nothing is heard and nothing ends by
// itself: a sound plays until it is stopped (or its channel is needed for a newer one).

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    bool isSilent() const override { return true; }
    int channelCount() const override { return kChannels; }

    bool loadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override { loaded_.erase(path); }
    bool playOnChannel(int channel, const std::string& path, bool loop, float volume, float pan) override;
    void stopChannel(int channel) override;
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    void setChannelVolume(int, float) override {}
    bool isChannelBusy(int channel) const override;

    bool prepareMusic(const std::string& path) override;
    bool loadMusic(const std::string& path) override;
    bool playMusic(bool) override;
    void stopMusic() override { musicActive_ = false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    bool isMusicActive() const override { return musicActive_; }

  private:
    std::set<std::string> loaded_;
    std::set<std::string> musics_;
    std::vector<bool> busy_ = std::vector<bool>(kChannels, false);
    bool musicLoaded_ = false;
    bool musicActive_ = false;
};

}  // namespace engine

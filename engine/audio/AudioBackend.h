#pragma once
// The device side of the audio engine. The engine does all the bookkeeping (ids, channels,
// pause state, volumes); a backend only loads data and drives numbered mixing channels, so the
// silent backend and the mixer behave the same to game code.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual bool isSilent() const = 0;
    virtual int channelCount() const = 0;

    // `path` is a resolved full path. Loading returns false (after a log line) on failure.
    virtual bool loadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Loads several; the audio engine calls it on a worker thread while no other call of this
    // backend touches effects. The result says which loaded, in order.
    virtual std::vector<bool> loadEffects(const std::vector<std::string>& paths) {
        std::vector<bool> loaded;
        for (const auto& path : paths) loaded.push_back(loadEffect(path));
        return loaded;
    }
    // Plays a loaded effect on a free channel; volume in 0..1, pan in -1..1.
    virtual bool playOnChannel(int channel, const std::string& path, bool loop, float volume, float pan) = 0;
    virtual void stopChannel(int channel) = 0;
    virtual void pauseChannel(int channel) = 0;
    virtual void resumeChannel(int channel) = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    // False once a channel's sound has ended by itself (paused channels still count as busy).
    virtual bool isChannelBusy(int channel) const = 0;

    // Opens a music stream ahead and keeps it, so a later loadMusic of it is instant; music is
    // decoded as it plays, never held whole. A backend without streams opens it at loadMusic.
    virtual bool prepareMusic(const std::string& path) {
        (void)path;
        return true;
    }
    // Makes `path` the music to play (prepared or opened now).
    virtual bool loadMusic(const std::string& path) = 0;
    virtual bool playMusic(bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // False once a non-looped music has ended by itself.
    virtual bool isMusicActive() const = 0;
    // Bytes of sound decoded in memory; safe to ask while a preload runs.
    virtual size_t decodedBytes() const { return 0; }
};

}  // namespace engine

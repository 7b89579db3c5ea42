/*
 * Imitates playback by tracking sets of readable paths and a busy flag per channel. An effect has
 * to be loaded before a channel accepts it, and music has to load before it can become active, so
 * calls succeed or fail without any audio being decoded.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <fstream>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Without a decoder the best check is that the file can be opened, so a wrong path fails here
// exactly as it would with a device.
bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}
}  // namespace

bool SilentAudioBackend::loadEffect(const std::string& path) {
    // A path already accepted is not opened again, so it keeps passing even if the file has since
    // gone.
    if (loaded_.count(path)) return true;
    if (!readable(path)) {
        log("audio: cannot open effect %s", path.c_str());
        return false;
    }
    loaded_.insert(path);
    return true;
}

bool SilentAudioBackend::playOnChannel(int channel, const std::string& path, bool, float, float) {
    if (channel < 0 || channel >= kChannels || !loaded_.count(path)) return false;
    busy_[channel] = true;
    return true;
}

void SilentAudioBackend::stopChannel(int channel) {
    if (channel >= 0 && channel < kChannels) busy_[channel] = false;
}

bool SilentAudioBackend::isChannelBusy(int channel) const {
    return channel >= 0 && channel < kChannels && busy_[channel];
}

bool SilentAudioBackend::prepareMusic(const std::string& path) {
    if (musics_.count(path)) return true;
    if (!readable(path)) {
        log("audio: cannot open music %s", path.c_str());
        return false;
    }
    musics_.insert(path);
    return true;
}

bool SilentAudioBackend::loadMusic(const std::string& path) {
    musicActive_ = false;
    // A failed load also clears an earlier success, so a later playMusic returns false.
    musicLoaded_ = prepareMusic(path);
    return musicLoaded_;
}

bool SilentAudioBackend::playMusic(bool) {
    musicActive_ = musicLoaded_;
    return musicActive_;
}

}  // namespace engine

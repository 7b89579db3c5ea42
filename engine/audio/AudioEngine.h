#pragma once
// Effects and background music. The engine keeps the books (ids, what is loaded, what is
// playing, paused, looping, volumes) the same way whichever backend sits below, so game code
// behaves alike with a device and without one, and tests read the state through `state()`.
//
// File names are resolved through a path resolver (by default the file utilities' search
// paths). A file that cannot be found or loaded gives a log line and id -1 or no music; nothing
// here throws or crashes. Main thread only.
//
// NOTE: the mixer cannot change pitch; it is kept in the state but not heard.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioState.h"

namespace engine {

class AudioEngine {
  public:
    // Relative name to full path; an empty result means the file does not exist.
    using PathResolver = std::function<std::string(const std::string& name)>;

    // The shared engine, created on first use with `openDefaultBackend()`.
    static AudioEngine& getInstance();
    // Replaces the shared engine (tests, the headless runner); none makes the next
    // `getInstance()` create a fresh one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    static void destroyInstance() { setInstance(nullptr); }
    // The shared engine, or none while there is none (never creates one).
    static AudioEngine* getInstanceIfAlive();
    // The mixer when a device opens, otherwise the silent backend.
    static std::unique_ptr<AudioBackend> openDefaultBackend();

    explicit AudioEngine(std::unique_ptr<AudioBackend> backend, PathResolver resolver = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void setPathResolver(PathResolver resolver);
    bool isSilent() const { return backend_->isSilent(); }

    void preloadEffect(const std::string& file);
    // The same for many files, decoded on a worker thread while the caller goes on. They are
    // ready to play when finishPreloading() returns; every call that plays, loads or unloads
    // an effect, and state(), waits for it first.
    void preloadEffects(const std::vector<std::string>& files);
    void finishPreloading() const;
    // Returns the effect's id, or -1 when the file is missing or no channel is free. Pan runs
    // from -1 (left) to 1 (right); gain multiplies the effects volume.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f);
    void stopEffect(int id);
    void stopAllEffects();
    // Pauses what is sounding now; effects started afterwards play normally.
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // clamped to 0..1
    float getEffectsVolume() const { return effectsVolume_; }
    // Stops the file's effects and frees its data.
    void unloadEffect(const std::string& file);

    // Opens the music files ahead so playing one starts at once. Music is streamed, decoded
    // as it plays: preload a file either as an effect or as music, not both.
    void preloadBackgroundMusic(const std::vector<std::string>& files);
    // Replaces any music that is playing. A missing file leaves no music playing.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Stops the music; its data stays loaded for the next play.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);  // clamped to 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // True while music is playing; paused or ended music is not playing.
    bool isBackgroundMusicPlaying() const;

    AudioState state() const;
    // Bytes of sound decoded in memory (effects), without waiting for a preload.
    size_t getDecodedBytes() const { return backend_->decodedBytes(); }

  private:
    struct ActiveEffect {
        EffectPlayback playback;
        int channel = -1;
        std::string path;
    };

    // Full path of a loaded effect, loading it first; "" when it cannot be had.
    std::string ensureLoaded(const std::string& file);
    std::string resolve(const std::string& file);
    void releasePath(const std::string& path);
    // Forgets effects that have ended by themselves.
    void prune();
    int takeChannel();
    void stopActive(std::vector<ActiveEffect>::iterator it);
    bool channelBusy(const ActiveEffect& e) const { return backend_->isChannelBusy(e.channel); }
    MusicStatus musicStatus() const;

    std::unique_ptr<AudioBackend> backend_;
    PathResolver resolver_;
    // name -> full path; filled in by a preload finishing, hence mutable.
    mutable std::map<std::string, std::string> loaded_;
    struct PendingPreload {
        std::vector<std::string> names, paths;
        std::future<std::vector<bool>> loaded;
    };
    mutable std::optional<PendingPreload> preloading_;
    std::vector<ActiveEffect> active_;  // oldest first
    std::map<std::string, int> playCounts_;
    std::set<std::string> reportedMissing_;  // so a missing file logs once, not every play
    int nextId_ = 1;
    float effectsVolume_ = 1.f;
    float musicVolume_ = 1.f;
    MusicPlayback music_;
    std::string musicPath_;                // full path of the loaded music
    std::set<std::string> preparedMusic_;  // names
};

}  // namespace engine

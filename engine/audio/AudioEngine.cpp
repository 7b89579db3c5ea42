/*
 * Keeps the books for sound effects and music on top of a backend that only knows paths and
 * channel numbers. Playing an effect clears out ended ones, resolves and loads the file, takes a
 * channel and records the playback in active_ under a new id. loaded_ maps each name to the path
 * it was loaded from, so a changed search path is noticed. A batch preload runs on a worker;
 * finishPreloading waits for it and merges the result, and must come before loaded_ is used.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>

#include <algorithm>

#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& instanceSlot() {
    // Built on first use, so the initialisation order of other globals does not matter.
    static std::unique_ptr<AudioEngine> slot;
    return slot;
}

std::string resolveWithFileUtils(const std::string& name) {
    return FileUtils::getInstance().fullPathForFilename(name);
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<AudioEngine>(openDefaultBackend());
    return *slot;
}

// Never creates the engine, and returns null when there is none.
AudioEngine* AudioEngine::getInstanceIfAlive() {
    return instanceSlot().get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    // The old engine closes its device before a new one may open it.
    instanceSlot().reset();
    instanceSlot() = std::move(engine);
}

std::unique_ptr<AudioBackend> AudioEngine::openDefaultBackend() {
    if (auto mixer = SdlMixerAudioBackend::open()) return mixer;
    log("audio: no device, sound stays silent");
    return std::make_unique<SilentAudioBackend>();
}

// A null backend becomes the silent one and an empty resolver becomes FileUtils, so later code
// uses both unchecked.
AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend, PathResolver resolver)
    : backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()),
      resolver_(resolver ? std::move(resolver) : PathResolver(resolveWithFileUtils)) {}

AudioEngine::~AudioEngine() {
    // The worker writes into the backend: it must be done before the backend goes.
    finishPreloading();
    stopAllEffects();
    backend_->stopMusic();
}

// Effects loaded under the old resolver stay until their name is next played or preloaded, when
// the differing path makes them reload.
void AudioEngine::setPathResolver(PathResolver resolver) {
    resolver_ = resolver ? std::move(resolver) : PathResolver(resolveWithFileUtils);
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = file.empty() ? std::string() : resolver_(file);
    if (path.empty()) {
        // Logs a missing name once, not on every play. Finding it later clears the mark, so a
        // second disappearance is logged again. An empty name counts as missing without asking the
        // resolver.
        if (reportedMissing_.insert(file).second) log("audio: sound file not found: \"%s\"", file.c_str());
    } else {
        reportedMissing_.erase(file);
    }
    return path;
}

// Returns the full path, or an empty string if the file is missing or does not load.
std::string AudioEngine::ensureLoaded(const std::string& file) {
    finishPreloading();
    const std::string path = resolve(file);
    if (path.empty()) return {};
    auto it = loaded_.find(file);
    if (it != loaded_.end()) {
        if (it->second == path) return path;
        // The search paths changed under this name: drop the old data.
        unloadEffect(file);
    }
    {
        WorkMeter meter(Work::SoundDecoded);
        if (!backend_->loadEffect(path)) return {};
    }
    // Recorded only after a successful load, so a failed one is tried again next time.
    loaded_[file] = path;
    return path;
}

// The caller must erase its own name from loaded_ first, or the loop finds that entry and keeps
// the data.
void AudioEngine::releasePath(const std::string& path) {
    for (const auto& [name, p] : loaded_) {
        if (p == path) return;  // another name still uses the data
    }
    backend_->unloadEffect(path);
}

void AudioEngine::prune() {
    std::erase_if(active_, [this](const ActiveEffect& e) { return !channelBusy(e); });
}

// Returns the lowest free channel, or -1 if looping effects hold them all. Call prune() first, or
// effects that have ended still count as using theirs.
int AudioEngine::takeChannel() {
    const int count = backend_->channelCount();
    for (int ch = 0; ch < count; ++ch) {
        bool used = std::any_of(active_.begin(), active_.end(),
                                [ch](const ActiveEffect& e) { return e.channel == ch; });
        if (!used) return ch;
    }
    // All channels taken: the oldest one-shot gives way, as it would soon have ended anyway.
    auto oldest =
        std::find_if(active_.begin(), active_.end(), [](const ActiveEffect& e) { return !e.playback.loop; });
    if (oldest == active_.end()) return -1;
    // Copied out because stopActive erases the entry and invalidates the iterator.
    const int ch = oldest->channel;
    stopActive(oldest);
    return ch;
}

void AudioEngine::stopActive(std::vector<ActiveEffect>::iterator it) {
    backend_->stopChannel(it->channel);
    active_.erase(it);
}

void AudioEngine::preloadEffect(const std::string& file) {
    ensureLoaded(file);
}

void AudioEngine::preloadEffects(const std::vector<std::string>& files) {
    // One batch runs at a time: a second call waits for the first.
    finishPreloading();
    std::vector<std::string> names, paths;
    for (const auto& file : files) {
        const std::string path = resolve(file);
        if (path.empty()) continue;
        auto it = loaded_.find(file);
        if (it != loaded_.end()) {
            if (it->second == path) continue;
            unloadEffect(file);  // the search paths changed under this name
        }
        names.push_back(file);
        paths.push_back(path);
    }
    if (paths.empty()) return;
    PendingPreload pending;
    AudioBackend* backend = backend_.get();
    // The worker gets the backend pointer and its own copy of the paths and touches no engine
    // member, so the books need no lock. Only finishPreloading writes the results into them.
    pending.loaded = std::async(std::launch::async, [backend, paths] {
        std::vector<bool> loaded = backend->loadEffects(paths);
        // SDL keeps per-thread error text that only its own threads free by themselves.
        SDL_TLSCleanup();
        return loaded;
    });
    pending.names = std::move(names);
    pending.paths = std::move(paths);
    preloading_ = std::move(pending);
}

// Const because state() needs it too. The batch is taken out of preloading_ before the wait, so it
// is merged at most once, even if get() rethrows an exception from the worker.
void AudioEngine::finishPreloading() const {
    if (!preloading_) return;
    PendingPreload pending = std::move(*preloading_);
    preloading_.reset();
    std::vector<bool> loaded;
    {
        WorkMeter meter(Work::SoundDecoded);  // the wait for the worker
        loaded = pending.loaded.get();
    }
    // What failed stays out of the books, so playing it tries again, as after a single preload.
    for (size_t i = 0; i < pending.names.size() && i < loaded.size(); ++i)
        if (loaded[i]) loaded_[pending.names[i]] = pending.paths[i];
}

// Returns the id for stopEffect, or -1 if the file is missing, does not load, finds no channel or
// is refused by the backend. Only a sound that really started uses up an id and adds to the play
// count.
int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    prune();
    const std::string path = ensureLoaded(file);
    if (path.empty()) return -1;
    const int channel = takeChannel();
    if (channel < 0) {
        log("audio: no free channel for \"%s\"", file.c_str());
        return -1;
    }
    gain = std::max(gain, 0.f);
    pan = std::clamp(pan, -1.f, 1.f);
    if (!backend_->playOnChannel(channel, path, loop, gain * effectsVolume_, pan)) return -1;
    ActiveEffect e;
    // The gain is stored without the effects volume, so that setEffectsVolume can work out the
    // product again.
    e.playback = {nextId_++, file, loop, pitch, pan, gain, false};
    e.channel = channel;
    e.path = path;
    active_.push_back(std::move(e));
    ++playCounts_[file];
    return active_.back().playback.id;
}

void AudioEngine::stopEffect(int id) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [id](const ActiveEffect& e) { return e.playback.id == id; });
    // An id that has ended or was never given out is ignored.
    if (it != active_.end()) stopActive(it);
}

void AudioEngine::stopAllEffects() {
    for (const auto& e : active_) backend_->stopChannel(e.channel);
    active_.clear();
}

// Affects only the effects active now; one played afterwards starts unpaused.
void AudioEngine::pauseAllEffects() {
    prune();
    for (auto& e : active_) {
        if (e.playback.paused) continue;
        backend_->pauseChannel(e.channel);
        e.playback.paused = true;
    }
}

void AudioEngine::resumeAllEffects() {
    prune();
    for (auto& e : active_) {
        if (!e.playback.paused) continue;
        backend_->resumeChannel(e.channel);
        e.playback.paused = false;
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    // An effect of gain 0.5 goes from 0.4 to 0.2 when the volume drops from 0.8 to 0.4.
    for (const auto& e : active_) backend_->setChannelVolume(e.channel, e.playback.gain * effectsVolume_);
}

void AudioEngine::unloadEffect(const std::string& file) {
    finishPreloading();
    auto it = loaded_.find(file);
    if (it == loaded_.end()) return;
    // A copy, since erasing the entry below destroys the string it holds.
    const std::string path = it->second;
    for (const auto& e : active_) {
        // Channels are stopped before the data goes. The match is by path, so effects started
        // under another name for the same file stop too.
        if (e.path == path) backend_->stopChannel(e.channel);
    }
    std::erase_if(active_, [&path](const ActiveEffect& e) { return e.path == path; });
    loaded_.erase(it);
    releasePath(path);
}

void AudioEngine::preloadBackgroundMusic(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const std::string path = resolve(file);
        if (path.empty()) continue;
        WorkMeter meter(Work::SoundDecoded);
        // Only names that resolve and that the backend accepts are listed as prepared.
        if (backend_->prepareMusic(path)) preparedMusic_.insert(file);
    }
}

// The current music stops even if the new file turns out to be missing. Playing the same path
// again skips the load and starts the music already set in the backend.
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    backend_->stopMusic();
    music_.status = MusicStatus::Stopped;
    const std::string path = resolve(file);
    if (path.empty()) {
        music_ = {};
        return;
    }
    if (path != musicPath_) {
        // Cleared before loading, so that after a failure the next call does not take the old path
        // for loaded.
        musicPath_.clear();
        WorkMeter meter(Work::SoundDecoded);
        if (!backend_->loadMusic(path)) {
            music_ = {};
            return;
        }
        musicPath_ = path;
    }
    // Set before playing, so the music starts at the right level.
    backend_->setMusicVolume(musicVolume_);
    if (!backend_->playMusic(loop)) {
        music_ = {};
        return;
    }
    music_ = {file, loop, MusicStatus::Playing};
}

void AudioEngine::stopBackgroundMusic() {
    // Tests the stored status, so music that ran out by itself still gets its stop and is then
    // marked as stopped.
    if (music_.status == MusicStatus::Stopped) return;
    backend_->stopMusic();
    music_.status = MusicStatus::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    // Uses the live status: music that has run out can be neither paused nor resumed.
    if (musicStatus() != MusicStatus::Playing) return;
    backend_->pauseMusic();
    music_.status = MusicStatus::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (musicStatus() != MusicStatus::Paused) return;
    backend_->resumeMusic();
    music_.status = MusicStatus::Playing;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Kept here as well, since playBackgroundMusic applies it again to each music it starts.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    backend_->setMusicVolume(musicVolume_);
}

MusicStatus AudioEngine::musicStatus() const {
    // A one-shot music that has run out reads as stopped.
    if (music_.status != MusicStatus::Stopped && !backend_->isMusicActive()) return MusicStatus::Stopped;
    return music_.status;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return musicStatus() == MusicStatus::Playing;
}

AudioState AudioEngine::state() const {
    // Waits for a running preload, so loadedEffects includes its results; the call can therefore
    // block.
    finishPreloading();
    AudioState s;
    s.silent = backend_->isSilent();
    s.effectsVolume = effectsVolume_;
    s.musicVolume = musicVolume_;
    for (const auto& [name, path] : loaded_) s.loadedEffects.push_back(name);
    s.preparedMusic.assign(preparedMusic_.begin(), preparedMusic_.end());
    for (const auto& e : active_) {
        // Ended effects are filtered from the snapshot only; active_ keeps them until the next
        // prune().
        if (channelBusy(e)) s.effects.push_back(e.playback);
    }
    s.music = music_;
    // Replaces the stored status, which may still say Playing after the music has run out.
    s.music.status = musicStatus();
    s.effectPlayCounts = playCounts_;
    return s;
}

}  // namespace engine

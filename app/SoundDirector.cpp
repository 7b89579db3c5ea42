/*
 * Turns sound numbers into MP3 paths and hands them to the engine's audio, either as effects or as
 * background music. The two switches are not kept in the object: the setters write them to the
 * settings store, and the refresh methods read them back and apply them as a volume of 1 or 0.
 * preload() sorts the sounds into the two groups, loads them and applies the stored switches, so
 * it belongs before the first playback.
 */
#include "app/SoundDirector.h"

#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"

namespace {

constexpr const char* kMusicKey = "gamemusic";
constexpr const char* kEffectsKey = "gamesoundEffects";
// False until the first preload has switched everything on. After that the flag keeps later starts
// from overwriting the player's own choice.
constexpr const char* kFirstLaunchKey = "sound_first_launch";
// Every value below this is asked for its name at preload.
constexpr int kSoundValueLimit = 500;

// Returns a reference to the holder itself, so that destroyInstance() can empty it and
// getInstance() can fill it again.
std::shared_ptr<SoundDirector>& soundInstance() {
    static std::shared_ptr<SoundDirector> instance;
    return instance;
}

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}
engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

}  // namespace

std::shared_ptr<SoundDirector> SoundDirector::getInstance() {
    auto& instance = soundInstance();
    if (!instance) instance = std::make_shared<SoundDirector>();
    return instance;
}

// Drops only the shared reference: a caller still holding the pointer keeps its object alive. The
// switches survive, since they live in the settings store.
void SoundDirector::destroyInstance() {
    soundInstance().reset();
}

std::string SoundDirector::gSoundName(int sound) {
    switch (sound) {
        case SND_BG_GAME:
            return "bg_poseling dash4_slow";
        case SND_CLICK:
            return "click";
        case SND_CRASH:
            return "crash_2";
        case SND_PLUS_ONE:
            return "plus_one_1";
        case SND_COIN_COLLECT_ONE:
            return "coin_collect_one_2";
        case SND_COINS_REWARD:
            return "coins_reward";
        case SND_SHOP_ITEM_UNLOCK:
            return "shop_item_unlock";
        case SND_COIN_TOUCH:
            return "coin_touch";
        case SND_SHARE_SHUTTER:
            return "share_shutter";
        case SND_BG_MENU:
            return "bg_menu_2";
        case SND_BAR_FILL:
            return "bar_fill";
        case SND_BAR_FILL_COMPLETE:
            return "bar_fill_complete";
        case SND_BG_MENU_COINSTUBE:
            return "bg_menu_coinstube";
        case SND_MY_VIDEO_FLY:
            return "my_video_fly";
        case SND_MY_VIDEO_UPLOAD:
            return "my_video_upload_dissolve_2";
        default:
            return "";
    }
}

bool SoundDirector::isMusic(int sound) {
    return sound == SND_BG_GAME || sound == SND_BG_MENU || sound == SND_BG_MENU_COINSTUBE;
}

std::string SoundDirector::fullSoundPath(const std::string& name) {
    return "MP3/" + name + ".mp3";
}

void SoundDirector::preload_sounds() {
    getInstance()->preload();
}

void SoundDirector::preload() {
    // A missing key reads as false, which is how a first launch is recognised.
    if (!store().getBoolForKey(kFirstLaunchKey, false)) {
        // A fresh install starts with music and effects on.
        setSound(true);
        store().setBoolForKey(kFirstLaunchKey, true);
    }
    // The loops are streamed as music: decoded whole as effects too they would be held twice.
    std::vector<std::string> effects, music;
    // Tries 0 to 499 and skips the values whose name is empty. A new sound is picked up here once
    // gSoundName() has a case for it; a new background loop must be listed in isMusic() too.
    for (int sound = 0; sound < kSoundValueLimit; ++sound) {
        std::string name = gSoundName(sound);
        if (!name.empty()) (isMusic(sound) ? music : effects).push_back(fullSoundPath(name));
    }
    audio().preloadEffects(effects);
    audio().preloadBackgroundMusic(music);
    // On later launches setSound() is not called above, so these two calls are what carry the
    // stored switches into the engine's volumes.
    refresh_sound_effects();
    refresh_music();
}

void SoundDirector::playSound(int sound, bool loop) {
    // The switch is checked only when an effect starts. One that is already sounding is silenced
    // by the volume that refresh_sound_effects() sets.
    if (!is_sound_effects_enabled() || sound == SND_NONE) return;
    audio().playEffect(fullSoundPath(gSoundName(sound)), loop, 1.f, 0.f, 1.f);
}

void SoundDirector::playBgMusic(int sound, bool loop) {
    // Starts the track even when music is switched off, at volume 0. Switching music on later then
    // only has to raise the volume, with no need to know which track was wanted.
    audio().playBackgroundMusic(fullSoundPath(gSoundName(sound)), loop);
}

void SoundDirector::stopBgMusic() {
    audio().stopBackgroundMusic();
}
void SoundDirector::pauseMusic() {
    audio().pauseBackgroundMusic();
}
void SoundDirector::resumeMusic() {
    audio().resumeBackgroundMusic();
}
void SoundDirector::pauseSoundEffects() {
    audio().pauseAllEffects();
}
void SoundDirector::resumeSoundEffects() {
    audio().resumeAllEffects();
}

void SoundDirector::pauseAll() {
    pauseMusic();
    pauseSoundEffects();
}

void SoundDirector::resumeAll() {
    resumeSoundEffects();
    resumeMusic();
}

bool SoundDirector::is_music_enabled() {
    return store().getBoolForKey(kMusicKey, false);
}
bool SoundDirector::is_sound_effects_enabled() {
    return store().getBoolForKey(kEffectsKey, false);
}
bool SoundDirector::is_sound_enabled() {
    // One switch off is enough to make this false.
    return is_music_enabled() && is_sound_effects_enabled();
}
bool SoundDirector::is_music_playing() {
    return audio().isBackgroundMusicPlaying();
}

void SoundDirector::setBackgroundMusicOn(bool on) {
    // The store must be written first, because refresh_music() takes the new state from there and
    // not from an argument.
    store().setBoolForKey(kMusicKey, on);
    refresh_music();
}

void SoundDirector::setSoundEffectsOn(bool on) {
    store().setBoolForKey(kEffectsKey, on);
    refresh_sound_effects();
}

void SoundDirector::setSound(bool on) {
    setBackgroundMusicOn(on);
    setSoundEffectsOn(on);
}

void SoundDirector::refresh_music() {
    audio().setBackgroundMusicVolume(is_music_enabled() ? 1.f : 0.f);
}

void SoundDirector::refresh_sound_effects() {
    audio().setEffectsVolume(is_sound_effects_enabled() ? 1.f : 0.f);
}

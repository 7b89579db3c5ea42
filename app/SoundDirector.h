#pragma once
// Names every sound of the game, plays effects and music through the engine's audio, and
// keeps the player's two switches (music, effects) in the engine's settings store in the
// clear. A switched-off effect is not played; switched-off music plays at volume 0.

#include <memory>
#include <string>

enum gSound : int {
    SND_NONE = -1,
    SND_BG_GAME = 1,
    SND_CLICK = 2,
    SND_CRASH = 3,
    SND_PLUS_ONE = 4,
    SND_COIN_COLLECT_ONE = 5,
    SND_COINS_REWARD = 6,
    SND_SHOP_ITEM_UNLOCK = 7,
    SND_COIN_TOUCH = 8,
    SND_SHARE_SHUTTER = 9,
    SND_BG_MENU = 10,
    SND_BAR_FILL = 11,
    SND_BAR_FILL_COMPLETE = 12,
    SND_BG_MENU_COINSTUBE = 13,
    SND_MY_VIDEO_FLY = 14,
    SND_MY_VIDEO_UPLOAD = 15,
};

class SoundDirector {
  public:
    static std::shared_ptr<SoundDirector> getInstance();
    static void destroyInstance();

    // The base name of the sound's file, or "" for a value that names no sound.
    static std::string gSoundName(int sound);
    // The background loops, played as music (streamed) rather than as effects.
    static bool isMusic(int sound);
    // "MP3/" + name + ".mp3".
    static std::string fullSoundPath(const std::string& name);

    static void preload_sounds();
    static void playSound(int sound, bool loop = false);
    static void playBgMusic(int sound, bool loop);
    static void stopBgMusic();
    static void pauseMusic();
    static void resumeMusic();
    static void pauseSoundEffects();
    static void resumeSoundEffects();
    static void pauseAll();
    static void resumeAll();

    static bool is_music_enabled();
    static bool is_sound_effects_enabled();
    static bool is_sound_enabled();
    static bool is_music_playing();
    static void setBackgroundMusicOn(bool on);
    static void setSoundEffectsOn(bool on);
    static void setSound(bool on);
    static void refresh_music();
    static void refresh_sound_effects();

    void preload();
};

/*
 * Runs the SoundDirector against an audio engine with a silent backend, so what would be heard is
 * read from the engine's state instead. The director's functions are static and act on shared
 * singletons: the engine, the stored user settings and the director itself. Most tests call
 * preload_sounds first, as it loads the sounds and sets up the switches. The music and effects
 * switches work differently: music starts at volume zero, while an effect is not started.
 */
#include "app/SoundDirector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

namespace {

// Gives each test its own audio engine and its own settings folder, so no switch or playing sound
// passes from one test to the next.
class SoundDirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        // Dropped after the writable path is set, so the next use of the settings reads from this
        // test's folder and not from values held in memory.
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
    }
    void TearDown() override {
        // These singletons outlive the fixture object, so they have to be taken down by hand.
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        SoundDirector::destroyInstance();
    }
    // Returns the state by value, a snapshot: call it again after each action, since a copy taken
    // earlier doesn't follow the engine.
    static engine::AudioState audio() { return engine::AudioEngine::getInstance().state(); }

    // gtest builds a new fixture object for each test, so each one gets its own folder.
    testing_support::TempDir dir;
};

TEST_F(SoundDirectorTest, NamesAndPaths) {
    EXPECT_EQ(SoundDirector::fullSoundPath(SoundDirector::gSoundName(SND_CLICK)), "MP3/click.mp3");
    EXPECT_EQ(SoundDirector::gSoundName(SND_BG_GAME), "bg_poseling dash4_slow");
    EXPECT_EQ(SoundDirector::gSoundName(SND_MY_VIDEO_UPLOAD), "my_video_upload_dissolve_2");
    // Ids without a sound, negative ones and ones far past the end included, give an empty name.
    for (int none : {-1, 0, 16, 499}) EXPECT_EQ(SoundDirector::gSoundName(none), "") << none;
}

TEST_F(SoundDirectorTest, FreshInstallTurnsBothSwitchesOnAndPreloadsEverySound) {
    // Before the first preload the sound counts as off. preload_sounds then turns both switches on
    // and records the first launch in the settings, which is what lets a later launch tell a
    // stored "off" from a fresh install.
    EXPECT_FALSE(SoundDirector::is_sound_enabled());
    SoundDirector::preload_sounds();
    EXPECT_TRUE(SoundDirector::is_music_enabled());
    EXPECT_TRUE(SoundDirector::is_sound_effects_enabled());
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("sound_first_launch"));
    // The three loops are opened as music, the other twelve decoded as effects: none twice.
    const engine::AudioState state = audio();
    EXPECT_EQ(state.loadedEffects.size(), 12u);
    EXPECT_EQ(state.preparedMusic, (std::vector<std::string>{"MP3/bg_menu_2.mp3", "MP3/bg_menu_coinstube.mp3",
                                                             "MP3/bg_poseling dash4_slow.mp3"}));
    for (const std::string& music : state.preparedMusic)
        EXPECT_EQ(std::count(state.loadedEffects.begin(), state.loadedEffects.end(), music), 0) << music;
    EXPECT_FLOAT_EQ(audio().musicVolume, 1.f);
    EXPECT_FLOAT_EQ(audio().effectsVolume, 1.f);
}

TEST_F(SoundDirectorTest, SwitchesStayOffAcrossLaunches) {
    SoundDirector::preload_sounds();
    // One call turns off both music and effects, as the checks after the second preload show.
    SoundDirector::setSound(false);
    engine::UserDefault::destroyInstance();  // a new launch reads the file again
    SoundDirector::preload_sounds();
    EXPECT_FALSE(SoundDirector::is_music_enabled());
    EXPECT_FALSE(SoundDirector::is_sound_effects_enabled());
    EXPECT_FLOAT_EQ(audio().musicVolume, 0.f);
    EXPECT_FLOAT_EQ(audio().effectsVolume, 0.f);
}

TEST_F(SoundDirectorTest, EffectsOffPlaysNothingWhileMusicStillStarts) {
    SoundDirector::preload_sounds();
    SoundDirector::setSoundEffectsOn(false);
    // The music switch only sets the volume to 0, so the track still starts and is reported as
    // playing. The effect is held back altogether, and the list of effects stays empty.
    SoundDirector::setBackgroundMusicOn(false);
    SoundDirector::playSound(SND_CLICK, false);
    EXPECT_TRUE(audio().effects.empty());
    SoundDirector::playBgMusic(SND_BG_GAME, true);
    EXPECT_TRUE(SoundDirector::is_music_playing());
    EXPECT_EQ(audio().music.file, "MP3/bg_poseling dash4_slow.mp3");
    EXPECT_FLOAT_EQ(audio().musicVolume, 0.f);
}

TEST_F(SoundDirectorTest, PlaySoundUsesUnitPitchCentrePanAndFullGain) {
    SoundDirector::preload_sounds();
    // Asking for no sound must add nothing, so the single effect found further down can only be
    // the coin.
    SoundDirector::playSound(SND_NONE, false);
    EXPECT_TRUE(audio().effects.empty());
    SoundDirector::playSound(SND_COIN_TOUCH, true);
    auto state = audio();
    ASSERT_EQ(state.effects.size(), 1u);
    const auto& e = state.effects[0];
    EXPECT_EQ(e.file, "MP3/coin_touch.mp3");
    EXPECT_TRUE(e.loop);
    EXPECT_FLOAT_EQ(e.pitch, 1.f);
    EXPECT_FLOAT_EQ(e.pan, 0.f);
    EXPECT_FLOAT_EQ(e.gain, 1.f);
}

TEST_F(SoundDirectorTest, PauseAndResumeAll) {
    SoundDirector::preload_sounds();
    SoundDirector::playBgMusic(SND_BG_MENU, true);
    SoundDirector::playSound(SND_BAR_FILL, true);
    SoundDirector::pauseAll();
    EXPECT_EQ(audio().music.status, engine::MusicStatus::Paused);
    // at(0) throws if the effect is gone, so a pause that dropped the effect instead of holding it
    // would fail here as well.
    EXPECT_TRUE(audio().effects.at(0).paused);
    SoundDirector::resumeAll();
    EXPECT_EQ(audio().music.status, engine::MusicStatus::Playing);
    EXPECT_FALSE(audio().effects.at(0).paused);
    SoundDirector::stopBgMusic();
    EXPECT_FALSE(SoundDirector::is_music_playing());
}

}  // namespace

/*
 * Tests the audio engine without a sound device, by handing it a backend and a function that turns
 * names into paths. The shared fixture uses the silent backend on a temporary folder of dummy
 * files and judges the engine by the AudioState it reports. Where the calls made to the device
 * matter, a test builds its own engine on a recording backend; another backend holds loads back to
 * test decoding in the background. Both keep their records in a struct owned by the test, which
 * therefore has to be declared before the engine that uses it.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <chrono>

#include <mutex>

#include <future>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A device double: records what the engine asks of it and lets a test end sounds "by
// themselves", which the silent backend never does.
class FakeBackend final : public AudioBackend {
  public:
    // Lives in the test and not in the backend, because the engine takes ownership of the backend.
    // The test can read it at any time and also change it to play the part of the device.
    struct Calls {
        std::map<int, float> channelVolume;
        std::map<int, float> channelPan;
        // Taking a channel out of this set is how a test lets a sound run out.
        std::set<int> busy;
        std::set<int> paused;
        std::vector<std::string> unloaded;
        // Lies outside the range 0 to 1, so a volume that was never set differs from one set to 0.
        float musicVolume = -1.f;
        bool musicActive = false;
    };
    explicit FakeBackend(Calls* calls) : c_(calls) {}

    bool isSilent() const override { return false; }
    // Few enough for a test to fill every channel with a handful of sounds.
    int channelCount() const override { return 4; }
    bool loadEffect(const std::string&) override { return true; }
    void unloadEffect(const std::string& path) override { c_->unloaded.push_back(path); }
    bool playOnChannel(int ch, const std::string&, bool, float volume, float pan) override {
        c_->busy.insert(ch);
        c_->channelVolume[ch] = volume;
        c_->channelPan[ch] = pan;
        return true;
    }
    void stopChannel(int ch) override {
        c_->busy.erase(ch);
        // Also forgets the pause, or the next sound on this channel would look paused from the
        // start.
        c_->paused.erase(ch);
    }
    void pauseChannel(int ch) override { c_->paused.insert(ch); }
    void resumeChannel(int ch) override { c_->paused.erase(ch); }
    void setChannelVolume(int ch, float v) override { c_->channelVolume[ch] = v; }
    bool isChannelBusy(int ch) const override { return c_->busy.count(ch) > 0; }
    bool loadMusic(const std::string&) override { return true; }
    // Assigns and returns the same true, so starting music succeeds and marks it active.
    bool playMusic(bool) override { return c_->musicActive = true; }
    void stopMusic() override { c_->musicActive = false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float v) override { c_->musicVolume = v; }
    bool isMusicActive() const override { return c_->musicActive; }

  private:
    Calls* c_;
};

// Gives each test a fresh folder, a fresh engine on the silent backend and a record of the log
// lines.
class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable buffer; afterwards the
        // string holds the name of the new folder.
        std::string pattern = ::testing::TempDir() + "audio_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The slash is stored with the root because paths are built by plain joining.
        root_ = pattern + "/";
        fs::create_directories(root_ + "MP3");
        for (const char* name : {"click", "crash_2", "plus_one_1", "bg_menu_2", "bg_poseling dash4_slow"}) {
            // The tests need these files to exist, not to be playable.
            std::ofstream(root_ + "MP3/" + name + ".mp3") << "ID3 not really audio";
        }
        // The sink points back at this fixture, so TearDown has to remove it before the fixture
        // goes away.
        setLogSink([this](const std::string& line) { logs_.push_back(line); });
        engine_ = std::make_unique<AudioEngine>(std::make_unique<SilentAudioBackend>(), resolver());
    }
    void TearDown() override {
        setLogSink(nullptr);
        // The engine goes before the folder whose files it was given.
        engine_.reset();
        fs::remove_all(root_);
    }

    // Builds the lookup for an engine. It reads the prefix on each call and not once, so a test
    // can redirect names to another folder while the engine is alive. A name without a file gives
    // an empty string.
    AudioEngine::PathResolver resolver() {
        return [this](const std::string& name) {
            const std::string path = root_ + prefix_ + name;
            return fs::exists(path) ? path : std::string();
        };
    }
    int logsMentioning(const std::string& text) const {
        int n = 0;
        // Counts lines, not occurrences: the comparison adds 1 for a line that has the text at
        // least once.
        for (const auto& l : logs_) n += l.find(text) != std::string::npos;
        return n;
    }

    std::string root_;
    std::string prefix_;
    std::vector<std::string> logs_;
    std::unique_ptr<AudioEngine> engine_;
};

TEST_F(AudioEngineTest, PreloadListsLoadedEffectsAndLogsAMissingOneOnce) {
    engine_->preloadEffect("MP3/click.mp3");
    engine_->preloadEffect("MP3/crash_2.mp3");
    // Loading the same name again must not list it twice.
    engine_->preloadEffect("MP3/click.mp3");
    engine_->preloadEffect("MP3/nope.mp3");
    // Asks for the missing file a second time; the log below must still hold one line about it.
    engine_->preloadEffect("MP3/nope.mp3");

    const AudioState s = engine_->state();
    EXPECT_TRUE(s.silent);
    EXPECT_EQ(s.loadedEffects, (std::vector<std::string>{"MP3/click.mp3", "MP3/crash_2.mp3"}));
    EXPECT_TRUE(s.effects.empty());
    EXPECT_EQ(logsMentioning("MP3/nope.mp3"), 1);
}

// Loads wait at a gate the test opens, so the test sees what happens while decoding runs.
class GatedBackend final : public AudioBackend {
  public:
    // Shared between the test and whichever thread does the loading. The mutex guards the load
    // counts and the timeout flag.
    struct Shared {
        std::promise<void> open;
        // Must stay below the promise: members are initialised in order of declaration, and this
        // one takes its future from it. It is a shared future because several loads may wait on
        // it.
        std::shared_future<void> gate = open.get_future().share();
        std::mutex mutex;
        std::map<std::string, int> loads;
        bool timedOut = false;
    };
    explicit GatedBackend(Shared* shared) : s_(shared) {}

    bool isSilent() const override { return false; }
    int channelCount() const override { return 4; }
    bool loadEffect(const std::string& path) override {
        // The wait is limited so that an engine which loads inside the preload call does not hang
        // the test. It goes on after 5 s and leaves the timeout flag as evidence. The lock is
        // taken only afterwards, so waiting loads do not block one another.
        bool opened = s_->gate.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        std::lock_guard lock(s_->mutex);
        if (!opened) s_->timedOut = true;
        // Counts failed decodes too, as it comes before the result is known.
        ++s_->loads[path];
        return path.find("crash") == std::string::npos;  // this one cannot be decoded
    }
    void unloadEffect(const std::string&) override {}
    bool playOnChannel(int, const std::string&, bool, float, float) override { return true; }
    void stopChannel(int) override {}
    void pauseChannel(int) override {}
    void resumeChannel(int) override {}
    void setChannelVolume(int, float) override {}
    bool isChannelBusy(int) const override { return true; }
    bool loadMusic(const std::string&) override { return true; }
    bool playMusic(bool) override { return true; }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    bool isMusicActive() const override { return false; }

  private:
    Shared* s_;
};

TEST_F(AudioEngineTest, APreloadDecodesBehindTheCallerAndPlayingWaitsForIt) {
    GatedBackend::Shared shared;
    AudioEngine engine(std::make_unique<GatedBackend>(&shared), resolver());
    // Mixes two files that decode, one whose decoding fails and one that does not exist.
    engine.preloadEffects({"MP3/click.mp3", "MP3/crash_2.mp3", "MP3/nope.mp3", "MP3/plus_one_1.mp3"});
    // Still decoding: the caller went on.
    shared.open.set_value();
    // The gate is open by now, but the load may still be under way, so playing has to wait for it
    // instead of loading a second time.
    EXPECT_GE(engine.playEffect("MP3/click.mp3"), 0);
    EXPECT_FALSE(shared.timedOut) << "the preload held the caller until its decoding was done";
    // The last file was never played, so the state itself has to take account of preloads that are
    // still pending.
    EXPECT_EQ(engine.state().loadedEffects, (std::vector<std::string>{"MP3/click.mp3", "MP3/plus_one_1.mp3"}))
        << "what failed to decode stays out";
    // Declared after the engine, so it is released before the engine is destroyed and cannot block
    // a load that the engine may wait for.
    std::lock_guard lock(shared.mutex);
    EXPECT_EQ(shared.loads[root_ + "MP3/click.mp3"], 1) << "a preloaded effect is not decoded again";
    // The lookup found no file, so the backend was not even asked.
    EXPECT_EQ(shared.loads.count(root_ + "MP3/nope.mp3"), 0u);
}

// The arguments of one play and what the state should show for them. Pitch has no expected value
// of its own because it comes back unchanged.
struct PlayCase {
    bool loop;
    float pitch, pan, gain;
    float wantPan, wantGain;
};

// GoogleTest finds this by its name and uses it to describe a failing case; without it the struct
// would be printed as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "loop " << c.loop << " pitch " << c.pitch << " pan " << c.pan << " gain " << c.gain;
}

class AudioPlayTest : public AudioEngineTest, public ::testing::WithParamInterface<PlayCase> {};

// Plays one effect with the case's arguments and compares the single entry in the state with them.
TEST_P(AudioPlayTest, PlayKeepsItsParametersInTheState) {
    const PlayCase& c = GetParam();
    const int id = engine_->playEffect("MP3/click.mp3", c.loop, c.pitch, c.pan, c.gain);
    ASSERT_GT(id, 0);

    const AudioState s = engine_->state();
    ASSERT_EQ(s.effects.size(), 1u);
    // Refers into the local copy of the state, which lives until the end of the test.
    const EffectPlayback& e = s.effects[0];
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.file, "MP3/click.mp3");
    EXPECT_EQ(e.loop, c.loop);
    EXPECT_FLOAT_EQ(e.pitch, c.pitch);
    EXPECT_FLOAT_EQ(e.pan, c.wantPan);
    EXPECT_FLOAT_EQ(e.gain, c.wantGain);
    EXPECT_FALSE(e.paused);
    // Played without a preload: loaded on demand.
    EXPECT_EQ(s.loadedEffects, std::vector<std::string>{"MP3/click.mp3"});
    EXPECT_EQ(s.effectPlayCounts.at("MP3/click.mp3"), 1);
}

// The last two cases leave the allowed ranges. Pan is limited on both sides, 3 to 1 and -7 to -1,
// while gain has only a lower limit: 2 stays 2, but -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(Cases, AudioPlayTest,
                         ::testing::Values(PlayCase{false, 1.f, 0.f, 1.f, 0.f, 1.f},
                                           PlayCase{true, 1.5f, -0.5f, 0.25f, -0.5f, 0.25f},
                                           PlayCase{false, 0.5f, 3.f, 2.f, 1.f, 2.f},
                                           PlayCase{true, 1.f, -7.f, -1.f, -1.f, 0.f}));

TEST_F(AudioEngineTest, MissingFileGivesMinusOneAndChangesNothing) {
    EXPECT_EQ(engine_->playEffect("MP3/nope.mp3"), -1);
    EXPECT_EQ(engine_->playEffect(""), -1);
    const AudioState s = engine_->state();
    EXPECT_TRUE(s.effects.empty());
    EXPECT_TRUE(s.loadedEffects.empty());
    // A failed play is not counted as a play.
    EXPECT_TRUE(s.effectPlayCounts.empty());
    EXPECT_EQ(logsMentioning("MP3/nope.mp3"), 1);
}

TEST_F(AudioEngineTest, StopEffectStopsOnlyThatOneAndIgnoresUnknownIds) {
    const int a = engine_->playEffect("MP3/click.mp3", true);
    const int b = engine_->playEffect("MP3/crash_2.mp3");
    const int c = engine_->playEffect("MP3/click.mp3");
    // Ids grow with each play, and the checks below rely on the state listing the effects in that
    // order.
    EXPECT_TRUE(a < b && b < c);

    engine_->stopEffect(b);
    // Repeats a stop, then tries the value that a failed play returns and an id that was not given
    // out. A caller may pass on whatever it holds without checking.
    engine_->stopEffect(b);
    engine_->stopEffect(-1);
    engine_->stopEffect(12345);
    auto s = engine_->state();
    ASSERT_EQ(s.effects.size(), 2u);
    EXPECT_EQ(s.effects[0].id, a);
    EXPECT_EQ(s.effects[1].id, c);
    // Counts plays since the start, so stopping an effect does not lower it.
    EXPECT_EQ(s.effectPlayCounts.at("MP3/click.mp3"), 2);

    engine_->stopAllEffects();
    s = engine_->state();
    EXPECT_TRUE(s.effects.empty());
    EXPECT_EQ(s.loadedEffects.size(), 2u);  // stopping keeps the data
}

TEST_F(AudioEngineTest, PauseAllPausesWhatSoundsAndResumeAllBringsItBack) {
    const int a = engine_->playEffect("MP3/click.mp3", true);
    const int b = engine_->playEffect("MP3/crash_2.mp3");
    engine_->pauseAllEffects();
    // Pausing applies to the sounds of that moment and is not a lasting mode, so an effect played
    // afterwards sounds at once.
    const int late = engine_->playEffect("MP3/plus_one_1.mp3");

    auto s = engine_->state();
    ASSERT_EQ(s.effects.size(), 3u);
    EXPECT_TRUE(s.effects[0].paused);
    EXPECT_TRUE(s.effects[1].paused);
    EXPECT_EQ(s.effects[2].id, late);
    EXPECT_FALSE(s.effects[2].paused);

    // Stops an effect while it is paused; resuming must not bring it back.
    engine_->stopEffect(b);
    engine_->resumeAllEffects();
    s = engine_->state();
    ASSERT_EQ(s.effects.size(), 2u);
    EXPECT_EQ(s.effects[0].id, a);
    for (const auto& e : s.effects) EXPECT_FALSE(e.paused);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndKept) {
    // Values outside 0 to 1 end at the nearer limit, such as -0.3 at 0 and 4 at 1.
    const struct {
        float set, want;
    } cases[] = {{0.5f, 0.5f}, {0.f, 0.f}, {1.f, 1.f}, {-0.3f, 0.f}, {4.f, 1.f}};
    for (const auto& c : cases) {
        engine_->setEffectsVolume(c.set);
        engine_->setBackgroundMusicVolume(c.set);
        // The getters and the state are read separately and must agree on the limited value.
        EXPECT_FLOAT_EQ(engine_->getEffectsVolume(), c.want) << c.set;
        EXPECT_FLOAT_EQ(engine_->getBackgroundMusicVolume(), c.want) << c.set;
        EXPECT_FLOAT_EQ(engine_->state().effectsVolume, c.want);
        EXPECT_FLOAT_EQ(engine_->state().musicVolume, c.want);
    }
}

// Walks one engine through a table of operations and checks status, file name and the playing flag
// after each. Every row builds on the state left by the rows above it, so their order matters.
TEST_F(AudioEngineTest, MusicMovesThroughItsStates) {
    enum Op { Play, PlayOther, Pause, Resume, Stop };
    const struct {
        Op op;
        // Status and file are checked apart because a stopped music keeps its file name.
        MusicStatus want;
        const char* file;
    } steps[] = {
        {Pause, MusicStatus::Stopped, ""},  // nothing to pause yet
        {Resume, MusicStatus::Stopped, ""},
        {Play, MusicStatus::Playing, "MP3/bg_menu_2.mp3"},
        {Pause, MusicStatus::Paused, "MP3/bg_menu_2.mp3"},
        {Pause, MusicStatus::Paused, "MP3/bg_menu_2.mp3"},
        {Resume, MusicStatus::Playing, "MP3/bg_menu_2.mp3"},
        {Stop, MusicStatus::Stopped, "MP3/bg_menu_2.mp3"},
        {Resume, MusicStatus::Stopped, "MP3/bg_menu_2.mp3"},  // a stopped music is not resumed
        {Play, MusicStatus::Playing, "MP3/bg_menu_2.mp3"},
        {PlayOther, MusicStatus::Playing, "MP3/bg_poseling dash4_slow.mp3"},
        {Pause, MusicStatus::Paused, "MP3/bg_poseling dash4_slow.mp3"},
        {Play, MusicStatus::Playing, "MP3/bg_menu_2.mp3"},  // playing while paused starts afresh
    };
    int i = 0;
    for (const auto& step : steps) {
        switch (step.op) {
            case Play:
                engine_->playBackgroundMusic("MP3/bg_menu_2.mp3", true);
                break;
            case PlayOther:
                engine_->playBackgroundMusic("MP3/bg_poseling dash4_slow.mp3", false);
                break;
            case Pause:
                engine_->pauseBackgroundMusic();
                break;
            case Resume:
                engine_->resumeBackgroundMusic();
                break;
            case Stop:
                engine_->stopBackgroundMusic();
                break;
        }
        const AudioState s = engine_->state();
        EXPECT_EQ(s.music.status, step.want) << "step " << i;
        EXPECT_EQ(s.music.file, step.file) << "step " << i;
        // A paused music counts as not playing, just like a stopped one.
        EXPECT_EQ(engine_->isBackgroundMusicPlaying(), step.want == MusicStatus::Playing) << "step " << i;
        ++i;
    }
    // The last row plays with looping on after another music had it off, so the flag must come
    // from the latest play.
    EXPECT_TRUE(engine_->state().music.loop);
}

TEST_F(AudioEngineTest, MissingMusicStopsTheOldOneAndLeavesNoMusic) {
    engine_->playBackgroundMusic("MP3/bg_menu_2.mp3", true);
    // The old music stops even though the new one cannot start, and its name is cleared as well.
    // That leaves the later resume nothing to bring back.
    engine_->playBackgroundMusic("MP3/gone.mp3", true);
    const AudioState s = engine_->state();
    EXPECT_EQ(s.music.status, MusicStatus::Stopped);
    EXPECT_TRUE(s.music.file.empty());
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_EQ(logsMentioning("MP3/gone.mp3"), 1);
    engine_->resumeBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
}

// Unloading works by file: both plays of the unloaded one end, looping or not, and the effect of
// the other file goes on.
TEST_F(AudioEngineTest, UnloadStopsTheFilesEffectsAndFreesItsData) {
    engine_->playEffect("MP3/click.mp3", true);
    const int other = engine_->playEffect("MP3/crash_2.mp3", true);
    engine_->playEffect("MP3/click.mp3");
    engine_->unloadEffect("MP3/click.mp3");
    // Unloading a name that was never loaded must leave the rest as it is.
    engine_->unloadEffect("MP3/never-loaded.mp3");

    auto s = engine_->state();
    ASSERT_EQ(s.effects.size(), 1u);
    EXPECT_EQ(s.effects[0].id, other);
    EXPECT_EQ(s.loadedEffects, std::vector<std::string>{"MP3/crash_2.mp3"});
    // The data is gone, but playing loads it again on demand.
    EXPECT_GT(engine_->playEffect("MP3/click.mp3"), 0);
}

TEST_F(AudioEngineTest, FullChannelsGiveWayOldestOneShotFirstNeverALoop) {
    const int loop = engine_->playEffect("MP3/click.mp3", true);
    const int firstShot = engine_->playEffect("MP3/crash_2.mp3");
    // Starts at 2 because two channels are already taken. The rest are filled with loops, which
    // leaves the second sound as the only one that may give way.
    for (int i = 2; i < SilentAudioBackend::kChannels; ++i) engine_->playEffect("MP3/crash_2.mp3", true);
    ASSERT_EQ(engine_->state().effects.size(), static_cast<size_t>(SilentAudioBackend::kChannels));

    const int newest = engine_->playEffect("MP3/plus_one_1.mp3");
    ASSERT_GT(newest, 0);
    auto s = engine_->state();
    EXPECT_EQ(s.effects.size(), static_cast<size_t>(SilentAudioBackend::kChannels));
    // The loop is older than the evicted sound and still there, so age alone does not decide.
    EXPECT_EQ(s.effects.front().id, loop);
    for (const auto& e : s.effects) EXPECT_NE(e.id, firstShot);

    // Now every channel but the newest one-shot loops; the next one takes the one-shot's place,
    // and once only loops remain there is no room.
    EXPECT_GT(engine_->playEffect("MP3/plus_one_1.mp3", true), 0);
    // With loops on every channel the play fails like one of a missing file, and the log tells the
    // two apart.
    EXPECT_EQ(engine_->playEffect("MP3/plus_one_1.mp3"), -1);
    EXPECT_EQ(logsMentioning("no free channel"), 1);
}

// The same name leads to another file after the search path changes. The engine has to compare the
// resolved path and not just the name, or it would go on playing the old data.
TEST_F(AudioEngineTest, ChangedSearchPathsLoadTheNewFile) {
    fs::create_directories(root_ + "HD/MP3");
    std::ofstream(root_ + "HD/MP3/click.mp3") << "other";
    engine_->playEffect("MP3/click.mp3", true);
    // Takes effect with the next lookup, because the resolver reads the prefix each time.
    prefix_ = "HD/";
    const int id = engine_->playEffect("MP3/click.mp3", true);
    auto s = engine_->state();
    // The old data went with the effect that used it.
    ASSERT_EQ(s.effects.size(), 1u);
    EXPECT_EQ(s.effects[0].id, id);
    EXPECT_EQ(s.loadedEffects, std::vector<std::string>{"MP3/click.mp3"});
}

// The volume sent to the device is the effect's gain times the common effects volume, and pan is
// passed on as it is. The first two sounds are on channels 0 and 1.
TEST_F(AudioEngineTest, DeviceSeesGainTimesEffectsVolumeAndPan) {
    FakeBackend::Calls calls;
    AudioEngine engine(std::make_unique<FakeBackend>(&calls), resolver());
    engine.setEffectsVolume(0.5f);
    engine.playEffect("MP3/click.mp3", true, 1.f, -0.25f, 0.5f);
    const int b = engine.playEffect("MP3/crash_2.mp3", true, 1.f, 0.75f, 1.f);
    // Gain 0.5 times volume 0.5.
    EXPECT_FLOAT_EQ(calls.channelVolume[0], 0.25f);
    EXPECT_FLOAT_EQ(calls.channelPan[0], -0.25f);
    EXPECT_FLOAT_EQ(calls.channelVolume[1], 0.5f);
    EXPECT_FLOAT_EQ(calls.channelPan[1], 0.75f);

    engine.setEffectsVolume(0.f);
    EXPECT_FLOAT_EQ(calls.channelVolume[0], 0.f);
    EXPECT_FLOAT_EQ(calls.channelVolume[1], 0.f);
    // Coming back from 0 restores 0.5 and 1, so the gains must be kept apart from the product.
    // Scaling the last device volume would leave both at 0.
    engine.setEffectsVolume(1.f);
    EXPECT_FLOAT_EQ(calls.channelVolume[0], 0.5f);
    EXPECT_FLOAT_EQ(calls.channelVolume[1], 1.f);

    engine.pauseAllEffects();
    EXPECT_EQ(calls.paused, (std::set<int>{0, 1}));
    engine.stopEffect(b);
    // Stopping the second effect frees channel 1 and leaves the paused one on channel 0.
    EXPECT_EQ(calls.busy, std::set<int>{0});

    engine.setBackgroundMusicVolume(0.f);
    engine.playBackgroundMusic("MP3/bg_menu_2.mp3", true);
    EXPECT_FLOAT_EQ(calls.musicVolume, 0.f);  // a switched-off music still plays, silently
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, SoundsThatEndByThemselvesLeaveTheStateAndFreeTheirChannel) {
    FakeBackend::Calls calls;
    AudioEngine engine(std::make_unique<FakeBackend>(&calls), resolver());
    engine.playEffect("MP3/click.mp3");
    const int loop = engine.playEffect("MP3/crash_2.mp3", true);
    engine.playBackgroundMusic("MP3/bg_menu_2.mp3", false);

    calls.busy.erase(0);  // the one-shot ran out
    // Nothing tells the engine about either ending; it has to ask the backend.
    calls.musicActive = false;
    auto s = engine.state();
    ASSERT_EQ(s.effects.size(), 1u);
    EXPECT_EQ(s.effects[0].id, loop);
    EXPECT_EQ(s.music.status, MusicStatus::Stopped);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    // Music that ran out must stay stopped and not turn into paused, or a later resume could start
    // it again.
    engine.pauseBackgroundMusic();
    EXPECT_EQ(engine.state().music.status, MusicStatus::Stopped);

    // Channel 0 is free again, so four channels hold four sounds without evicting the loop.
    for (int i = 0; i < 3; ++i) EXPECT_GT(engine.playEffect("MP3/plus_one_1.mp3", true), 0);
    EXPECT_EQ(engine.state().effects.size(), 4u);
}

TEST_F(AudioEngineTest, SharedDataIsFreedOnlyWhenNoNameUsesItAnyMore) {
    FakeBackend::Calls calls;
    const std::string click = root_ + "MP3/click.mp3";
    // Sends every name to one file, so two names come to share the same loaded data.
    AudioEngine engine(std::make_unique<FakeBackend>(&calls), [click](const std::string&) { return click; });
    engine.preloadEffect("MP3/click.mp3");
    engine.preloadEffect("click-alias");
    engine.unloadEffect("MP3/click.mp3");
    // The other name still uses the data, so the device must not have been told to free it.
    EXPECT_TRUE(calls.unloaded.empty());
    engine.unloadEffect("click-alias");
    // The device is given the resolved path, and exactly once for both names.
    EXPECT_EQ(calls.unloaded, std::vector<std::string>{click});
}

// Uses the shared instance and so needs no fixture. It has to clean up after itself, since that
// instance would outlast the test.
TEST(AudioEngineShared, SetInstanceReplacesAndDestroyMakesAFreshOne) {
    auto mine = std::make_unique<AudioEngine>(std::make_unique<SilentAudioBackend>(),
                                              [](const std::string&) { return std::string(); });
    // Noted before the move, which leaves the unique pointer empty.
    AudioEngine* raw = mine.get();
    AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(&AudioEngine::getInstance(), raw);
    AudioEngine::getInstance().setEffectsVolume(0.2f);
    AudioEngine::destroyInstance();
    // The full default volume, and not the 0.2 set above, shows that this is a new engine.
    EXPECT_FLOAT_EQ(AudioEngine::getInstance().getEffectsVolume(), 1.f);
    AudioEngine::destroyInstance();
}

}  // namespace
}  // namespace engine

/*
 * Runs the SDL_mixer backend behind a real AudioEngine and checks what the engine reports back.
 * One test makes the device open fail and checks the silent fallback; the fixture tests use SDL's
 * dummy driver, so no hardware is needed. SetUp writes small sound files to a temporary directory,
 * opens the backend and gives the engine a resolver that maps names to those files. Playback runs
 * in real time, so tests that expect a sound to end poll for it. The mixer opens once at a time,
 * so one engine has to go before the next can open it.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/AudioEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    // Kept as a bare pointer, so the name has to outlive the object; the callers here pass string
    // literals.
    const char* name_;
    // Empty means the variable was unset before, so the destructor removes it; a variable that
    // held an empty string is put back as such.
    std::optional<std::string> old_;
};

// A mono 16-bit PCM WAV of `ms` milliseconds of a quiet tone.
void writeWav(const std::string& path, int ms) {
    const uint32_t rate = 22050;
    // 40 ms gives 22050 * 40 / 1000 = 882 samples, or 1764 data bytes. The product is 32-bit and
    // would wrap above roughly 194 seconds.
    const uint32_t samples = rate * static_cast<uint32_t>(ms) / 1000;
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes - 8 = 36, plus the
    // data.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // The sign flips after 25 samples, so a full wave takes 50: 22050 / 50 = 441 Hz.
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 300 : -300));
}

TEST(SdlMixerAudioBackend, UnopenableDeviceFallsBackToTheSilentBackend) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(SdlMixerAudioBackend::open(), nullptr);
    auto backend = AudioEngine::openDefaultBackend();
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->isSilent());

    // The engine on the fallback keeps working books.
    AudioEngine engine(std::move(backend), [](const std::string& n) { return n == "x" ? "/dev/null" : ""; });
    EXPECT_TRUE(engine.isSilent());
    EXPECT_GT(engine.playEffect("x", true), 0);
    EXPECT_EQ(engine.state().effects.size(), 1u);
}

class SdlMixerDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "mixer_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern + "/";
        writeWav(root_ + "short.wav", 40);
        writeWav(root_ + "long.wav", 2000);
        std::ofstream(root_ + "garbage.mp3") << "this is no sound at all";
        // The dummy driver opens without hardware and consumes audio in real time.
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        // The driver override ends with SetUp, so the device has to be opened before that.
        auto backend = SdlMixerAudioBackend::open();
        if (!backend) GTEST_SKIP() << "no audio device, not even the dummy one";
        engine_ = std::make_unique<AudioEngine>(std::move(backend), [this](const std::string& name) {
            const std::string path = root_ + name;
            return fs::exists(path) ? path : std::string();
        });
    }
    void TearDown() override {
        // The engine goes first, which frees the mixer for the next test. This also runs after a
        // skipped SetUp, where engine_ is still null.
        engine_.reset();
        fs::remove_all(root_);
    }

    template <class F>
    bool waitFor(F done, std::chrono::milliseconds deadline = 5s) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }

    std::string root_;
    std::unique_ptr<AudioEngine> engine_;
};

TEST_F(SdlMixerDeviceTest, OnlyOneMixerAtATime) {
    EXPECT_FALSE(engine_->isSilent());
    EXPECT_EQ(SdlMixerAudioBackend::open(), nullptr);
}

TEST_F(SdlMixerDeviceTest, OneShotEndsByItselfWhileALoopKeepsPlaying) {
    const int shot = engine_->playEffect("short.wav", false, 1.f, -1.f, 1.f);
    const int loop = engine_->playEffect("short.wav", true, 1.f, 0.5f, 0.5f);
    ASSERT_GT(shot, 0);
    ASSERT_GT(loop, 0);
    // Both effects use the same 40 ms file, so the drop to one entry has to come from the
    // one-shot; the id check below confirms it.
    EXPECT_TRUE(waitFor([&] { return engine_->state().effects.size() == 1; }));
    auto s = engine_->state();
    ASSERT_EQ(s.effects.size(), 1u);
    EXPECT_EQ(s.effects[0].id, loop);

    engine_->pauseAllEffects();
    EXPECT_TRUE(engine_->state().effects[0].paused);
    engine_->resumeAllEffects();
    engine_->stopEffect(loop);
    EXPECT_TRUE(engine_->state().effects.empty());
}

TEST_F(SdlMixerDeviceTest, UndecodableOrMissingFilesGiveMinusOne) {
    // This file exists, so the resolver finds it and the failure comes from decoding; the missing
    // name below resolves to an empty path.
    EXPECT_EQ(engine_->playEffect("garbage.mp3"), -1);
    EXPECT_EQ(engine_->playEffect("missing.mp3"), -1);
    EXPECT_TRUE(engine_->state().loadedEffects.empty());
    engine_->playBackgroundMusic("garbage.mp3", true);
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerDeviceTest, MusicPlaysPausesResumesAndAOneShotMusicEnds) {
    engine_->playBackgroundMusic("long.wav", true);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_EQ(engine_->state().music.status, MusicStatus::Paused);
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->stopBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());

    engine_->playBackgroundMusic("short.wav", false);
    EXPECT_TRUE(waitFor([&] { return !engine_->isBackgroundMusicPlaying(); }));
    EXPECT_EQ(engine_->state().music.status, MusicStatus::Stopped);
}

// The content pack's sounds are MP3; when a built pack is around, its click must decode.
TEST_F(SdlMixerDeviceTest, ContentPackMp3Decodes) {
    const char* content = std::getenv("POSELING_CONTENT_DIR");
    const std::string click = content ? std::string(content) + "/MP3/click.mp3" : std::string();
    if (click.empty() || !fs::exists(click)) GTEST_SKIP() << "no built content pack";
    engine_.reset();  // frees the mixer for a second engine
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // The resolver ignores the name it gets, so both calls below load the same click file.
    AudioEngine mixer(SdlMixerAudioBackend::open(), [click](const std::string&) { return click; });
    ASSERT_FALSE(mixer.isSilent());
    EXPECT_GT(mixer.playEffect("MP3/click.mp3"), 0);
    mixer.playBackgroundMusic("MP3/click.mp3", false);
    EXPECT_TRUE(mixer.isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace engine

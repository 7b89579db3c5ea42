#include "platform/AdManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "platform/NativeHelper.h"
#include "support/RecordingHost.h"
#include "support/TempDir.h"

using platform::AdManager;
using platform::NativeHelper;
using testing_support::HostCallRecord;
using testing_support::RecordingHost;

namespace {

struct Report {
    platform::WATCH_VIDEO_TYPE type;
    int state;
    bool operator==(const Report&) const = default;
};

class RecordingDelegate : public platform::AdManagerDelegate {
  public:
    void ad_video_didchange_state(platform::WATCH_VIDEO_TYPE type,
                                  platform::WATCH_VIDEO_STATE state) override {
        reports.push_back({type, state});
    }
    std::vector<Report> reports;
};

class AdManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto recording = std::make_unique<RecordingHost>();
        host = recording.get();
        NativeHelper::setHost(std::move(recording));
        NativeHelper::clearCallbacks();
        // The silent backend plays any file it can read.
        for (const char* name : {"music.mp3", "effect.mp3"})
            std::ofstream(dir.path() + "/" + name) << "sound";
        engine::AudioEngine::setInstance(std::make_unique<engine::AudioEngine>(
            std::make_unique<engine::SilentAudioBackend>(),
            [this](const std::string& name) { return dir.path() + "/" + name; }));
        audio().playBackgroundMusic("music.mp3", true);
        audio().playEffect("effect.mp3", true);
    }
    void TearDown() override {
        AdManager::destroyInstance();
        NativeHelper::clearCallbacks();
        NativeHelper::setHost(nullptr);
        engine::AudioEngine::destroyInstance();
    }

    static engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
    static bool soundPlaying() {
        auto state = audio().state();
        return state.music.status == engine::MusicStatus::Playing && !state.effects.empty() &&
               !state.effects.front().paused;
    }
    static bool soundPaused() {
        auto state = audio().state();
        return state.music.status == engine::MusicStatus::Paused && !state.effects.empty() &&
               state.effects.front().paused;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : host->calls) out.push_back(c.name);
        return out;
    }

    testing_support::TempDir dir;
    RecordingHost* host = nullptr;
    RecordingDelegate delegate;
};

TEST_F(AdManagerTest, FieldsStartAtTheirDefaults) {
    auto ads = AdManager::getInstance();
    EXPECT_EQ(ads->gameOverCount, 0);
    EXPECT_EQ(ads->videoGameOverCount, 0);
    EXPECT_EQ(ads->videoShowCount, 0);
    EXPECT_EQ(ads->getCurrentVideoType(), platform::WVT_NONE);
    EXPECT_FALSE(ads->getVideoAdAvailable());
    EXPECT_EQ(ads->getInterstitialShowCount(), 0);
    EXPECT_EQ(ads->getDelegate(), nullptr);
    EXPECT_EQ(AdManager::getInstance(), ads) << "one instance";
}

TEST_F(AdManagerTest, TheFirstInstanceRegistersItsVideoCallbackWithTheHost) {
    AdManager::getInstance()->setDelegate(&delegate);
    EXPECT_TRUE(host->calls.empty()) << "registering calls no host method";
    // The host reports without a show having registered anything.
    NativeHelper::heyzapVideoCompleted("tag", 0);
    EXPECT_EQ(delegate.reports, (std::vector<Report>{{platform::WVT_NONE, 0}}));
}

TEST_F(AdManagerTest, BannerAndInterstitialCallsReachTheirHostMethods) {
    auto ads = AdManager::getInstance();
    ads->show_BannerAd();
    ads->hide_BannerAd();
    ads->fetch_BannerAd();
    ads->fetch_InterstitialAd();
    ads->show_InterstitialAd();
    ads->show_InterstitialAd();
    EXPECT_EQ(names(), (std::vector<std::string>{"showAd", "hideAd", "preloadInterstitial",
                                                 "showInterstitial", "showInterstitial"}));
    EXPECT_EQ(ads->getInterstitialShowCount(), 2);
}

TEST_F(AdManagerTest, FetchAsksTheHostOnlyWhileNoVideoIsAvailable) {
    auto ads = AdManager::getInstance();
    ads->fetch_VideoAd(platform::WVT_GAMEOVER);
    EXPECT_EQ(names(), (std::vector<std::string>{"isHeyzapAvailable", "fetchHeyzapVideoAd"}));
    EXPECT_EQ(ads->getCurrentVideoType(), platform::WVT_GAMEOVER);

    host->calls.clear();
    host->answers["isHeyzapAvailable"] = true;
    ads->fetch_VideoAd(platform::WVT_NONE);
    EXPECT_EQ(names(), (std::vector<std::string>{"isHeyzapAvailable"}));
    EXPECT_EQ(ads->getCurrentVideoType(), platform::WVT_GAMEOVER) << "an available video keeps its purpose";
}

TEST_F(AdManagerTest, ShowingAnAvailableVideoPausesTheSoundAndTheCompletionResumesIt) {
    auto ads = AdManager::getInstance();
    ads->setDelegate(&delegate);
    host->answers["isHeyzapAvailable"] = true;
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    EXPECT_EQ(names(), (std::vector<std::string>{"isHeyzapAvailable", "showHeyzapVideoAdWithCallBack"}));
    EXPECT_TRUE(soundPaused());
    EXPECT_TRUE(delegate.reports.empty());

    NativeHelper::heyzapVideoCompleted("any tag", platform::WVS_COMPLETED);
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(delegate.reports, (std::vector<Report>{{platform::WVT_GAMEOVER, 0}}));
}

TEST_F(AdManagerTest, ShowingWithoutAnAvailableVideoStillAsksTheHostAndLeavesTheSoundPlaying) {
    auto ads = AdManager::getInstance();
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    EXPECT_EQ(names(), (std::vector<std::string>{"isHeyzapAvailable", "showHeyzapVideoAdWithCallBack"}));
    EXPECT_TRUE(soundPlaying());
    EXPECT_EQ(ads->getCurrentVideoType(), platform::WVT_GAMEOVER);
}

TEST_F(AdManagerTest, OnlyStatesZeroAndFiveReachTheDelegateAndOnlyZeroResumesTheSound) {
    const struct {
        int state;
        bool told;
        bool resumes;
    } cases[] = {{0, true, true},   {5, true, false},   {1, false, false}, {3, false, false},
                 {4, false, false}, {-1, false, false}, {6, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto ads = AdManager::getInstance();
        ads->setDelegate(&delegate);
        delegate.reports.clear();
        host->answers["isHeyzapAvailable"] = true;
        ads->show_VideoAd(platform::WVT_GAMEOVER);
        ASSERT_TRUE(soundPaused());
        NativeHelper::heyzapVideoCompleted("tag", c.state);
        EXPECT_EQ(delegate.reports.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(delegate.reports.front(), (Report{platform::WVT_GAMEOVER, c.state}));
        }
        EXPECT_EQ(soundPlaying(), c.resumes);
        audio().resumeBackgroundMusic();
        audio().resumeAllEffects();
    }
}

TEST_F(AdManagerTest, TwoCompletionReportsTellTheDelegateTwice) {
    auto ads = AdManager::getInstance();
    ads->setDelegate(&delegate);
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    NativeHelper::heyzapVideoCompleted("tag", 0);
    NativeHelper::heyzapVideoCompleted("tag", 0);
    EXPECT_EQ(delegate.reports,
              (std::vector<Report>{{platform::WVT_GAMEOVER, 0}, {platform::WVT_GAMEOVER, 0}}));
}

TEST_F(AdManagerTest, AReportWithoutADelegateChangesNothingButTheSound) {
    auto ads = AdManager::getInstance();
    host->answers["isHeyzapAvailable"] = true;
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    NativeHelper::heyzapVideoCompleted("tag", 0);
    NativeHelper::heyzapVideoCompleted("tag", 5);
    EXPECT_TRUE(soundPlaying());
}

TEST_F(AdManagerTest, AReportAfterTheInstanceIsGoneReachesNoOne) {
    AdManager::getInstance()->setDelegate(&delegate);
    AdManager::destroyInstance();
    NativeHelper::heyzapVideoCompleted("tag", 0);
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(AdManagerTest, AMissingHostMeansNoVideo) {
    host->missing = {"isHeyzapAvailable", "showHeyzapVideoAdWithCallBack"};
    host->answers["isHeyzapAvailable"] = true;
    auto ads = AdManager::getInstance();
    EXPECT_FALSE(ads->is_available_VideoAd());
    ads->show_VideoAd(platform::WVT_GAMEOVER);
    EXPECT_TRUE(soundPlaying());
}

}  // namespace

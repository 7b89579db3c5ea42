#include "platform/desktop/DesktopHost.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/storage/FileUtils.h"
#include "platform/NativeHelper.h"
#include "platform/PlatformManager.h"
#include "support/RecordingFileSystemCalls.h"
#include "support/TempDir.h"

using platform::DesktopHost;
using platform::DesktopHostOptions;
using platform::DesktopOverlay;
using platform::NativeHelper;
using platform::PlatformManager;

namespace {

class DesktopHostTest : public ::testing::Test {
  protected:
    void install(DesktopHostOptions options = {}) {
        auto desktop = std::make_unique<DesktopHost>(options);
        desktop->setFolder(dir.path());
        host = desktop.get();
        NativeHelper::setHost(std::move(desktop));
    }
    void SetUp() override {
        NativeHelper::clearCallbacks();
        install();
        PlatformManager::setCallBack(
            [this](const std::string& tag, int state) { reports.emplace_back(tag, state); });
    }
    void TearDown() override {
        NativeHelper::clearCallbacks();
        NativeHelper::setHost(nullptr);
    }
    // As the headless runner steps the host: the share writer's copies are in first.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->waitForShares();
            host->update();
        }
    }
    std::vector<int> states() const {
        std::vector<int> out;
        for (const auto& r : reports) out.push_back(r.second);
        return out;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempDir dir;
    DesktopHost* host = nullptr;
    std::vector<std::pair<std::string, int>> reports;
};

TEST_F(DesktopHostTest, AFetchedVideoTurnsAvailableOneSecondLaterWhenAdsFill) {
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    PlatformManager::fetchVideoAds();
    frames(DesktopHost::kVideoFetchFrames - 1);
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    frames(1);
    EXPECT_TRUE(PlatformManager::isHeyzapAvalaible());
}

TEST_F(DesktopHostTest, WithoutFillNoVideoEverTurnsAvailable) {
    install({.network = true, .adsFill = false});
    PlatformManager::fetchVideoAds();
    frames(10 * DesktopHost::kFramesPerSecond);
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible());
    PlatformManager::showVideoAds(
        [this](const std::string& tag, int state) { reports.emplace_back(tag, state); });
    frames(1);
    EXPECT_EQ(host->overlay(), DesktopOverlay::None);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].second, 0) << "nothing was watched, nothing is paid";
}

TEST_F(DesktopHostTest, AShownVideoCountsDownFiveSecondsThenReportsCompletionOnce) {
    PlatformManager::fetchVideoAds();
    frames(DesktopHost::kVideoFetchFrames);
    PlatformManager::showVideoAds(
        [this](const std::string& tag, int state) { reports.emplace_back(tag, state); });
    EXPECT_EQ(host->overlay(), DesktopOverlay::Video);
    EXPECT_EQ(host->overlaySecondsLeft(), 5);
    EXPECT_FALSE(PlatformManager::isHeyzapAvalaible()) << "a shown video is used up";
    frames(DesktopHost::kVideoFrames - 1);
    EXPECT_EQ(host->overlaySecondsLeft(), 1);
    EXPECT_TRUE(reports.empty());
    frames(1);
    EXPECT_EQ(host->overlay(), DesktopOverlay::None);
    frames(1);  // the report reaches the game on the next frame, as from an activity
    EXPECT_EQ(states(), std::vector<int>{0});
    frames(120);
    EXPECT_EQ(states(), std::vector<int>{0});
}

TEST_F(DesktopHostTest, AVideoClosedEarlyReportsAStateThatPaysNothing) {
    PlatformManager::fetchVideoAds();
    frames(DesktopHost::kVideoFetchFrames);
    PlatformManager::showVideoAds(
        [this](const std::string& tag, int state) { reports.emplace_back(tag, state); });
    frames(60);
    host->closeOverlay();
    frames(DesktopHost::kVideoFrames);
    EXPECT_EQ(states(), std::vector<int>{DesktopHost::kVideoClosedState});
}

TEST_F(DesktopHostTest, AnInterstitialClosesByItselfAfterThreeSecondsOrWhenClosed) {
    PlatformManager::showInterstisial();
    EXPECT_EQ(host->overlay(), DesktopOverlay::Interstitial);
    frames(DesktopHost::kInterstitialFrames - 1);
    EXPECT_EQ(host->overlay(), DesktopOverlay::Interstitial);
    frames(1);
    EXPECT_EQ(host->overlay(), DesktopOverlay::None);

    PlatformManager::showInterstisial();
    frames(10);
    host->closeOverlay();
    EXPECT_EQ(host->overlay(), DesktopOverlay::None);
    frames(DesktopHost::kInterstitialFrames);
    EXPECT_TRUE(reports.empty()) << "an interstitial reports nothing";
}

TEST_F(DesktopHostTest, TheBannerAndTheNetworkCheckFollowTheCallsAndTheOptions) {
    EXPECT_FALSE(host->isBannerShown());
    PlatformManager::showAd();
    EXPECT_TRUE(host->isBannerShown());
    PlatformManager::hideAd();
    EXPECT_FALSE(host->isBannerShown());
    EXPECT_TRUE(PlatformManager::isInternetConnection());
    install({.network = false, .adsFill = true});
    EXPECT_FALSE(PlatformManager::isInternetConnection());
}

// Unforced, the check answers what the probe says; --network on|off overrides it.
TEST_F(DesktopHostTest, TheNetworkCheckFollowsItsProbeUnlessForced) {
    const struct {
        std::optional<bool> forced;
        bool probe;
        bool answer;
    } cases[] = {
        {std::nullopt, true, true},
        {std::nullopt, false, false},
        {true, false, true},
        {false, true, false},
    };
    for (const auto& c : cases) {
        bool probed = c.probe;
        install({.network = c.forced, .adsFill = true, .networkProbe = [&probed] { return probed; }});
        EXPECT_EQ(PlatformManager::isInternetConnection(), c.answer) << c.probe;
        probed = !probed;
        EXPECT_EQ(PlatformManager::isInternetConnection(), c.forced ? c.answer : !c.answer)
            << "asked afresh each time";
    }
    install({.network = std::nullopt, .adsFill = true});
    EXPECT_TRUE(PlatformManager::isInternetConnection()) << "without a probe: on";
}

TEST_F(DesktopHostTest, AShareLeavesTheImageAndTheTextInSharesAndReportsTheEnd) {
    std::filesystem::path image = std::filesystem::path(dir.path()) / "snapshot.png";
    std::ofstream(image, std::ios::binary) << "PNG bytes";
    std::vector<bool> finished;
    PlatformManager::setShareDidFinishCallBack([&](bool ok) { finished.push_back(ok); });
    const std::string text = "I scored 42 \xF0\x9F\x98\x80";
    PlatformManager::share(image.string(), text);
    PlatformManager::share(image.string(), "again");
    EXPECT_TRUE(finished.empty()) << "the sheet answers on a later frame";
    frames(1);
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
    std::filesystem::path shares = std::filesystem::path(dir.path()) / DesktopHost::kSharesFolder;
    EXPECT_EQ(read(shares / "snapshot_1.png"), "PNG bytes");
    EXPECT_EQ(read(shares / "snapshot_1.txt"), text);
    EXPECT_EQ(read(shares / "snapshot_2.txt"), "again");
}

// A kill half way through a share must leave no broken picture for good: the picture goes through
// the atomic writer (synced temporary, rename), and a cut-short write keeps only a temporary.
TEST_F(DesktopHostTest, ASharedPictureIsWrittenAsEveryOtherFile) {
    std::filesystem::path image = std::filesystem::path(dir.path()) / "snapshot.png";
    std::ofstream(image, std::ios::binary) << "PNG bytes";
    std::filesystem::path shares = std::filesystem::path(dir.path()) / DesktopHost::kSharesFolder;
    {
        testing_support::RecordingFileSystemCalls calls;
        PlatformManager::share(image.string(), "text");
        host->waitForShares();  // the copy is made on the share writer
        // Reading the picture goes through the seam too: the copy's writing starts at its create.
        const auto steps = calls.steps();
        const auto create = std::find(steps.begin(), steps.end(), "create snapshot_1.png.tmp");
        ASSERT_GE(steps.end() - create, 5);
        const std::vector<std::string> picture(create, create + 5);
        EXPECT_EQ(picture, (std::vector<std::string>{"create snapshot_1.png.tmp", "write snapshot_1.png.tmp",
                                                     "fsync snapshot_1.png.tmp", "close snapshot_1.png.tmp",
                                                     "rename snapshot_1.png.tmp snapshot_1.png"}));
    }
    engine::FileUtils::setAtomicWriteInterruptForTesting(4);
    PlatformManager::share(image.string(), "cut short");
    host->waitForShares();
    engine::FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);
    frames(1);
    EXPECT_FALSE(std::filesystem::exists(shares / "snapshot_2.png")) << "no half picture under the real name";
    EXPECT_EQ(read(shares / "snapshot_1.png"), "PNG bytes");
}

TEST_F(DesktopHostTest, ASharedImageThatIsMissingReportsFailureAndLeavesNoText) {
    std::optional<bool> finished;
    PlatformManager::setShareDidFinishCallBack([&](bool ok) { finished = ok; });
    PlatformManager::share(dir.path() + "/missing.png", "text");
    frames(1);
    EXPECT_EQ(finished, false);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()) / DesktopHost::kSharesFolder /
                                         "missing_1.txt"));
}

TEST_F(DesktopHostTest, EveryCallIsOneJsonLineWithItsNameArgumentsAndFrame) {
    frames(3);
    PlatformManager::share("/a \"quoted\".png", "t\n2");
    PlatformManager::isInternetConnection();
    NativeHelper::callFunc("noSuchMethod");
    std::ifstream in(std::filesystem::path(dir.path()) / DesktopHost::kLogFileName);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        rapidjson::Document d;
        ASSERT_FALSE(d.Parse(line.c_str()).HasParseError()) << line;
        names.push_back(d["name"].GetString());
        EXPECT_EQ(d["frame"].GetUint64(), 3u);
        if (names.back() == "showShareImageWithText") {
            ASSERT_EQ(d["args"].Size(), 2u);
            EXPECT_STREQ(d["args"][0].GetString(), "t\n2");
            EXPECT_STREQ(d["args"][1].GetString(), "/a \"quoted\".png");
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"showShareImageWithText", "checkForInternetConnection",
                                               "noSuchMethod"}));
}

TEST_F(DesktopHostTest, UnknownMethodsAreMissing) {
    EXPECT_FALSE(host->callVoid("noSuchMethod", "()V", {}));
    EXPECT_FALSE(NativeHelper::getBoolFromFunc("noSuchCheck"));
}

}  // namespace

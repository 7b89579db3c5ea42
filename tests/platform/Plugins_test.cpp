#include <gtest/gtest.h>

#include <fstream>

#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "platform/Plugins.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopGameServices.h"
#include "support/RecordingPlugins.h"
#include "support/TempDir.h"

namespace {

class DesktopPluginsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::FileUtils::getInstance().setWritablePath(dir.path()); }
    void TearDown() override { engine::MainThreadQueue::shared().drain(); }

    testing_support::TempDir dir;
};

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(DesktopPluginsTest, AnalyticsAppendsOneEscapedJsonLinePerEvent) {
    platform::DesktopAnalytics analytics;
    analytics.init();
    analytics.logEvent("SESSION_2", "GAME_OVER_SCORE", "17", 0);
    analytics.logEvent("GAME", "BUTTON_PRESS", "quote \" and \n newline", 0);

    auto lines = readLines(analytics.filePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"category\":\"SESSION_2\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"label\":\"17\""), std::string::npos);
    EXPECT_NE(lines[1].find(R"(quote \" and \n newline)"), std::string::npos);
}

struct StatusListener : platform::GameServicesListener {
    void onConnectionStatusChanged(int status) override { statuses.push_back(status); }
    std::vector<int> statuses;
};

TEST_F(DesktopPluginsTest, SignInReportsConnectedOnTheNextDrain) {
    platform::DesktopGameServices services;
    StatusListener listener;
    services.setListener(&listener);
    services.signIn();
    EXPECT_TRUE(services.isSignedIn());
    EXPECT_TRUE(listener.statuses.empty()) << "reported from the plug-in's own callback, not inside signIn";
    engine::MainThreadQueue::shared().drain();
    EXPECT_EQ(listener.statuses, std::vector<int>{platform::kGameServicesConnected});
}

TEST_F(DesktopPluginsTest, SignInReportAfterThePluginWentDeliversNothing) {
    StatusListener listener;
    {
        platform::DesktopGameServices services;
        services.setListener(&listener);
        services.signIn();
    }
    engine::MainThreadQueue::shared().drain();
    EXPECT_TRUE(listener.statuses.empty());
}

TEST_F(DesktopPluginsTest, LeaderboardKeepsTheBestScoreAcrossInstances) {
    {
        platform::DesktopGameServices services;
        services.submitScore("poseling_highscore", 12);
        services.submitScore("poseling_highscore", 7);
    }
    platform::DesktopGameServices reopened;
    EXPECT_EQ(reopened.readBoards().at("poseling_highscore"), 12);
    reopened.submitScore("poseling_highscore", 30);
    EXPECT_EQ(reopened.readBoards().at("poseling_highscore"), 30);
}

TEST_F(DesktopPluginsTest, DamagedLeaderboardFileStartsEmpty) {
    { std::ofstream(dir.path() + platform::DesktopGameServices::kFileName) << "{not json"; }
    platform::DesktopGameServices services;
    EXPECT_TRUE(services.readBoards().empty());
    services.submitScore("poseling_highscore", 3);
    EXPECT_EQ(services.readBoards().at("poseling_highscore"), 3);
}

TEST(PluginsTest, InstalledPluginsReplaceTheDesktopOnes) {
    auto analytics = std::make_unique<testing_support::RecordingAnalytics>();
    auto* recorder = analytics.get();
    platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                               std::move(analytics));
    platform::Plugins::analytics().logEvent("GIFT", "BUTTON_GET_RICH", "COINS_TUBE", 0);
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0],
              (testing_support::AnalyticsEvent{"GIFT", "BUTTON_GET_RICH", "COINS_TUBE", 0}));
    platform::Plugins::reset();
    EXPECT_NE(dynamic_cast<platform::DesktopAnalytics*>(&platform::Plugins::analytics()), nullptr);
}

}  // namespace

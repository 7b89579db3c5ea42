/*
 * Exercises the desktop analytics and game services on real files in a temporary directory, and
 * the registry that swaps them for recorders. Analytics append JSON lines; game services keep the
 * best score per board in a file that a later instance reads back. Sign-in results travel through
 * the shared main-thread queue, so a listener hears them only when it is drained. Log lines are
 * caught through a global sink to show that trouble with a file is reported once, not at every
 * call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/base/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "platform/Plugins.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopGameServices.h"
#include "support/RecordingPlugins.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

class DesktopPluginsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::FileUtils::getInstance().setWritablePath(dir.path()); }
    // The queue is shared by the whole process; draining it here keeps a report queued by one test
    // from running during another.
    void TearDown() override { engine::MainThreadQueue::shared().drain(); }

    testing_support::TempDir dir;
};

// A file that cannot be opened gives an empty list, and a newline at the end of the file adds no
// empty line.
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
    // The raw literal looks for a backslash followed by a quote or an n. A newline written
    // unescaped would also have split the event and broken the count of two lines above.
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
        // The services end with this block while the report is still queued and the listener is
        // still alive. The later drain must therefore notice that the sender is gone instead of
        // using it.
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
    // A new instance has only the file to go by: 12 must have survived the later 7, and 30 must
    // then replace 12.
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

// Collects log lines while it lives. The sink captures this, so an instance must stay where it was
// built, and the destructor removes the sink before the vector goes away.
class LogLines {
  public:
    LogLines() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { engine::setLogSink(nullptr); }
    // Counts lines that contain the text, so two hits within one line count once.
    size_t count(const std::string& part) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    std::vector<std::string> lines;
};

// Nested deeper than any stack allows, damaged, or holding values that are not scores: the board
// reads what it can without recursing, says what it left out once, and keeps the file aside
// before the next write replaces it.
TEST_F(DesktopPluginsTest, ADamagedLeaderboardIsLoggedOnceAndKeptAsideAtTheNextWrite) {
    // boards is what reading the text must yield; each entry of lines is a fragment that must turn
    // up in exactly one log line.
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, long> boards;
        std::vector<const char*> lines;
    };
    // Unclosed brackets are no JSON at all, while 100000 matched pairs are valid JSON whose top
    // level is an array. In the last case 9223372036854775808 is 2^63, one more than a signed
    // 64-bit integer holds, and only 42 is kept as a score.
    const Case cases[] = {
        {"deep", std::string(200000, '['), {}, {"not JSON"}},
        {"deep array", std::string(100000, '[') + std::string(100000, ']'), {}, {"not a JSON object"}},
        {"wrong types",
         R"({"a":"500","b":1e300,"c":9223372036854775808,"d":-5,"e":[1],"good":42})",
         {{"good", 42}},
         {"\"a\" holds the text \"500\", not a score", "\"b\" holds the number 1e300",
          "\"c\" holds the number", "\"d\" holds the number -5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.path() + platform::DesktopGameServices::kFileName;
        // The cases share one directory, so the board and the copies set aside by the previous
        // case go first. Each case can then expect its own copy under the suffix 1.
        std::filesystem::remove(file);
        for (int n = 1; n <= 5; ++n) std::filesystem::remove(file + ".damaged-" + std::to_string(n));
        { std::ofstream(file, std::ios::binary) << c.text; }
        LogLines logs;
        platform::DesktopGameServices services;
        EXPECT_EQ(services.readBoards(), c.boards);
        // The second read must give the same boards without logging again, which the counts below
        // confirm.
        EXPECT_EQ(services.readBoards(), c.boards);
        for (const char* line : c.lines) EXPECT_EQ(logs.count(line), 1u) << line;
        for (const std::string& line : logs.lines) EXPECT_NE(line.find(file), std::string::npos) << line;
        services.submitScore("poseling_highscore", 3);
        // 2 is below the stored 3, so the best score stays 3. By now the damaged file has been
        // replaced, and no further complaint may appear.
        services.submitScore("poseling_highscore", 2);  // the board is read again at every game over
        for (const char* line : c.lines) EXPECT_EQ(logs.count(line), 1u) << line;
        EXPECT_EQ(testing_support::readFile(file + ".damaged-1"), c.text) << "kept as it was";
        EXPECT_EQ(services.readBoards().at("poseling_highscore"), 3);
    }
}

TEST_F(DesktopPluginsTest, NoLeaderboardYetLogsNothingAndAFifoNeitherBlocksNorRepeats) {
    LogLines logs;
    platform::DesktopGameServices services;
    EXPECT_TRUE(services.readBoards().empty());
    EXPECT_TRUE(logs.lines.empty()) << logs.lines[0];
    const std::string file = dir.path() + platform::DesktopGameServices::kFileName;
    // Opening a FIFO for reading normally waits for a writer, so code that simply opened the path
    // would hang here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    EXPECT_TRUE(services.readBoards().empty());
    EXPECT_TRUE(services.readBoards().empty());
    EXPECT_EQ(logs.count("not a regular file"), 1u);
    services.submitScore("poseling_highscore", 9);
    // The FIFO itself is moved aside, which frees the name for the regular file holding the 9.
    EXPECT_TRUE(std::filesystem::is_fifo(file + ".damaged-1"));
    EXPECT_EQ(services.readBoards().at("poseling_highscore"), 9);
}

// The desktop analytics (and the host's log) meeting a file they cannot append to: one line for
// the stretch, one when it works again.
TEST_F(DesktopPluginsTest, AnalyticsThatCannotAppendSayItOncePerStretch) {
    platform::DesktopAnalytics analytics;
    analytics.init();
    // A directory at the log's own path makes every append fail, whatever permissions the test
    // runs with.
    std::filesystem::create_directories(analytics.filePath());
    LogLines logs;
    for (int i = 0; i < 5; ++i) analytics.logEvent("GAME", "OVER", "1", 0);
    EXPECT_EQ(logs.count("analytics: cannot append to " + analytics.filePath()), 1u);
    std::filesystem::remove(analytics.filePath());
    analytics.logEvent("GAME", "OVER", "2", 0);
    EXPECT_EQ(logs.count("analytics: appending to " + analytics.filePath() + " again"), 1u);
    EXPECT_EQ(logs.lines.size(), 2u);
    // Only the event logged after the recovery is in the file; the five that failed are not
    // written later.
    EXPECT_EQ(readLines(analytics.filePath()).size(), 1u);
}

TEST(PluginsTest, InstalledPluginsReplaceTheDesktopOnes) {
    auto analytics = std::make_unique<testing_support::RecordingAnalytics>();
    // Taken before ownership moves into the registry, and used only until reset gives the
    // installed plug-ins up.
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

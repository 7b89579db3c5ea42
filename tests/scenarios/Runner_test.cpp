// The executable as automation uses it: flags, a script, and what a run leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

using testing_support::readFile;

using testing_support::runGame;

class RunnerTest : public ::testing::Test {
  protected:
    std::string writeScript(const std::string& text) {
        std::string path = dir.path() + "script.txt";
        std::ofstream(path) << text;
        return path;
    }
    testing_support::TempDir dir;
};

TEST_F(RunnerTest, ScriptTapsDumpsAndScreenshotsAndTheSameSeedRepeatsByteForByte) {
    std::string shots[2], dumps[2];
    for (int run = 0; run < 2; ++run) {
        std::string out = dir.path() + "run" + std::to_string(run) + "/";
        std::filesystem::create_directories(out);
        std::ofstream(out + "script.txt") << "# after the splash and the loading cover, close the first\n"
                                             "# launch's tutorial, start the run, then turn\n"
                                             "250 key back\n"
                                             "260 tap 540 1200\n"
                                             "290 tap 540 1200\n"
                                             "300 screenshot "
                                          << out
                                          << "mid.png\n"
                                             "300 dump "
                                          << out << "mid.json\n";
        int status = runGame("--headless --frames 330 --seed 7 --clock 1767225600 --data-dir '" + out +
                                 "data' --script '" + out + "script.txt' --dump-state '" + out + "end.json'",
                             out + "log.txt");
        ASSERT_EQ(status, 0) << readFile(out + "log.txt");
        shots[run] = readFile(out + "mid.png");
        dumps[run] = readFile(out + "end.json");
        ASSERT_FALSE(shots[run].empty());
        EXPECT_NE(readFile(out + "mid.json").find("\"frame\":300"), std::string::npos);
        EXPECT_NE(dumps[run].find("\"frame\":330"), std::string::npos) << dumps[run];
        EXPECT_NE(dumps[run].find("\"run\":\"playing\""), std::string::npos) << dumps[run];
    }
    EXPECT_TRUE(shots[0] == shots[1]) << "screenshots differ between two runs with the same seed";
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(RunnerTest, BadInputStopsWithAOneLineMessage) {
    struct Case {
        std::string args;
        std::string needle;
    } const cases[] = {
        {"--headless --bogus", "unknown flag"},
        {"--headless --size 12", "bad value for --size"},
        {"--headless --clock inf", "bad value for --clock"},
        {"--headless --clock 18446744073709551616", "bad value for --clock"},
        {"--headless --content-dir '" + dir.path() + "nothing'", "no content pack"},
        {"--headless --script '" + writeScript("5 tap 1 2\n6 fly away\n") + "'", "script line 2"},
    };
    for (const auto& c : cases) {
        std::string log = dir.path() + "bad.txt";
        EXPECT_NE(runGame(c.args + " --data-dir '" + dir.path() + "data'", log), 0) << c.args;
        EXPECT_NE(readFile(log).find(c.needle), std::string::npos) << c.args << ": " << readFile(log);
    }
}

TEST_F(RunnerTest, ALaunchLeavesEncipheredStoresThatTheNextLaunchReads) {
    std::string data = dir.path() + "data";
    ASSERT_EQ(runGame("--headless --frames 130 --data-dir '" + data + "'", dir.path() + "1.txt"), 0);
    std::string store = readFile(data + "/UserDefault.store");
    std::string shop = readFile(data + "/z63y12x87");
    ASSERT_FALSE(store.empty());
    ASSERT_FALSE(shop.empty());
    // Neither the keys nor the shop's JSON stand in the clear.
    EXPECT_EQ(store.find("coins"), std::string::npos);
    EXPECT_EQ(shop.find("puritems"), std::string::npos);
    EXPECT_EQ(shop.find('{'), std::string::npos);

    ASSERT_EQ(
        runGame("--headless --frames 130 --data-dir '" + data + "' --dump-state '" + dir.path() + "2.json'",
                dir.path() + "2.txt"),
        0);
    EXPECT_NE(readFile(dir.path() + "2.json").find("\"sessions\":4"), std::string::npos)
        << readFile(dir.path() + "2.json");
}

// A player who meets a bug hands over the recording; its replay, on a fresh copy of the folder
// as it was at launch, must end in exactly the same state. The folder here already holds a
// session, and the second recording picks its own seed and clock, so neither can be left out.
TEST_F(RunnerTest, ARecordedScriptedSessionAndItsReplayEndInByteIdenticalDumps) {
    const std::string data = dir.path() + "data";
    ASSERT_EQ(runGame("--headless --frames 400 --seed 3 --data-dir '" + data + "' --script '" +
                          writeScript("130 tap 540 1200\n170 tap 300 900\n") + "'",
                      dir.path() + "before.txt"),
              0);
    struct Case {
        std::string name;
        std::string flags;
    } const cases[] = {
        {"given", "--seed 7 --clock 1767225600"},
        {"chosen", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rec = dir.path() + "rec-" + c.name;
        const std::string script = writeScript(
            "# start, turn, pause with the back key, leave and come back\n"
            "130 tap 540 1200\n150 down 540 1200\n152 move 560 1190\n153 up 560 1190\n170 dump " +
            dir.path() + "mid.json\n190 key back\n200 background\n210 foreground\n230 tap 540 1200\n");
        ASSERT_EQ(runGame("--headless --frames 300 " + c.flags + " --data-dir '" + data + "' --record '" +
                              rec + "' --script '" + script + "' --dump-state '" + rec + "-a.json'",
                          dir.path() + c.name + "-rec.txt"),
                  0)
            << readFile(dir.path() + c.name + "-rec.txt");
        ASSERT_EQ(runGame("--replay '" + rec + "' --dump-state '" + rec + "-b.json'",
                          dir.path() + c.name + "-rep.txt"),
                  0)
            << readFile(dir.path() + c.name + "-rep.txt");
        const std::string recorded = readFile(rec + "-a.json");
        ASSERT_FALSE(recorded.empty());
        EXPECT_NE(recorded.find("\"frame\":300"), std::string::npos);
        EXPECT_EQ(recorded, readFile(rec + "-b.json"));
        EXPECT_EQ(readFile(rec + "/input.txt").find("dump"), std::string::npos) << "output is not input";
        EXPECT_FALSE(std::filesystem::exists(rec + "/data/poseling-dash.lock"));
    }
}

TEST_F(RunnerTest, AReplayOfAFolderWithoutASessionStopsWithAOneLineMessage) {
    std::filesystem::create_directories(dir.path() + "empty");
    EXPECT_EQ(runGame("--replay '" + dir.path() + "empty'", dir.path() + "log.txt"), 1);
    EXPECT_NE(readFile(dir.path() + "log.txt").find("no recorded session"), std::string::npos);
}

TEST_F(RunnerTest, StatsPrintOneLineEachAndGoIntoTheDump) {
    ASSERT_EQ(runGame("--headless --frames 150 --stats --data-dir '" + dir.path() + "data' --dump-state '" +
                          dir.path() + "d.json'",
                      dir.path() + "log.txt"),
              0);
    const std::string log = readFile(dir.path() + "log.txt");
    EXPECT_NE(log.find("stats: logic step median "), std::string::npos) << log;
    EXPECT_NE(log.find("(150 frames)"), std::string::npos) << log;
    EXPECT_NE(log.find("stats: peak resident memory "), std::string::npos) << log;
    const std::string dump = readFile(dir.path() + "d.json");
    EXPECT_NE(dump.find("\"stats\":{\"logic_us\":{\"median\":"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"peak_rss_kib\":"), std::string::npos) << dump;
}

}  // namespace

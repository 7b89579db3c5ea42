// The executable as automation uses it: flags, a script, and what a run leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs poseling-dash with the arguments; the exit status.
int runGame(const std::string& args, const std::string& log) {
    std::string command =
        std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE + "' " + args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

}  // namespace

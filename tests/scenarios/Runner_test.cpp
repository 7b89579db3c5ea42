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

// Starts the built executable as a process of its own and judges it by its exit status, its log
// and the files it leaves. Each test has its own temporary folder for the data, scripts, logs and
// dumps. ReplayTest adds a short recording made in SetUp, which its tests then alter and replay.
// Within a test the runs follow one another, and several depend on what an earlier run left in the
// folder.
class RunnerTest : public ::testing::Test {
  protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is handed out. The name is fixed: a second call replaces the first script,
    // so one test cannot hold two at a time.
    std::string writeScript(const std::string& text) {
        std::string path = dir.path() + "script.txt";
        std::ofstream(path) << text;
        return path;
    }
    // File names are appended directly, so path() has to end in a slash.
    testing_support::TempDir dir;
};

TEST_F(RunnerTest, ScriptTapsDumpsAndScreenshotsAndTheSameSeedRepeatsByteForByte) {
    std::string shots[2], dumps[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets a folder of its own, data included. With a shared one the second run would
        // start from the first one's saved state and could not match it.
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
        // The clock is fixed along with the seed, because the time of day would otherwise differ
        // between the runs. The script acts up to frame 300 and the last dump is taken at 330.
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
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two pictures. The
    // dumps are text and may be printed.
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

// What the runner is handed is checked before the session starts: one line naming the fault and
// exit status 2, as for a bad flag; never a session that saves nothing, a read without end, a
// device node renamed over or a terminal's control codes echoed.
TEST_F(RunnerTest, RunnerInputIsCheckedBeforeTheSessionStarts) {
    // The single letter is a marker: it is read again after all the cases to show that none of
    // them wrote to the file, either directly or through the link.
    std::ofstream(dir.path() + "afile") << "x";
    std::filesystem::create_directories(dir.path() + "afolder");
    std::filesystem::create_symlink(dir.path() + "afile", dir.path() + "alink");
    // The limit for a script is 64 * 1024 * 1024 bytes. /dev/zero has no end, so the runner must
    // stop by what it has read and cannot go by a file size. The link is refused although it
    // points at a regular file, and the last case expects control codes spelled out as text, such
    // as \x1b for the escape.
    struct Case {
        std::string args;
        std::string needle;
    } const cases[] = {
        {"--data-dir '" + dir.path() + "afile'", "is not a folder"},
        {"--data-dir '" + dir.path() + "afile/inside'", "cannot make the data folder"},
        {"--script '" + dir.path() + "afolder'", "it is a folder"},
        {"--script /dev/zero", "is longer than 67108864 bytes"},
        {"--size 16384x16384", "bad value for --size"},
        {"--size 8192x8192", "bad value for --size"},
        {"--dump-state /dev/full", "/dev/full is not a regular file"},
        {"--dump-state /dev/stdout", "/dev/stdout is not a regular file"},
        {"--dump-state '" + dir.path() + "alink'", "alink is not a regular file"},
        {"--dump-state '" + dir.path() + "afolder'", "afolder is not a regular file"},
        {"--screenshot /dev/null", "/dev/null is not a regular file"},
        {"--script '" + writeScript("5 tap 1 2\n6 fly \033]0;owned\007\033[2J\n") + "'",
         "script line 2: unknown command 'fly': 6 fly \\x1b]0;owned\\x07\\x1b[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string log = dir.path() + "bad.txt";
        // Cases that bring their own data folder keep it; the others get a usable one, so that the
        // fault under test is the only one.
        const std::string data =
            c.args.find("--data-dir") == std::string::npos ? " --data-dir '" + dir.path() + "data'" : "";
        EXPECT_EQ(runGame("--headless --frames 30 " + c.args + data, log), 2);
        const std::string text = readFile(log);
        EXPECT_NE(text.find(c.needle), std::string::npos) << text;
        EXPECT_EQ(text.find('\033'), std::string::npos) << "a control code reached the terminal";
        // This text appears in the log once a session begins, so its absence shows that the check
        // came first.
        EXPECT_EQ(text.find("native start"), std::string::npos) << "the session started";
    }
    EXPECT_EQ(readFile(dir.path() + "afile"), "x");
}

TEST_F(RunnerTest, DumpStateDashWritesTheDumpToTheStandardOutput) {
    const std::string out = dir.path() + "out.json";
    // Calls the shell directly because the two outputs have to go to separate files; a log line
    // mixed into the dump would spoil the test. SDL's dummy driver keeps the run free of a sound
    // device.
    ASSERT_EQ(std::system(("SDL_AUDIODRIVER=dummy '" + std::string(POSELING_EXECUTABLE) +
                           "' --headless --frames 40 --data-dir '" + dir.path() + "data' --dump-state - > '" +
                           out + "' 2> '" + dir.path() + "log.txt'")
                              .c_str()),
              0)
        << readFile(dir.path() + "log.txt");
    const std::string dump = readFile(out);
    // Stops here on an empty dump, since front() and back() need at least one character.
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump.front(), '{');
    EXPECT_NE(dump.find("\"frame\":40"), std::string::npos) << dump;
    // With the opening brace in front and the line end at the back, nothing else was printed
    // before the dump.
    EXPECT_EQ(dump.back(), '\n');
    // The dash must not be taken for a file name in the working folder.
    EXPECT_FALSE(std::filesystem::exists("-"));
}

// A phone still in use after 19 January 2038: the device clock past 2^31 s sets the world clock
// through the Date header, and the first gift's wait starts from it.
TEST_F(RunnerTest, TheWorldClockSynchronisesPast2038) {
    // 2147483648 is 2^31, one more than a signed 32-bit number can hold, so a time squeezed into
    // 32 bits anywhere on the way would come out wrong.
    const std::string dump = dir.path() + "d.json";
    ASSERT_EQ(runGame("--headless --frames 300 --clock 2147483648 --data-dir '" + dir.path() +
                          "data' --dump-state '" + dump + "'",
                      dir.path() + "log.txt"),
              0)
        << readFile(dir.path() + "log.txt");
    const std::string text = readFile(dump);
    EXPECT_NE(text.find("\"world_synced\":true"), std::string::npos) << text;
    const size_t at = text.find("\"world_time\":");
    ASSERT_NE(at, std::string::npos) << text;
    // 13 is the length of the searched key with its quotes and colon, so the parse starts at the
    // first digit.
    const long long worldTime = std::atoll(text.c_str() + at + 13);
    EXPECT_GE(worldTime, 2147483648LL);
    // 300 frames are 5 s of play, the most that the clock may have moved on since the launch.
    EXPECT_LE(worldTime, 2147483648LL + 5);
}

// Looks at the raw files after the first launch and then starts again on the same folder, so the
// stores have to be unreadable as text and still readable to the game.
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
    // The count of sessions is kept in the store, so it reaches this number by going on from what
    // the first launch saved.
    EXPECT_NE(readFile(dir.path() + "2.json").find("\"sessions\":4"), std::string::npos)
        << readFile(dir.path() + "2.json");
}

// A player who meets a bug hands over the recording; its replay, on a fresh copy of the folder
// as it was at launch, must end in exactly the same state. The folder here already holds a
// session, and the second recording picks its own seed and clock, so neither can be left out.
TEST_F(RunnerTest, ARecordedScriptedSessionAndItsReplayEndInByteIdenticalDumps) {
    const std::string data = dir.path() + "data";
    // Fills the folder with an earlier session, so that a replay starting from an empty one would
    // end in a different state.
    ASSERT_EQ(runGame("--headless --frames 400 --seed 3 --data-dir '" + data + "' --script '" +
                          writeScript("130 tap 540 1200\n170 tap 300 900\n") + "'",
                      dir.path() + "before.txt"),
              0);
    // The second case passes neither seed nor clock, so the recording has to note down the values
    // that the runner chose.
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
        // Both cases record on the same folder, so the second starts from what the first left
        // behind. The recording therefore needs its own copy of the folder as it was at launch.
        ASSERT_EQ(runGame("--headless --frames 300 " + c.flags + " --data-dir '" + data + "' --record '" +
                              rec + "' --script '" + script + "' --dump-state '" + rec + "-a.json'",
                          dir.path() + c.name + "-rec.txt"),
                  0)
            << readFile(dir.path() + c.name + "-rec.txt");
        // Gets no seed, clock, data folder, script or frame count: everything has to come from the
        // recording.
        ASSERT_EQ(runGame("--replay '" + rec + "' --dump-state '" + rec + "-b.json'",
                          dir.path() + c.name + "-rep.txt"),
                  0)
            << readFile(dir.path() + c.name + "-rep.txt");
        const std::string recorded = readFile(rec + "-a.json");
        ASSERT_FALSE(recorded.empty());
        EXPECT_NE(recorded.find("\"frame\":300"), std::string::npos);
        EXPECT_EQ(recorded, readFile(rec + "-b.json"));
        EXPECT_EQ(readFile(rec + "/input.txt").find("dump"), std::string::npos) << "output is not input";
        // The lock file sits in the data folder during a session but is no part of the player's
        // data, so the copy leaves it out.
        EXPECT_FALSE(std::filesystem::exists(rec + "/data/poseling-dash.lock"));
    }
}

// A recording may come from someone else. Its session file passes the flags' own checks; what its
// input asks to write goes into the session's output folder by file name, never by path.
class ReplayTest : public RunnerTest {
  protected:
    // Makes a valid recording of 60 frames, so that a test has to spoil only the one thing it is
    // about. A failed ASSERT in SetUp keeps gtest from running the test's body.
    void SetUp() override {
        rec = dir.path() + "rec";
        ASSERT_EQ(runGame("--headless --frames 60 --seed 3 --clock 1767225600 --data-dir '" + dir.path() +
                              "data' --record '" + rec + "'",
                          dir.path() + "rec.txt"),
                  0)
            << readFile(dir.path() + "rec.txt");
    }
    // 30 frames are enough, as the input lines that the tests add all lie between frames 10 and
    // 14. A test reads the log under the default name after each call.
    int replay(const std::string& log = "rep.txt") {
        return runGame("--replay '" + rec + "' --frames 30", dir.path() + log);
    }
    std::string rec;
};

TEST_F(ReplayTest, EverySessionValueIsCheckedAsItsFlag) {
    struct Case {
        std::string session;
        std::string needle;  // empty: replays
    } const cases[] = {
        {"seed 5\nclock 1767225600\nsize 1080x1920\n", ""},
        {"seed 5\r\n\nclock 1767225600.5\r\nsize 320x480\r\nframes 20\r\n", ""},
        {"seed 5\nclock 1e300\nsize 1080x1920\n", "line 2: bad value for --clock: '1e300'"},
        {"seed 5\nclock inf\nsize 1080x1920\n", "line 2: bad value for --clock: 'inf'"},
        {"seed 5\nclock nan\nsize 1080x1920\n", "bad value for --clock: 'nan'"},
        {"seed 5\nclock -1\nsize 1080x1920\n", "bad value for --clock"},
        {"seed 5\nclock 9223372036854775808\nsize 1080x1920\n", "bad value for --clock"},
        {"seed 5\nclock 0\nsize 99999x99999\n", "line 3: bad value for --size: '99999x99999'"},
        {"seed 5\nclock 0\nsize 16384x16384\n", "bad value for --size"},
        {"seed 5\nclock 0\nsize 0x9\n", "bad value for --size"},
        {"seed -5\nclock 0\nsize 1x9\n", "bad value for --seed"},
        {"seed 5\nclock 0\nsize 1x9\nframes -1\n", "bad value for --frames"},
        {"seed 5\nclock 0\nsize 1x9\nseed 6\n", "line 4: repeated key: seed 6"},
        {"seed 5\nclock 0\nsize 1x9\ndata-dir /tmp\n", "line 4: unknown key: data-dir /tmp"},
        {"seed 5\nclock 0 1\nsize 1x9\n", "line 2: KEY VALUE expected"},
        {"seed 5\nsize 1x9\n", "lacks its seed, clock or size"},
        {"seed 5\nclock 0\nsize 1x9\nnote \033[2J\n", "unknown key: note \\x1b[2J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        std::ofstream(rec + "/session.txt", std::ios::trunc) << c.session;
        const int status = replay();
        const std::string log = readFile(dir.path() + "rep.txt");
        // The cases without a message must replay, among them one with carriage returns, an empty
        // line and a fraction of a second.
        if (c.needle.empty()) {
            EXPECT_EQ(status, 0) << log;
            continue;
        }
        EXPECT_EQ(status, 2) << log;
        EXPECT_NE(log.find("session.txt "), std::string::npos) << log;
        EXPECT_NE(log.find(c.needle), std::string::npos) << log;
        EXPECT_EQ(log.find("native start"), std::string::npos) << "the session started";
        EXPECT_EQ(log.find('\033'), std::string::npos);
    }
}

TEST_F(ReplayTest, ItsDumpsAndScreenshotsGoIntoItsOutputFolderByFileName) {
    const std::string elsewhere = dir.path() + "elsewhere/";
    std::filesystem::create_directories(elsewhere);
    // Adds to the recorded input instead of replacing it. The three lines try an absolute path, a
    // path that climbs out of the folder and a bare name, and all have to end up in the same
    // place.
    std::ofstream(rec + "/input.txt", std::ios::app) << "10 dump " << elsewhere << "state.json\n"
                                                     << "12 screenshot ../../"
                                                     << "shot.png\n"
                                                     << "14 dump plain.json\n";
    ASSERT_EQ(replay(), 0) << readFile(dir.path() + "rep.txt");
    EXPECT_NE(readFile(rec + "/output/state.json").find("\"frame\":10"), std::string::npos);
    EXPECT_FALSE(readFile(rec + "/output/shot.png").empty());
    EXPECT_NE(readFile(rec + "/output/plain.json").find("\"frame\":14"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "state.json"));
    // Seen from the output folder, ../../ leads to the test's folder; seen from the recording, it
    // leads one level higher. This check and the next cover both.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "shot.png"));
    // The path ends in a slash, so the first parent_path() only removes that and the second goes
    // up a level.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(dir.path()).parent_path().parent_path() / "shot.png"));
}

TEST_F(ReplayTest, AnOutputFolderThatIsNoFolderOfItsOwnIsRefused) {
    const std::string elsewhere = dir.path() + "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::ofstream(rec + "/input.txt", std::ios::app) << "10 dump state.json\n";
    // The link leads to a real folder, so a check that follows links would accept it and write
    // outside the recording.
    std::filesystem::create_directory_symlink(elsewhere, rec + "/output");
    EXPECT_EQ(replay(), 2);
    EXPECT_NE(readFile(dir.path() + "rep.txt").find("output is not a folder"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

    // Removes the link and not the folder behind it. With that fault gone, the replay gets as far
    // as the next one.
    std::filesystem::remove(rec + "/output");
    // The two dots name a folder, so no file name is left to write under once the path is
    // stripped.
    std::ofstream(rec + "/input.txt", std::ios::app) << "11 dump ..\n";
    EXPECT_EQ(replay(), 2);
    EXPECT_NE(readFile(dir.path() + "rep.txt").find("no file name in .."), std::string::npos);
}

TEST_F(RunnerTest, AReplayOfAFolderWithoutASessionStopsWithAOneLineMessage) {
    std::filesystem::create_directories(dir.path() + "empty");
    // Status 1 here, unlike the 2 given for a bad value in a session file that does exist.
    EXPECT_EQ(runGame("--replay '" + dir.path() + "empty'", dir.path() + "log.txt"), 1);
    EXPECT_NE(readFile(dir.path() + "log.txt").find("no recorded session"), std::string::npos);
}

// The measured values differ from run to run, so only their labels and the number of frames are
// compared, first in the log and then in the dump.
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

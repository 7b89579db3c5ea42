// The saves as a crash tester meets them: two copies on one folder, a disk that fails at the
// last write, leftovers of interrupted writes, and the app sent away with changes pending.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "app/GameApplication.h"
#include "engine/base/Log.h"
#include "engine/storage/FileLock.h"
#include "engine/storage/UserDefault.h"
#include "engine/storage/UserDefaultFormat.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "harness/GameHarness.h"
#include "support/RecordingFileSystemCalls.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;
using testing_support::RecordingFileSystemCalls;

using testing_support::readFile;

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class LogLines {
  public:
    LogLines() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { engine::setLogSink(nullptr); }
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// Starts poseling-dash headless on `dataDir` for far more frames than the test lasts.
pid_t startGame(const std::string& dataDir, const std::string& log) {
    std::vector<std::string> args = {POSELING_EXECUTABLE, "--headless", "--frames",
                                     "100000000",         "--data-dir", dataDir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, POSELING_EXECUTABLE, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

using testing_support::runGame;

bool lockHeldBySomeoneElse(const std::string& lockFile) {
    engine::FileLock::Result result = engine::FileLock::Result::Failed;
    auto lock = engine::FileLock::tryAcquire(lockFile, result);
    return result == engine::FileLock::Result::HeldElsewhere;
}

TEST(SavesTest, ASecondCopyOnTheFolderQuitsWithOneLineAndAKilledCopyBlocksNothing) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "data";
    std::filesystem::create_directories(data);
    pid_t first = startGame(data, dir.path() + "first.txt");
    ASSERT_GT(first, 0);
    bool held = false;
    for (int i = 0; i < 1000 && !held; ++i) {
        held = lockHeldBySomeoneElse(data + "/poseling-dash.lock");
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(held) << readFile(dir.path() + "first.txt");

    EXPECT_EQ(runGame("--headless --frames 5 --data-dir '" + data + "'", dir.path() + "second.txt"), 1);
    EXPECT_EQ(readFile(dir.path() + "second.txt"), "Poseling Dash is already running.\n");

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_EQ(runGame("--headless --frames 5 --data-dir '" + data + "'", dir.path() + "third.txt"), 0)
        << readFile(dir.path() + "third.txt");
}

TEST(SavesTest, AFailedLastFlushIsLoggedAndTheRunnerExitsNonZero) {
    RecordingFileSystemCalls calls;
    calls.failWrites("UserDefault.store", 1 << 30, EIO);
    LogLines logs;
    GameHarness game;
    ASSERT_TRUE(game.boot());
    EXPECT_EQ(game.runner().run(), 1);
    EXPECT_TRUE(logs.has("runner: the last save failed")) << logs.lines.size();
}

TEST(SavesTest, LeftoversOfEveryAtomicallyWrittenFileAreRemovedAtLaunch) {
    testing_support::TempDir dir;
    const char* const leftovers[] = {"leaderboard.json.tmp-Ab12Cd", "z63y12x87.tmp-000000",
                                     "UserDefault.store.tmp-zzzzzz", "shares/snapshot_3.png.tmp-q1w2e3"};
    std::filesystem::create_directories(dir.path() + "shares");
    writeFile(dir.path() + "shares/snapshot_1.png", "a whole share");
    for (const char* name : leftovers) writeFile(dir.path() + name, "half a write");
    writeFile(dir.path() + "notes.txt", "not ours to judge");
    HarnessOptions options;
    options.dataDir = dir.path();
    GameHarness game(options);
    ASSERT_TRUE(game.boot());
    // Only the planted ones: the store's writer may have a write of its own in flight by now.
    for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir.path() + name)) << name;
    EXPECT_EQ(readFile(dir.path() + "notes.txt"), "not ours to judge");
    EXPECT_EQ(readFile(dir.path() + "shares/snapshot_1.png"), "a whole share");
}

// A system may end the app at any moment while it is away: the latest value must be on disk
// when the background handler returns, even on a disk slow enough that the writer thread has
// not got there by itself.
TEST(SavesTest, GoingToTheBackgroundPutsTheLatestValueOnDisk) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(130);
    RecordingFileSystemCalls calls;
    calls.delayWrites("UserDefault.store", 150);
    engine::UserDefault::getInstance()->setIntegerForKey("probe", 42);
    game.runner().application().applicationDidEnterBackground();
    auto entries = engine::UserDefaultFormat::decode(readFile(game.dataDir() + "UserDefault.store"));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->count("probe"), 1u);
    EXPECT_EQ(entries->at("probe").bytes, "42");
    game.runner().application().applicationWillEnterForeground();
}

// A lock that cannot be held would let a second copy run on the same folder: the game does not
// start, and says which folder and why.
TEST(SavesTest, ALockFileThatCannotBeHeldStopsTheGameWithOneLine) {
    for (const char* what : {"folder", "dangling link"}) {
        SCOPED_TRACE(what);
        testing_support::TempDir dir;
        const std::string data = dir.path() + "data";
        std::filesystem::create_directories(data);
        const std::string lock = data + "/poseling-dash.lock";
        if (std::string(what) == "folder")
            std::filesystem::create_directories(lock);
        else
            std::filesystem::create_symlink(dir.path() + "elsewhere", lock);
        EXPECT_EQ(runGame("--headless --frames 5 --data-dir '" + data + "'", dir.path() + "out.txt"), 1);
        const std::string out = readFile(dir.path() + "out.txt");
        EXPECT_NE(out.find("poseling-dash: cannot lock the data folder " + data + "/: " + lock + ": "),
                  std::string::npos)
            << out;
        EXPECT_FALSE(std::filesystem::exists(data + "/UserDefault.store")) << "nothing was played";
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "elsewhere"));
    }
}

// FIFOs in place of the store and the host's log: the game neither waits on them nor repeats
// itself; the store is kept aside and saved anew, the log refused with one line.
TEST(SavesTest, FifosInPlaceOfTheFilesNeitherBlockNorRepeat) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "data";
    std::filesystem::create_directories(data);
    for (const char* name : {"UserDefault.store", "host.jsonl"})
        ASSERT_EQ(::mkfifo((data + "/" + name).c_str(), 0644), 0);
    EXPECT_EQ(runGame("--headless --frames 200 --data-dir '" + data + "'", dir.path() + "out.txt"), 0);
    const std::string out = readFile(dir.path() + "out.txt");
    EXPECT_NE(out.find("kept as " + data + "/UserDefault.store.damaged-1"), std::string::npos) << out;
    size_t refusals = 0;
    for (size_t at = out.find("cannot append to"); at != std::string::npos;
         at = out.find("cannot append to", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, 1u) << out;
    EXPECT_NE(out.find("host.jsonl: not a regular file"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(data + "/UserDefault.store"));
}

// The shop file: a folder in its place is kept aside and the purchase lands; a file that cannot
// be written keeps the purchase in the store and the exit status says the save did not land.
TEST(SavesTest, AShopFileThatCannotBeSavedKeepsThePurchaseAndFailsTheExitStatus) {
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "folder in its place" : "writes fail");
        testing_support::TempDir dir;
        std::filesystem::create_directories(dir.path() + "z63y12x87/inside");
        int status = -1;
        {
            std::optional<RecordingFileSystemCalls> calls;
            if (!writable) {
                calls.emplace();
                calls->failWrites("z63y12x87", 1 << 30, EIO);
            }
            LogLines logs;
            HarnessOptions options;
            options.dataDir = dir.path();
            GameHarness game(options);
            ASSERT_TRUE(game.boot());
            ASSERT_NE(game.reachMenu(), nullptr);
            Game::addCoins(200);
            EXPECT_TRUE(ShopManager::getInstance()->buy(GOT_CAMERA_CHARACTER_4, 200));
            status = game.runner().run();
            EXPECT_EQ(logs.has("runner: the last save of the shop file failed"), !writable);
        }
        EXPECT_EQ(status, writable ? 0 : 1);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "z63y12x87.damaged-1/inside"));
        HarnessOptions options;
        options.dataDir = dir.path();
        GameHarness next(options);
        ASSERT_TRUE(next.boot());
        EXPECT_TRUE(ShopManager::getInstance()->is_item_purchased(GOT_CAMERA_CHARACTER_4));
        EXPECT_EQ(Game::getCoins(), 0);
    }
}

}  // namespace

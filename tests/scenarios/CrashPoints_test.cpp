// A purchase and a gift under a kill -9 at every file step they take. A child copy of this test
// binary plays the operation on a prepared save and is killed just before one step (or half way
// through a write); the next launch, in this process, must find the operation whole or absent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/MainMenu.h"
#include "game/shop/PurchaseJournal.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopLayerCell.h"
#include "game/shop/ShopManager.h"
#include "harness/GameHarness.h"
#include "sp/SPButton.h"
#include "sp/SPCollectionView.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "support/CrashingFileSystemCalls.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

// Passed to posix_spawn, so the child sees the variables that runChild has just set.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::CrashingFileSystemCalls;
using testing_support::GameHarness;
using testing_support::HarnessOptions;

constexpr double kClock = 1767225600.0;
constexpr int kCoins = 500;
// A crash may leave 500 coins or 500 - 200 = 300; any other balance fails the purchase test.
constexpr int kPrice = 200;

// What a launch finds.
struct Seen {
    int coins = 0;
    std::vector<GAME_OBJECT_TYPE> skins;
    int gifts = 0;
    // Journal entries still there once the launch has had its turn; the purchase test wants none
    // left.
    size_t paidNotes = 0;
};

std::string describe(const Seen& s) {
    std::string text = "coins " + std::to_string(s.coins) + ", gifts " + std::to_string(s.gifts) + ", skins";
    for (GAME_OBJECT_TYPE t : s.skins) text += " " + std::to_string(static_cast<int>(t));
    return text + ", journal " + std::to_string(s.paidNotes);
}

// Reads the folder the way a player's next start would, with two frames for whatever the launch
// still settles. When the boot fails, the zeros come back, and they match no balance that the
// checks accept.
Seen launch(const std::string& data) {
    HarnessOptions o;
    o.dataDir = data;
    GameHarness game(o);
    Seen seen;
    if (!game.boot()) return seen;
    game.stepFrames(2);
    seen.coins = Game::getCoins();
    seen.skins = ShopManager::getInstance()->get_items_purchased(GOTC_CAMERA_CHARACTERS, -1);
    seen.gifts = Gift::get_gifts_collected_count();
    seen.paidNotes = PurchaseJournal::items().size();
    return seen;
}

// First launch done, tutorial seen, 500 coins.
void preparePurchaseSave(const std::string& data) {
    HarnessOptions o;
    o.dataDir = data;
    GameHarness first(o);
    ASSERT_TRUE(first.boot());
    ASSERT_NE(first.reachMenu(), nullptr);
    // Adding the difference brings the balance to exactly 500 whatever the first launch gave;
    // crashEverywhere then asserts that a new launch finds it.
    Game::addCoins(kCoins - Game::getCoins());
}

// As above, with the first gift falling due five seconds into the next launch.
void prepareGiftSave(const std::string& data) {
    preparePurchaseSave(data);
    engine::FileUtils::getInstance().setWritablePath(data);
    SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, static_cast<int>(kClock) - 295);
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
}

struct Child {
    bool killed = false;
    // The child prints its steps only at its very end, so a run killed at a step leaves this empty
    // and the list has to come from the run that got through.
    std::vector<std::string> steps;
    std::string log;
};

// Runs the operation in a child copy; `killAt` < 0: it dies only after the operation.
Child runChild(const std::string& scenario, const std::string& data, long killAt, bool half,
               const std::string& logPath) {
    // The child is the same test binary, and its orders travel in the environment, where
    // DISABLED_Run reads them.
    setenv("POSELING_CRASH_SCENARIO", scenario.c_str(), 1);
    setenv("POSELING_CRASH_DIR", data.c_str(), 1);
    setenv("POSELING_CRASH_AT", std::to_string(killAt).c_str(), 1);
    setenv("POSELING_CRASH_HALF", half ? "1" : "0", 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    // The child's test is disabled so that an ordinary run leaves it out; the second flag turns it
    // on for this process alone.
    std::vector<std::string> args = {self, "--gtest_filter=CrashPointsChild.DISABLED_Run",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay untouched until the spawn. The
    // null at the end closes the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is opened as descriptor 1 first and then doubled onto 2. The other way round, errors
    // would go to the parent's output.
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    Child child;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only SIGKILL counts, so a child that failed an assertion and exited, or died of another
        // signal, is not taken for a planned crash.
        child.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Without the scenario DISABLED_Run skips itself, so the variables left behind have no effect.
    unsetenv("POSELING_CRASH_SCENARIO");
    child.log = testing_support::readFile(logPath);
    std::istringstream lines(child.log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("step: ", 0) == 0) child.steps.push_back(line.substr(6));
    return child;
}

// Every crash point of `scenario`: before each step, half way through each write, and after
// the last. `check` judges what the next launch saw; each outcome is printed for the record.
void crashEverywhere(const std::string& scenario, void (*prepare)(const std::string&),
                     const std::function<void(const Seen& before, const Seen& after)>& check) {
    testing_support::TempDir dir;
    const std::string base = dir.path() + "base";
    fs::create_directories(base);
    prepare(base);
    // One launch on the base gives the state to compare with. Every child then works on its own
    // copy, so no crash can touch the start of the next.
    const Seen before = launch(base);
    ASSERT_EQ(before.coins, kCoins);

    auto copyOfBase = [&](const std::string& name) {
        const std::string data = dir.path() + name;
        fs::copy(base, data, fs::copy_options::recursive);
        return data;
    };
    // The run through to the end supplies the list of steps. Three steps with one write among them
    // would give four more runs: three killed before a step and one half way through the write.
    const Child whole = runChild(scenario, copyOfBase("whole"), -1, false, dir.path() + "whole.log");
    ASSERT_TRUE(whole.killed) << whole.log;
    ASSERT_FALSE(whole.steps.empty()) << whole.log;
    const Seen done = launch(dir.path() + "whole");
    std::printf("%s: after every step (%zu steps): %s\n", scenario.c_str(), whole.steps.size(),
                describe(done).c_str());
    check(before, done);

    for (size_t at = 0; at < whole.steps.size(); ++at) {
        const bool isWrite =
            whole.steps[at].rfind("write ", 0) == 0 || whole.steps[at].rfind("append ", 0) == 0;
        for (bool half : {false, true}) {
            // Only a write or an append can be cut in the middle, so the other steps are tried
            // once.
            if (half && !isWrite) continue;
            const std::string name = "at" + std::to_string(at) + (half ? "half" : "");
            const std::string data = copyOfBase(name);
            const Child child =
                runChild(scenario, data, static_cast<long>(at), half, dir.path() + name + ".log");
            ASSERT_TRUE(child.killed) << child.log;
            const Seen seen = launch(data);
            std::printf("%s: killed %s step %zu (%s): %s\n", scenario.c_str(),
                        half ? "half way through" : "before", at, whole.steps[at].c_str(),
                        describe(seen).c_str());
            SCOPED_TRACE(name + " " + whole.steps[at]);
            check(before, seen);
        }
    }
}

bool owns(const Seen& s, GAME_OBJECT_TYPE t) {
    return std::find(s.skins.begin(), s.skins.end(), t) != s.skins.end();
}

TEST(CrashPointsTest, APurchaseIsWholeOrAbsentAtEveryCrashPoint) {
    int paid = 0, unpaid = 0;
    crashEverywhere("purchase", preparePurchaseSave, [&](const Seen& before, const Seen& after) {
        std::vector<GAME_OBJECT_TYPE> added;
        for (GAME_OBJECT_TYPE t : after.skins)
            if (!owns(before, t)) added.push_back(t);
        if (after.coins == before.coins) {
            EXPECT_TRUE(added.empty()) << "an item for nothing: " << describe(after);
            ++unpaid;
        } else {
            EXPECT_EQ(after.coins, before.coins - kPrice) << describe(after);
            EXPECT_EQ(added.size(), 1u) << "paid for nothing: " << describe(after);
            ++paid;
        }
        // Catches an exchange: with three skins before, losing one and gaining one leaves three,
        // where four are required.
        EXPECT_EQ(after.skins.size(), before.skins.size() + added.size()) << "nothing owned is lost";
        EXPECT_EQ(after.paidNotes, 0u) << "the launch settles what was paid";
    });
    // Both outcomes have to turn up, or the crash points all lay on one side of the payment and
    // the rule was never put to the test.
    EXPECT_GT(paid, 0);
    EXPECT_GT(unpaid, 0);
}

TEST(CrashPointsTest, AGiftsCoinsAreThePlayersFromTheMomentItIsCollected) {
    int collected = 0, notYet = 0;
    crashEverywhere("gift", prepareGiftSave, [&](const Seen& before, const Seen& after) {
        // The gift count decides which rule applies. While it is unchanged no coin may have
        // arrived; once it has gone up the whole reward must be there, and a part of it, say 120,
        // matches none of the accepted sums.
        if (after.gifts == before.gifts) {
            EXPECT_EQ(after.coins, before.coins) << describe(after);
            ++notYet;
            return;
        }
        EXPECT_EQ(after.gifts, before.gifts + 1);
        const int reward = after.coins - before.coins;
        EXPECT_TRUE(reward == 200 || reward == 210 || reward == 215 || reward == 220 || reward == 230)
            << "the whole first gift, whatever the count showed: " << describe(after);
        ++collected;
    });
    EXPECT_GT(collected, 0);
    EXPECT_GT(notYet, 0);
}

// A quit (or a kill with no file step under way) while the pop-up still counts the coins in.
TEST(CrashPointsTest, QuittingOrDyingDuringTheCountKeepsTheWholeGift) {
    testing_support::TempDir dir;
    const std::string base = dir.path() + "base";
    fs::create_directories(base);
    prepareGiftSave(base);
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "quit");
        const std::string data = dir.path() + (kill ? "killed" : "quit");
        fs::copy(base, data, fs::copy_options::recursive);
        if (kill) {
            // Makes the child stop after 240 frames of the count instead of playing to its end. It
            // is unset again so that later children do not inherit it.
            setenv("POSELING_CRASH_FRAMES", "240", 1);
            const Child child = runChild("gift", data, -1, false, dir.path() + "killed.log");
            unsetenv("POSELING_CRASH_FRAMES");
            ASSERT_TRUE(child.killed) << child.log;
            EXPECT_NE(child.log.find("still to show: "), std::string::npos) << child.log;
            EXPECT_EQ(child.log.find("still to show: 0\n"), std::string::npos) << "killed mid-count";
        } else {
            HarnessOptions o;
            o.dataDir = data;
            GameHarness game(o);
            ASSERT_TRUE(game.boot());
            GameScene* hub = game.reachMenu();
            ASSERT_TRUE(hub);
            ASSERT_TRUE(game.stepUntil([] { return Gift::is_gift_ready(); }, 60 * 30));
            game.tapNode(*hub->getMainMenu()->getGiftButton());
            game.stepFrames(42);
            ASSERT_TRUE(hub->getGiftLayer());
            game.tapNode(*hub->getGiftLayer()->getGetRichButton());
            game.stepFrames(240);
            EXPECT_GT(hub->getGiftLayer()->getCoinsToGive(), 0) << "the count is still running";
        }
        // In the quit case the harness has already closed with its block, so this launch reads
        // what an orderly end left; in the other it reads what the kill left.
        const Seen after = launch(data);
        EXPECT_EQ(after.gifts, 1);
        EXPECT_GE(after.coins - kCoins, 200) << describe(after);
        EXPECT_LE(after.coins - kCoins, 230) << describe(after);
    }
}

// The child side: plays one operation under the crashing calls and dies at the end.
TEST(CrashPointsChild, DISABLED_Run) {
    const char* scenario = std::getenv("POSELING_CRASH_SCENARIO");
    if (!scenario) GTEST_SKIP() << "run by CrashPointsTest";
    const long killAt = std::atol(std::getenv("POSELING_CRASH_AT"));
    const bool half = std::string(std::getenv("POSELING_CRASH_HALF")) == "1";
    const char* frames = std::getenv("POSELING_CRASH_FRAMES");
    // Made before the harness, so it is in place for the whole launch, but arm() decides later
    // where the operation begins.
    CrashingFileSystemCalls calls(killAt, half);
    HarnessOptions o;
    o.dataDir = std::getenv("POSELING_CRASH_DIR");
    GameHarness game(o);
    ASSERT_TRUE(game.boot());
    GameScene* hub = game.reachMenu();
    ASSERT_TRUE(hub);
    engine::UserDefault& store = *engine::UserDefault::getInstance();

    if (std::string(scenario) == "purchase") {
        game.tapNode(*hub->getMainMenu()->getShopButton());
        game.stepFrames(4);
        ShopLayer* shop = hub->getShopLayer();
        ASSERT_TRUE(shop);
        ShopLayerCell* target = nullptr;
        for (SPCollectionViewCell* cell : shop->getCollectionView()->getCells()) {
            auto* c = static_cast<ShopLayerCell*>(cell);
            // The first cell with an item that is not owned yet, so that the tap leads to a
            // purchase and not to a change of skin.
            if (!c->isPurchased() && c->getItem()) {
                target = c;
                break;
            }
        }
        ASSERT_TRUE(target);
        // What the launch and the way to the shop still have to save is written out before arming.
        // Otherwise those writes would be among the steps and crash points would fall outside the
        // purchase.
        ASSERT_TRUE(store.flush());
        calls.arm();
        shop->didSelectCell(shop->getCollectionView(), target);
        game.stepFrames(3);
    } else {
        ASSERT_TRUE(game.stepUntil(
            [] { return SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready(); },
            60 * 30));
        game.tapNode(*hub->getMainMenu()->getGiftButton());
        game.stepFrames(42);
        GiftLayer* gift = hub->getGiftLayer();
        ASSERT_TRUE(gift);
        ASSERT_TRUE(store.flush());
        calls.arm();
        game.tapNode(*gift->getGetRichButton());
        if (frames) {
            // At a player's pace: the frames of the count take the seconds they take in play.
            for (long f = std::atol(frames); f > 0; --f) {
                game.stepFrames(1);
                // About a sixtieth of a second, so 240 frames take some four seconds of real time.
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
            }
        } else {
            game.stepUntil([&] { return gift->getState() == GTS_DONE; }, 60 * 20);
        }
        std::printf("still to show: %d\n", gift->getCoinsToGive());
    }
    // With a frame count given nothing is flushed here, so the kill finds only what the game had
    // saved by itself.
    if (!frames) (void)store.flush();
    for (const std::string& step : calls.steps()) std::printf("step: %s\n", step.c_str());
    // SIGKILL runs no exit handlers and output to a file is buffered, so without this the parent
    // would find no steps in the log.
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
}

}  // namespace

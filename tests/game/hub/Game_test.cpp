/*
 * Checks what Game keeps in the settings store (coins, score, sessions, flags), what it keeps only
 * in memory, and how it builds share texts and runs an action over a node tree. Each fixture test
 * gets its own temporary data folder, and the singleton is dropped before and after, so no value
 * leaks between tests. Stored values are checked through the getters and also as raw encrypted
 * entries. A relaunch is imitated by restart(), after which only persisted values can come back.
 */
#include "game/hub/Game.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"
#include "sp/SPEncryption.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"

namespace {

class GameTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the temporary folder is in place when the old
    // instance goes. The destructor body likewise runs while the folder still exists.
    GameTest() { Game::destroyInstance(); }
    ~GameTest() override { Game::destroyInstance(); }

    static void restart() {
        Game::destroyInstance();
        TempDataFolder::restartStores();
    }
    // Goes to the engine store directly with the encrypted key, so the returned value is still
    // encrypted. Callers compare it with an encrypted expectation, which works because the same
    // text encrypts to the same string.
    static std::string rawEntry(const std::string& key) {
        return engine::UserDefault::getInstance()->getStringForKey(SPEncryption::encryptString(key),
                                                                   "<absent>");
    }

    TempDataFolder folder;
};

TEST_F(GameTest, AFreshInstallStartsFromNothing) {
    EXPECT_EQ(Game::getCoins(), 0);
    EXPECT_EQ(Game::getScore(DISCIPLINE_MAIN), 0);
    EXPECT_EQ(Game::getSession(), 0);
    EXPECT_FALSE(Game::is_tutorial_completed());
    EXPECT_FALSE(Game::is_gplay_connected());
    auto game = Game::getInstance();
    EXPECT_FALSE(game->getDidShowLoading());
    EXPECT_EQ(game->getGameoverCount(), 0);
    EXPECT_EQ(game, Game::getInstance());
}

TEST_F(GameTest, CoinsNeverGoBelowZeroNorPastTheTop) {
    struct Case {
        int balance;
        int n;
        int expected;
    };
    // The last two rows sit at the ends of int: INT_MAX - 1 plus 5 has to stop at INT_MAX instead
    // of overflowing, and 5 plus INT_MIN has to end at 0 although INT_MIN has no positive int to
    // negate to.
    const Case cases[] = {
        {30, -50, 0},
        {30, -30, 0},
        {30, 20, 50},
        {0, -1, 0},
        {200, -200, 0},
        {250, -200, 50},
        {INT_MAX - 1, 5, INT_MAX},
        {5, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        // Setting the balance in the store makes each row independent of the result of the row
        // before.
        SPUserDefault::getInstance()->setIntegerForKey("coins", c.balance);
        Game::addCoins(c.n);
        EXPECT_EQ(Game::getCoins(), c.expected) << c.balance << " + " << c.n;
        EXPECT_EQ(rawEntry("coins"), SPEncryption::encryptString(std::to_string(c.expected)));
    }
}

TEST_F(GameTest, RecordEntriesUseTheirKeys) {
    Game::addCoins(35);
    Game::setScore(17, DISCIPLINE_MAIN);
    Game::addSession(1);
    Game::set_tutorial_completed(true);
    EXPECT_EQ(rawEntry("coins"), SPEncryption::encryptString("35"));
    EXPECT_EQ(rawEntry("score_0"), SPEncryption::encryptString("17"));
    EXPECT_EQ(rawEntry("Ses"), SPEncryption::encryptString("1"));
    EXPECT_EQ(rawEntry("tutorialcompleted"), SPEncryption::encryptString("1"));
    // Without an argument getScore() gives the score set for DISCIPLINE_MAIN, the one stored as
    // score_0.
    EXPECT_EQ(Game::getScore(), 17);
    EXPECT_TRUE(Game::is_tutorial_completed());
    Game::set_tutorial_completed(false);
    EXPECT_FALSE(Game::is_tutorial_completed());
}

TEST_F(GameTest, TheSessionCounterOutlivesTheInMemoryValues) {
    Game::addSession(1);
    Game::getInstance()->setGameoverCount(3);
    Game::getInstance()->setDidShowLoading(true);
    // The game-over count and the loading flag belong to the instance and go with it. The session
    // count is read back from the store, so one session before and one after make 2.
    restart();
    Game::addSession(1);
    EXPECT_EQ(Game::getSession(), 2);
    EXPECT_EQ(Game::getInstance()->getGameoverCount(), 0);
    EXPECT_FALSE(Game::getInstance()->getDidShowLoading());
}

TEST_F(GameTest, GameServicesFlagIsOnDiskAtOnce) {
    Game::set_gplay_connected(true);
    // No restart: the setter itself flushed the engine store.
    const std::string onDisk = TempDataFolder::read(engine::UserDefault::getInstance()->getFilePath());
    // Keys are encrypted as well as values, so the file is searched for the encrypted form of the
    // key.
    EXPECT_NE(onDisk.find(SPEncryption::encryptString("gplayconnected")), std::string::npos);
    EXPECT_TRUE(Game::is_gplay_connected());
    restart();
    EXPECT_TRUE(Game::is_gplay_connected());
}

TEST_F(GameTest, ShareTextNamesTheHashTagAndTheStorePage) {
    EXPECT_EQ(Game::getShareHashTag(), "#PoselingDash");
    EXPECT_EQ(Game::getShareCommentText(), "Can you beat my score?");
    EXPECT_EQ(Game::getAppstoreUrl().rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
    EXPECT_EQ(Game::getShareText(), "Can you beat my #PoselingDash score? " + Game::getAppstoreUrl());

    PublisherSettings settings;
    // The address holds a percent sequence to show that it is inserted as plain text; used as part
    // of a format string it could come out changed.
    settings.appstoreUrl = "https://example.org/100%25";
    Game::getInstance()->setPublisherSettings(settings);
    EXPECT_EQ(Game::getShareText(), "Can you beat my #PoselingDash score? https://example.org/100%25");
}

TEST_F(GameTest, ThisBuildIsAndroid) {
    EXPECT_TRUE(Game::is_Android());
    EXPECT_FALSE(Game::is_iOS());
}

// Records which node each running copy was started on.
class RecordingAction : public engine::ActionInstant {
  public:
    explicit RecordingAction(std::vector<engine::Node*>* started) : started_(started) {}
    void startWithTarget(engine::Node* target) override {
        engine::ActionInstant::startWithTarget(target);
        started_->push_back(target);
    }
    // Each clone carries the same vector pointer, so starts on different nodes land in one list in
    // the order they happen. The vector must outlive every copy that can still start.
    engine::RefPtr<engine::Action> clone() const override { return engine::make<RecordingAction>(started_); }

  private:
    std::vector<engine::Node*>* started_;
};

TEST(GameRecursiveAction, RunsACloneOnEveryNodeDepthFirst) {
    auto root = engine::Node::create();
    auto a = engine::Node::create();
    auto a1 = engine::Node::create();
    auto b = engine::Node::create();
    root->addChild(a);
    root->addChild(b);
    a->addChild(a1);

    std::vector<engine::Node*> started;
    auto original = engine::make<RecordingAction>(&started);
    Game::runRecursiveAction(root, original);
    // a1 comes before b because the children of a node are visited before its next sibling.
    EXPECT_EQ(started, (std::vector<engine::Node*>{root.get(), a.get(), a1.get(), b.get()}));
    EXPECT_EQ(original->getTarget(), nullptr) << "the given action itself never runs";
    for (engine::Node* node : {root.get(), a.get(), a1.get(), b.get()}) {
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        node->stopAllActions();
    }
    // A null node or a null action is ignored, so the list keeps its 4 entries.
    Game::runRecursiveAction(nullptr, original);
    Game::runRecursiveAction(root, nullptr);
    EXPECT_EQ(started.size(), 4u);
    // This test has no fixture, so it drops the Director it has used by itself.
    engine::Director::destroyInstance();
}

}  // namespace

// The coins tube as a player meets it: a gift that is due, the pop-up through its states with
// the coins paid, fast-forward, the share of its card into the desktop host's "shares", and
// closing. Pictures of each state go to build/screenshots/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameRunner.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/progress/GiftVideoLayer.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/screens/MainMenu.h"
#include "game/share/ShareSquare.h"
#include "game/world/ParallaxBackground.h"
#include "harness/GameHarness.h"
#include "scenarios/ScenarioSteps.h"
#include "sp/SPButton.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "sp/TempDataFolder.h"
#include "support/PngPixels.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::HarnessOptions;
using testing_support::screenshotPath;

// The time stored for the gift is worked out from this value, so a launch on a prepared save has
// to start its clock here too, or the gift falls due at another moment.
constexpr double kClock = 1767225600.0;
constexpr int kBest = 10000;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A save whose first gift falls due five seconds into the launch, with a best of 10000.
void prepareSave(const std::string& folder) {
    // The folder is set before the first store is asked for, so that the values below are written
    // for this save and not for the one used before.
    engine::FileUtils::getInstance().setWritablePath(folder);
    // The timer lies 295 seconds before the launch, so with the five seconds still to go the whole
    // wait is 300 seconds.
    SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, static_cast<int>(kClock) - 295);
    Game::setScore(kBest);
    SPUserDefault::getInstance()->setBoolForKey("tutorialcompleted", true);
    // The launch under test must not carry on with the store objects that wrote the save, so both
    // are dropped here.
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
}

// Members are destroyed in reverse order: the harness ends before the temporary folder it runs on.
// `hub` is borrowed from the running game and is valid only as long as that game is.
class GiftScenario : public ::testing::Test {
  protected:
    // A save has to be prepared before this call, as the launch reads it. The caller's data folder
    // is overwritten, so a test that needs another folder makes its own harness.
    void boot(HarnessOptions options = {}) {
        options.dataDir = data.path();
        game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game->boot());
        hub = game->reachMenu();
        ASSERT_TRUE(hub);
    }
    // Waits for the gift, opens it and lets the panel settle.
    GiftLayer* openGift() {
        // The wait covers up to 1800 frames, because the clock has to be synchronised as well as
        // the gift due. These are EXPECTs since ASSERT cannot be used in a function that returns a
        // value; callers check the returned pointer instead.
        EXPECT_TRUE(game->stepUntil(
            [] { return SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready(); },
            60 * 30));
        game->tapNode(*hub->getMainMenu()->getGiftButton());
        game->stepFrames(2);
        EXPECT_TRUE(hub->getGiftLayer());
        game->stepFrames(40);
        return hub->getGiftLayer();
    }
    void tapAndStep(const engine::Node& node) {
        game->tapNode(node);
        game->stepFrames(2);
    }
    void shot(const std::string& name) { EXPECT_TRUE(game->runner().writeScreenshot(screenshotPath(name))); }
    static float timeScale() { return engine::Director::getInstance()->getScheduler().getTimeScale(); }
    static bool touchesOn() { return engine::Director::getInstance()->isTouchDispatchEnabled(); }

    testing_support::TempDir data;
    std::unique_ptr<GameHarness> game;
    GameScene* hub = nullptr;
};

// Follows one gift through GTS_INTRO, GTS_UPLOAD, GTS_COUNTING and GTS_DONE. Each step starts from
// the state the one before left, so the order of the taps matters.
TEST_F(GiftScenario, AGiftIsCollectedFastForwardedSharedAndClosed) {
    prepareSave(data.path());
    boot();
    const int coinsBefore = Game::getCoins();
    GiftLayer* gift = openGift();
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->getState(), GTS_INTRO);
    EXPECT_FALSE(hub->getHud()->isVisible());
    EXPECT_FALSE(hub->getMainMenu()->isVisible());
    // The pop-up lies directly below the coins counter, which therefore stays in view on top of
    // it. The counter's label is white for that time and has to be black again after closing.
    EXPECT_EQ(gift->getLocalZOrder(), GameScene::kCoinsCounterZ - 1);
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsLabel()->getColor(), engine::Color3B::white());
    shot("gift_intro.png");

    tapAndStep(*gift->getGetRichButton());
    EXPECT_EQ(gift->getState(), GTS_UPLOAD);
    game->stepFrames(18);
    shot("gift_upload.png");
    ASSERT_TRUE(game->stepUntil([&] { return gift->getState() == GTS_COUNTING; }, 120));
    // Read as soon as the count starts, because this number runs down to 0 while the coins are
    // shown. Taken later it would be less than the reward that the final balance is compared with.
    const int reward = gift->getCoinsToGive();
    EXPECT_EQ(Gift::get_gifts_collected_count(), 1);
    game->stepFrames(60 * 3);
    EXPECT_GT(Game::getCoins(), coinsBefore) << "coins flow while the views count";
    shot("gift_counting.png");

    tapAndStep(*gift->getForwardButton());
    EXPECT_FLOAT_EQ(timeScale(), 4.f);
    game->stepFrames(20);
    shot("gift_fast_forward.png");
    // The share button appearing marks the end of the count. By then the speed has to be back at 1
    // without another tap on the forward button.
    ASSERT_TRUE(game->stepUntil([&] { return gift->getShareButton()->isVisible(); }, 60 * 15));
    EXPECT_EQ(gift->getState(), GTS_DONE);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_EQ(Game::getCoins(), coinsBefore + reward);
    game->stepFrames(50);
    shot("gift_done.png");
    const std::string dump = game->dumpState();
    // The dump writes the state as a number; 3 stands for the GTS_DONE checked just above.
    EXPECT_NE(dump.find("\"gift_popup\":{\"state\":3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"coins_to_give\":0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"coins\":" + std::to_string(coinsBefore + reward)), std::string::npos) << dump;

    tapAndStep(*gift->getShareButton());
    EXPECT_FALSE(touchesOn()) << "nothing can be tapped until the share ends";
    tapAndStep(*gift->getCloseButton());
    EXPECT_TRUE(hub->getGiftLayer()) << "a tap while sharing does nothing";
    // Two separate waits: the path is filled in when the picture has been handed over, and touches
    // come back only with the host's report, which may take some frames more.
    ASSERT_TRUE(game->stepUntil([&] { return !hub->getLastSharePath().empty(); }, 120));
    const std::string views = CoinsAmmountSprite::formatAmount(gift->getTargetViews(), true);
    EXPECT_EQ(hub->getLastShareText(),
              "My #PoselingDash video has reached " + views + " views! Can you beat that?");
    // The ten characters end in a comma, so at least one more group of digits follows: the count
    // is a billion or more, written out in full and not shortened.
    EXPECT_EQ(views.substr(0, 10), "1,000,000,") << "a best of 10000 shows its true count";
    EXPECT_EQ(fs::path(hub->getLastSharePath()).filename(), "snapshot.png");
    ASSERT_TRUE(game->stepUntil([] { return touchesOn(); }, 10)) << "the host's report gives touches back";

    const fs::path shares = fs::path(data.path()) / "shares";
    EXPECT_EQ(readFile(shares / "snapshot_1.txt"), hub->getLastShareText());
    auto card = testing_support::loadPng((shares / "snapshot_1.png").string());
    ASSERT_TRUE(card);
    // The card is cut out of its picture: the corner is fully transparent and the middle fully
    // opaque.
    EXPECT_EQ(testing_support::pixelAt(card.get(), 0, 0).a, 0);
    EXPECT_EQ(testing_support::pixelAt(card.get(), card->w / 2, card->h / 2).a, 255);
    // The shares folder goes away with the test's temporary data, so the card is copied to where
    // the other pictures are kept. A copy from an earlier run is replaced.
    fs::copy_file(shares / "snapshot_1.png", screenshotPath("share_gift_card.png"),
                  fs::copy_options::overwrite_existing);
    const std::string shared = game->dumpState();
    EXPECT_NE(shared.find("\"last_share\":{\"path\":\"" + hub->getLastSharePath()), std::string::npos)
        << shared;
    EXPECT_NE(shared.find("\"touch_enabled\":true"), std::string::npos);

    tapAndStep(*gift->getCloseButton());
    EXPECT_FALSE(hub->getGiftLayer());
    EXPECT_TRUE(hub->getHud()->isVisible());
    EXPECT_TRUE(hub->getMainMenu()->isVisible());
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsLabel()->getColor(), engine::Color3B::black());
    EXPECT_EQ(Game::getCoins(), coinsBefore + reward);
}

// Closes the pop-up while it still has coins to show. The balance and the counter must both stand
// at the full reward at once, and nothing may be paid a second time later.
TEST_F(GiftScenario, ClosingAfterTheFilmButBeforeTheCountEndsKeepsEveryCoin) {
    prepareSave(data.path());
    boot();
    const int coinsBefore = Game::getCoins();
    GiftLayer* gift = openGift();
    ASSERT_TRUE(gift);
    tapAndStep(*gift->getGetRichButton());
    ASSERT_TRUE(game->stepUntil([&] { return gift->getState() == GTS_COUNTING; }, 120));
    const int reward = gift->getCoinsToGive();
    tapAndStep(*gift->getForwardButton());
    game->stepFrames(60);
    // A film shorter than the count: its end opens the close button while coins still flow.
    gift->getVideoArea()->getReplay()->stop_video();
    // The end of the film takes the speed from 4 back to 1 although the count goes on, which
    // leaves the following frames at normal pace.
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    game->stepFrames(20);
    ASSERT_EQ(gift->getState(), GTS_COUNTING);
    EXPECT_GT(gift->getCoinsToGive(), 0) << "the count is still showing coins arrive";
    tapAndStep(*gift->getCloseButton());
    ASSERT_FALSE(hub->getGiftLayer());
    EXPECT_EQ(Game::getCoins() - coinsBefore, reward) << "the gift's coins were the player's all along";
    EXPECT_EQ(hub->getCoinsCounter()->getCoinsAmmount(), coinsBefore + reward)
        << "and the counter shows them";
    // Another 900 frames give a count that outlived the pop-up the time to pay again, which the
    // balance would show.
    game->stepFrames(60 * 15);
    EXPECT_EQ(Game::getCoins() - coinsBefore, reward);
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

// The rays are a square turning behind the card: at any angle none of it shows past the card.
TEST_F(GiftScenario, TheRaysNeverPokeOutPastTheCardWhileTheyTurn) {
    prepareSave(data.path());
    HarnessOptions options;
    options.width = 540;
    options.height = 960;
    boot(options);
    GiftLayer* gift = openGift();
    ASSERT_TRUE(gift);
    game->stepFrames(30);  // the panel has grown to its size
    engine::Sprite* beams = gift->getBeams();
    ASSERT_TRUE(beams->isVisible());

    // The card on the frame, in pixels from the top-left, one pixel short of its edge.
    const engine::Sprite* panel = gift->getPanel();
    const engine::Rect box = panel->getBoundingBox();
    const engine::Vec2 low = engine::Director::getInstance()->convertToUI(
        panel->getParent()->convertToWorldSpace({box.getMinX(), box.getMinY()}));
    const engine::Vec2 high = engine::Director::getInstance()->convertToUI(
        panel->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()}));
    // In these coordinates y grows downwards, so `low`, the lower corner of the card, has the
    // larger y. With high.y at 200 and low.y at 700, rows 199 to 701 count as the card: the extra
    // pixel on each side absorbs rounding at the edge.
    const auto insideCard = [&](int x, int y) {
        return x >= low.x - 1 && x <= high.x + 1 && y >= high.y - 1 && y <= low.y + 1;
    };
    // A square looks the same after a quarter turn, so angles below 90 are enough. At 45 degrees
    // its corners reach farthest, about 1.41 times as far sideways as its edges do at 0.
    for (float angle : {0.f, 20.f, 45.f, 70.f}) {
        beams->setRotation(angle);
        const std::string with = screenshotPath("gift_rays_with.png");
        const std::string without = screenshotPath("gift_rays_without.png");
        ASSERT_TRUE(game->runner().writeScreenshot(with));
        // No frame is stepped between the two pictures, so nothing else has moved when they are
        // compared.
        beams->setVisible(false);
        ASSERT_TRUE(game->runner().writeScreenshot(without));
        beams->setVisible(true);
        auto a = testing_support::loadPng(with);
        auto b = testing_support::loadPng(without);
        ASSERT_TRUE(a && b);
        int outside = 0, inside = 0;
        // The conditional yields one of the two counters itself, so the increment lands on the
        // right one.
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                if (!testing_support::sameColour(testing_support::pixelAt(a.get(), x, y),
                                                 testing_support::pixelAt(b.get(), x, y)))
                    ++(insideCard(x, y) ? inside : outside);
        EXPECT_EQ(outside, 0) << "rays past the card at " << angle << " degrees";
        // Without this, rays that were not drawn at all would pass the check above.
        EXPECT_GT(inside, 1000) << "the rays show through the card's screen";
    }
}

TEST_F(GiftScenario, ClosingWhileFastForwardedSetsTheSpeedBack) {
    prepareSave(data.path());
    boot();
    GiftLayer* gift = openGift();
    ASSERT_TRUE(gift);
    tapAndStep(*gift->getGetRichButton());
    ASSERT_TRUE(game->stepUntil([&] { return gift->getState() == GTS_COUNTING; }, 120));
    game->stepFrames(70);
    tapAndStep(*gift->getForwardButton());
    ASSERT_FLOAT_EQ(timeScale(), 4.f);
    // Called directly, because the close button opens only when the film has ended and the pop-up
    // is to go while the speed is still 4.
    hub->did_select_back_gift();
    EXPECT_FLOAT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(hub->getGiftLayer());
}

// Without a synchronised world clock the button either says why or asks the clock again.
TEST_F(GiftScenario, WithoutWorldTimeTheButtonWarnsOfflineOrSynchronises) {
    struct Case {
        std::optional<bool> network;  // none: the host follows the clock's failed requests
        bool warns;
    };
    // With the network forced off the button warns, and with it forced on it asks the clock again.
    // With no setting the clock's own failed requests make the host count as offline, so the
    // warning is expected there too.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{std::nullopt, true}}) {
        SCOPED_TRACE(!c.network ? "network followed" : *c.network ? "network on" : "network off");
        testing_support::TempDir fresh;
        HarnessOptions options;
        options.worldTime = "offline";
        options.network = c.network;
        options.dataDir = fresh.path();
        game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(game->boot());
        hub = game->reachMenu();
        ASSERT_TRUE(hub);
        ASSERT_FALSE(SPWorldTime::getInstance()->getDidSyncAfterBackground());
        // The capture has to exist before the call, as the message box of a headless run is found
        // in the log.
        LogCapture log;
        hub->did_select_menu_gift();
        EXPECT_EQ(log.contains("message box: Warning: Please check your\ninternet connection"), c.warns);
        EXPECT_FALSE(hub->getGiftLayer());
        if (!c.warns) {
            // Either sign is enough: a synchronisation under way, or a request still waiting for
            // its answer.
            EXPECT_TRUE(SPWorldTime::getInstance()->getIsSyncing() ||
                        SPWorldTime::getInstance()->pendingRequestCount() > 0);
        }
        // `game` belongs to the fixture and would outlive `fresh`, the folder of this pass, so the
        // harness is ended by hand first.
        game.reset();
    }
}

TEST_F(GiftScenario, AGiftShareWithoutThePopupGivesThePlainCard) {
    boot();
    hub->did_select_gift_share();
    ASSERT_TRUE(game->stepUntil([&] { return !hub->getLastSharePath().empty(); }, 120));
    EXPECT_EQ(hub->getLastShareText(), Game::getShareText());
    auto shared = testing_support::loadPng(hub->getLastSharePath());
    ASSERT_TRUE(shared);

    // The expected card is drawn here from the same ShareSquare at the hub's size, with nothing of
    // a gift added, and then compared with the file that was shared.
    const engine::Size size = hub->getContentSize();
    auto plain = ShareSquare::createWithSize(size);
    plain->setPosition(0.5f * size.width, 0.5f * size.height);
    auto target = engine::RenderTexture::create(int(size.width), int(size.height));
    target->render(plain);
    auto expected = testing_support::copySurface(target->getSurface());
    int differing = 0;
    // Every eighth pixel in both directions is compared, one in 64, which is enough to notice text
    // or a panel on the card.
    for (int y = 0; y < shared->h; y += 8)
        for (int x = 0; x < shared->w; x += 8)
            differing += !testing_support::sameColour(testing_support::pixelAt(shared.get(), x, y),
                                                      testing_support::pixelAt(expected.get(), x, y));
    EXPECT_EQ(differing, 0) << "only the background and the character";
}

// Here the share starts from the game over screen with no pop-up involved. Touches must still go
// off during the share and come back after it, just as with the gift card.
TEST_F(GiftScenario, TheGameOverShareSendsTheScoreCard) {
    boot();
    ASSERT_TRUE(scenario::playUntilOver(*game));
    // The screen needs these frames to come in before its share button can be tapped where it
    // finally stands.
    game->stepFrames(scenario::kGameOverEntered);
    tapAndStep(*hub->getGameOver()->getShareButton());
    EXPECT_FALSE(touchesOn());
    ASSERT_TRUE(game->stepUntil([&] { return !hub->getLastSharePath().empty(); }, 120));
    EXPECT_EQ(hub->getLastShareText(), Game::getShareText());
    ASSERT_TRUE(game->stepUntil([] { return touchesOn(); }, 10));
    auto card = testing_support::loadPng((fs::path(data.path()) / "shares" / "snapshot_1.png").string());
    ASSERT_TRUE(card);
    EXPECT_EQ(testing_support::pixelAt(card.get(), 0, 0).a, 0);
    EXPECT_EQ(card->w, int(hub->getContentSize().width));
}

// The same in a desktop window (SDL's dummy video driver): both cards reach the host's shares.
TEST_F(GiftScenario, BothCardsAreSharedFromAWindow) {
    prepareSave(data.path());
    RunnerOptions o;
    o.dataDir = data.path();
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = 5;
    o.clock = kClock;
    o.worldTime = "clock";
    GameRunner runner(o);
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    ASSERT_FALSE(runner.host().isHeadless());
    // Checks the condition before each frame and once more after the last, so a condition met by
    // the final frame still counts. With a condition that is never true it simply plays the given
    // number of frames.
    auto until = [&](const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            runner.host().runOneFrame();
            // A window's frames keep no pace with the picture writer here; give it time.
            engine::RenderTexture::waitForPendingSaves();
        }
        return done();
    };
    GameScene* scene = nullptr;
    ASSERT_TRUE(until(
        [&] {
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            if (!running) return false;
            for (const auto& child : running->getChildren())
                if (auto* found = dynamic_cast<GameScene*>(child.get())) scene = found;
            // The pop-up is opened below by a direct call that does not wait, so loading, the
            // clock and the gift must all be finished before this holds.
            return scene && !scene->getChildByTag(GameScene::kLoadingTag) &&
                   SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready();
        },
        60 * 30));
    scene->did_select_menu_gift();
    GiftLayer* gift = scene->getGiftLayer();
    ASSERT_TRUE(gift);
    until([] { return false; }, 40);
    gift->didSelectButtonGetRich();
    // The buttons' active state is awaited before the matching method is called, because these
    // direct calls skip the buttons and whatever they would hold back.
    ASSERT_TRUE(until([&] { return gift->getForwardButton()->isActive(); }, 240));
    gift->on_video_forward();
    ASSERT_TRUE(until([&] { return gift->getShareButton()->isActive(); }, 60 * 10));

    const fs::path shares = fs::path(data.path()) / "shares";
    scene->did_select_gift_share();
    ASSERT_TRUE(until([&] { return touchesOn() && fs::exists(shares / "snapshot_1.txt"); }, 120));
    EXPECT_NE(readFile(shares / "snapshot_1.txt").find("views! Can you beat that?"), std::string::npos);
    scene->did_select_back_gift();
    scene->share(SHARE_SCORE);
    // The second share gets the next number in the same folder, so the first card is still there
    // to be checked below.
    ASSERT_TRUE(until([&] { return touchesOn() && fs::exists(shares / "snapshot_2.txt"); }, 120));
    EXPECT_EQ(readFile(shares / "snapshot_2.txt"), Game::getShareText());
    for (const char* card : {"snapshot_1.png", "snapshot_2.png"}) {
        auto image = testing_support::loadPng((shares / card).string());
        ASSERT_TRUE(image) << card;
        EXPECT_EQ(testing_support::pixelAt(image.get(), 0, 0).a, 0) << card;
    }
}

// The executable from a prepared save, as automation drives it: the script waits for the gift
// on the device-backed world clock, opens it, gets rich, fast-forwards, shares and closes.
TEST_F(GiftScenario, AScriptedHeadlessRunCollectsAndSharesTheGift) {
    // Where the buttons are, read from the same layout in this process.
    std::map<std::string, engine::Vec2> at;
    {
        // The probe runs in its own block and folder, so it is gone, and the gift it opened with
        // it, before the save for the executable is written.
        testing_support::TempDir scratch;
        prepareSave(scratch.path());
        HarnessOptions options;
        options.dataDir = scratch.path();
        GameHarness probe(options);
        ASSERT_TRUE(probe.boot());
        GameScene* scene = probe.reachMenu();
        ASSERT_TRUE(scene);
        // Takes the middle of a node through world space to the top-left based coordinates that
        // the script's taps use.
        auto pixel = [](const engine::Node& node) {
            const engine::Size size = node.getContentSize();
            return engine::Director::getInstance()->convertToUI(
                node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height}));
        };
        // The gift button is read before the pop-up opens, the other four once the panel has had
        // 60 frames to settle. The share button is not on show yet at that point, but its place
        // can already be read.
        at["gift"] = pixel(*scene->getMainMenu()->getGiftButton());
        ASSERT_TRUE(probe.stepUntil([] { return Gift::is_gift_ready(); }, 60 * 30));
        scene->did_select_menu_gift();
        probe.stepFrames(60);
        GiftLayer* gift = scene->getGiftLayer();
        ASSERT_TRUE(gift);
        at["rich"] = pixel(*gift->getGetRichButton());
        at["forward"] = pixel(*gift->getForwardButton());
        at["share"] = pixel(*gift->getShareButton());
        at["close"] = pixel(*gift->getCloseButton());
    }
    prepareSave(data.path());
    const std::string out = data.path();
    std::ofstream script(out + "gift.txt");
    auto tap = [&](long frame, const std::string& what) {
        script << frame << " tap " << at[what].x << " " << at[what].y << "\n";
    };
    // At 60 frames a second the gift is due by about frame 300, so 420 leaves time for loading and
    // the clock. From 640 to 940 the count runs for 300 frames at four times the speed, worth 1200
    // normal ones, before the share is tapped. The dump and quit come before the limit of 1100
    // frames.
    tap(420, "gift");
    tap(480, "rich");
    tap(640, "forward");
    tap(940, "share");
    tap(1040, "close");
    script << "1050 dump " << out << "end.json\n1051 quit\n";
    script.close();

    // The clock goes through long because to_string of a double would add six decimals. The dummy
    // audio driver lets the run work without a sound device.
    const std::string command = std::string("SDL_AUDIODRIVER=dummy '") + POSELING_EXECUTABLE +
                                "' --headless --frames 1100 --seed 3 --clock " +
                                std::to_string(long(kClock)) + " --world-time clock --data-dir '" + out +
                                "' --script '" + out + "gift.txt' > '" + out + "log.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(out + "log.txt");
    const std::string dump = readFile(out + "end.json");
    EXPECT_NE(dump.find("\"popups\":[]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"gifts_count\":1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"time_scale\":1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"touch_enabled\":true"), std::string::npos) << dump;
    EXPECT_NE(dump.find("video has reached 1,000,000,"), std::string::npos) << dump;
    // A first gift pays 200 to 230 coins on an empty balance.
    const size_t coins = dump.find("\"coins\":");
    ASSERT_NE(coins, std::string::npos) << dump;
    // The searched text is eight characters long with its quotes and colon, so the number begins
    // at coins + 8, and stoi stops at the first character that is not a digit.
    const int paid = std::stoi(dump.substr(coins + 8));
    EXPECT_GE(paid, 200);
    EXPECT_LE(paid, 230);
    const fs::path shares = fs::path(out) / "shares";
    EXPECT_TRUE(fs::exists(shares / "snapshot_1.png"));
    EXPECT_NE(readFile(shares / "snapshot_1.txt").find("Can you beat that?"), std::string::npos);
}

}  // namespace

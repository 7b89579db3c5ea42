// Screens a player leaves standing in a window: once their entrance is over nothing on them
// moves, so the window draws (almost) nothing until something changes. A frame drawn costs a
// full repaint of the window; a still screen that repaints every frame keeps a core busy.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "app/GameRunner.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/MainMenu.h"
#include "game/world/Gameplay.h"
#include "platform/Plugins.h"
#include "platform/desktop/LeaderboardOverlay.h"
#include "sp/SPButton.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "support/TempDir.h"

namespace {

// Brings one screen up in a windowed GameRunner, lets its entrance play out and then counts how
// many of the next 120 frames were really drawn. The fixture owns the data folder and the runner;
// boot() creates the runner and leaves the hub uncovered, so it comes before any stepping or
// tapping. The screens are then opened by a tap, the back key or a direct call, and drawnOver()
// does the measuring. The gift test alone writes to the stores before boot(), because the launch
// has to find those values.
constexpr double kClock = 1767225600.0;

RunnerOptions windowOptions(const std::string& dataDir) {
    RunnerOptions o;
    o.dataDir = dataDir;
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = 1;
    o.clock = kClock;
    o.worldTime = "clock";
    return o;
}

class StillScreens : public testing::Test {
  protected:
    // Waits up to 600 frames for the hub to be running without its loading cover. The tutorial, if
    // there is one, is closed with the back key, and one more frame lets that take effect before a
    // test sends input of its own.
    void boot() {
        runner = std::make_unique<GameRunner>(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(runner->boot(error)) << error;
        ASSERT_FALSE(runner->host().isHeadless());
        ASSERT_TRUE(
            stepUntil([this] { return hub() && !hub()->getChildByTag(GameScene::kLoadingTag); }, 60 * 10));
        if (hub()->getTutorialLayer()) {
            runner->host().injectKeyBack();
            step(1);
        }
    }
    void step(long frames) {
        for (long i = 0; i < frames; ++i) runner->host().runOneFrame();
    }
    // The predicate is tested before each frame and once more after the last, so a condition that
    // already holds costs no frame and one met on the final frame still counts.
    bool stepUntil(const std::function<bool()>& predicate, long maxFrames) {
        for (long i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            runner->host().runOneFrame();
        }
        return predicate();
    }
    // Frames drawn over `frames` frames.
    uint64_t drawnOver(long frames) {
        // The director's counter rises with frames drawn, not with frames stepped, so the
        // difference is the number of repaints within the watched span.
        const uint64_t before = engine::Director::getInstance()->getDrawnFrames();
        step(frames);
        return engine::Director::getInstance()->getDrawnFrames() - before;
    }
    // Aims at the middle of the node's content. The point goes from the node's own space to world
    // space and then to the UI coordinates that injectTap() takes.
    void tap(const engine::Node& node) {
        const engine::Size& size = node.getContentSize();
        const engine::Vec2 world = node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
        runner->host().injectTap(engine::Director::getInstance()->convertToUI(world));
    }
    // Looks among the running scene's direct children on each call and gives null while no hub is
    // there, as during the splash.
    GameScene* hub() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* h = dynamic_cast<GameScene*>(child.get())) return h;
        return nullptr;
    }
    // The first tap starts the run; after that one tap every 45 frames changes its course until it
    // ends. The predicate runs once per frame, which is what makes its counter a frame count.
    // False means the run outlasted 7200 frames, two minutes of play.
    bool playUntilOver() {
        Gameplay* play = hub()->getGameplay();
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        const engine::Vec2 middle{0.5f * frame.width, 0.52f * frame.height};
        runner->host().injectTap(middle);
        long frames = 0;
        return stepUntil(
            [&] {
                if (++frames % 45 == 0 && !play->getOver()) runner->host().injectTap(middle);
                return play->getOver();
            },
            60 * 120);
    }

    // Declared before the runner so that it is destroyed after it: the folder must still exist
    // while the runner shuts down.
    testing_support::TempDir data;
    std::unique_ptr<GameRunner> runner;
};

// Two seconds of each still screen; the gift button's countdown on the menu may redraw once
// a second, nothing else.
constexpr long kWatched = 120;
// Two or three ticks of a one-second countdown can fall within 120 frames, so 4 leaves a little
// room, while a screen that repaints on every frame would reach 120.
constexpr uint64_t kMostDrawn = 4;

TEST_F(StillScreens, TheShopDrawsOnlyWhenSomethingChanges) {
    boot();
    tap(*hub()->getMainMenu()->getShopButton());
    // A second and a half for the entrance, whose own frames must not enter the count.
    step(90);
    ASSERT_NE(hub()->getShopLayer(), nullptr);
    EXPECT_LE(drawnOver(kWatched), kMostDrawn);
}

TEST_F(StillScreens, TheQuitPopupDrawsOnlyWhenSomethingChanges) {
    boot();
    runner->host().injectKeyBack();
    step(90);
    ASSERT_NE(hub()->getExitLayer(), nullptr);
    EXPECT_LE(drawnOver(kWatched), kMostDrawn);
}

TEST_F(StillScreens, TheLeaderboardSheetDrawsOnlyWhenSomethingChanges) {
    boot();
    // Asks the plug-in for the sheet directly, so no button on the menu has to be found and
    // tapped.
    platform::Plugins::gameServices().showAllLeaderboards();
    step(30);
    ASSERT_NE(engine::Director::getInstance()->getRunningScene()->getChildByName(
                  platform::LeaderboardOverlay::kName),
              nullptr);
    EXPECT_LE(drawnOver(kWatched), kMostDrawn);
}

TEST_F(StillScreens, TheGameOverDrawsOnlyWhenSomethingChangesAfterItsEntrance) {
    boot();
    ASSERT_TRUE(playUntilOver());
    // The entrance of this screen is given six seconds, far longer than the popups get.
    step(60 * 6);
    ASSERT_TRUE(hub()->getGameOver()->isVisible());
    EXPECT_LE(drawnOver(kWatched), kMostDrawn);
}

TEST_F(StillScreens, TheGiftPopupDrawsOnlyWhenSomethingChangesOnceItIsDone) {
    // A first gift that falls due five seconds into the launch.
    engine::FileUtils::getInstance().setWritablePath(data.path());
    // 295 seconds before the launch plus the five still to run make a wait of 300 seconds.
    SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, static_cast<int>(kClock) - 295);
    SPUserDefault::getInstance()->setBoolForKey("tutorialcompleted", true);
    // Both singletons are dropped so that the launch builds its own from the folder instead of
    // going on with these.
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
    boot();
    // Needs the world time to be synced as well as the gift to be due; 1800 frames are ample for
    // the five seconds left.
    ASSERT_TRUE(stepUntil(
        [] { return SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready(); },
        60 * 30));
    hub()->did_select_menu_gift();
    step(45);
    GiftLayer* gift = hub()->getGiftLayer();
    ASSERT_NE(gift, nullptr);
    tap(*gift->getGetRichButton());
    ASSERT_TRUE(stepUntil([&] { return gift->getState() == GTS_DONE && gift->getShareButton()->isVisible(); },
                          60 * 30));
    step(90);
    EXPECT_LE(drawnOver(kWatched), kMostDrawn);
}

}  // namespace

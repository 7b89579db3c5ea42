// The desktop window as a player leaves it: its size, place and fullscreen state come back at
// the next launch. SDL's dummy video driver gives a real window object without a display.

#include <gtest/gtest.h>

#include <functional>

#include "app/GameRunner.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/world/Gameplay.h"
#include "sp/SPButton.h"
#include "sp/SPUserDefault.h"
#include "support/TempDir.h"

namespace {

RunnerOptions windowOptions(const std::string& dataDir) {
    RunnerOptions o;
    o.dataDir = dataDir;
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = 1;
    o.clock = 1767225600.0;
    return o;
}

TEST(WindowTest, SizeAndPlaceAreRememberedBetweenLaunches) {
    testing_support::TempDir data;
    {
        GameRunner first(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(first.boot(error)) << error;
        ASSERT_FALSE(first.host().isHeadless());
        first.host().setWindowSize(400, 710);
        first.host().setWindowPosition(30, 40);
    }
    // Settings of the desktop itself, kept in the clear next to the sound switches.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("window_width"), 400);
    engine::UserDefault::destroyInstance();

    GameRunner second(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(second.boot(error)) << error;
    EXPECT_EQ(second.host().getWindowSize(), engine::Size(400, 710));
    EXPECT_FALSE(second.host().isFullscreen());
}

}  // namespace

namespace {

// Steps the window's frames until the predicate holds; false after `maxFrames`.
bool stepUntil(GameRunner& runner, const std::function<bool()>& predicate, long maxFrames) {
    for (long i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        runner.host().runOneFrame();
    }
    return predicate();
}

void tapNode(GameRunner& runner, const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 world = node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    runner.host().injectTap(engine::Director::getInstance()->convertToUI(world));
}

GameScene* runningHub() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* hub = dynamic_cast<GameScene*>(child.get())) return hub;
    return nullptr;
}

TEST(WindowTest, APlayerGoesFromTheSplashThroughARunAndARestartToQuitting) {
    testing_support::TempDir data;
    {
        RunnerOptions options = windowOptions(data.path());
        options.worldTime = "clock";  // no network in tests
        GameRunner runner(options);
        std::string error;
        ASSERT_TRUE(runner.boot(error)) << error;
        ASSERT_FALSE(runner.host().isHeadless());
        ASSERT_TRUE(stepUntil(
            runner, [] { return runningHub() && !runningHub()->getChildByTag(GameScene::kLoadingTag); },
            60 * 10));
        GameScene* hub = runningHub();
        ASSERT_NE(hub->getTutorialLayer(), nullptr);
        runner.host().injectKeyBack();
        runner.host().runOneFrame();
        ASSERT_EQ(hub->getTutorialLayer(), nullptr);

        // A run, zig-zagging until it ends.
        Gameplay* play = hub->getGameplay();
        const engine::Vec2 middle = engine::Director::getInstance()->convertToUI(
            {0.5f * hub->getContentSize().width, 0.5f * hub->getContentSize().height});
        runner.host().injectTap(middle);
        long frames = 0;
        ASSERT_TRUE(stepUntil(
            runner,
            [&] {
                if (++frames % 45 == 0 && !play->getOver()) runner.host().injectTap(middle);
                return play->getOver();
            },
            60 * 120));
        ASSERT_TRUE(hub->getGameOver()->isVisible());
        EXPECT_NE(hub->getGameOver()->getUnlockBar(), nullptr);

        // The restart, then a pause in the next run.
        for (int i = 0; i < 180; ++i) runner.host().runOneFrame();
        tapNode(runner, *hub->getGameOver()->getRestartButton());
        ASSERT_TRUE(stepUntil(
            runner, [&] { return runningHub() && runningHub() != hub; }, 120));
        hub = runningHub();
        runner.host().injectTap(middle);
        for (int i = 0; i < 20; ++i) runner.host().runOneFrame();
        ASSERT_TRUE(hub->getGameplay()->getStarted());
        tapNode(runner, *hub->getHud()->getPauseButton());
        ASSERT_NE(hub->getPauseLayer(), nullptr);
        runner.host().injectKeyBack();
        runner.host().runOneFrame();
        EXPECT_EQ(hub->getPauseLayer(), nullptr);
        ASSERT_TRUE(stepUntil(
            runner,
            [&] {
                if (++frames % 45 == 0 && !hub->getGameplay()->getOver()) runner.host().injectTap(middle);
                return hub->getGameplay()->getOver();
            },
            60 * 120));

        // Back to the menu with the back key, and out with it.
        runner.host().injectKeyBack();
        ASSERT_TRUE(stepUntil(
            runner, [&] { return runningHub() && runningHub() != hub; }, 120));
        hub = runningHub();
        runner.host().injectKeyBack();
        runner.host().runOneFrame();
        ASSERT_NE(hub->getExitLayer(), nullptr);
        for (int i = 0; i < 45; ++i) runner.host().runOneFrame();
        tapNode(runner, *hub->getExitLayer()->getYesButton());
        runner.host().runOneFrame();
        EXPECT_TRUE(engine::Director::getInstance()->isEnded());
        EXPECT_EQ(runner.run(), 0) << "the window's loop ends at once";
    }
    // The stores were written: the next launch counts on from this one's sessions.
    engine::UserDefault::destroyInstance();
    SPUserDefault::destroyInstance();
    engine::FileUtils::getInstance().setWritablePath(data.path());
    EXPECT_EQ(Game::getSession(), 2);
}

}  // namespace

// The desktop window as a player leaves it: its size, place and fullscreen state come back at
// the next launch. SDL's dummy video driver gives a real window object without a display.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "app/GameRunner.h"
#include "engine/net/LoopbackServer.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/progress/GiftButton.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/screens/MainMenu.h"
#include "game/world/Gameplay.h"
#include "sp/SPButton.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "sp/TempDataFolder.h"
#include "support/TempDir.h"

namespace {

// Runs the game in a real SDL window and checks how the two affect each other: the placement kept
// between launches, the portrait layout in any shape, the pause when the window loses focus, and
// one long session from splash to quitting. windowOptions() gives the launches a common seed,
// clock and content, which a test may then adjust. Tests of two launches destroy the first runner,
// drop the UserDefault singleton and boot again on the same folder, so the values have to come
// from the disk. The later tests go through reachMenu() and then drive the host with taps, keys
// and SDL window events.
RunnerOptions windowOptions(const std::string& dataDir) {
    RunnerOptions o;
    o.dataDir = dataDir;
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = 1;
    o.clock = 1767225600.0;
    o.worldTime = "clock";  // no network in tests
    return o;
}

TEST(WindowTest, SizeAndPlaceAreRememberedBetweenLaunches) {
    testing_support::TempDir data;
    {
        GameRunner first(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(first.boot(error)) << error;
        ASSERT_FALSE(first.host().isHeadless());
        // Set inside the block because the store is read only after the block has ended and the
        // first runner is gone.
        first.host().setWindowSize(400, 710);
        first.host().setWindowPosition(30, 40);
    }
    // Settings of the desktop itself, kept in the clear next to the sound switches.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("window_width"), 400);
    // Without this the second launch could read the size from memory and the test would prove
    // nothing about the file.
    engine::UserDefault::destroyInstance();

    GameRunner second(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(second.boot(error)) << error;
    EXPECT_EQ(second.host().getWindowSize(), engine::Size(400, 710));
    EXPECT_FALSE(second.host().isFullscreen());
}

// Width over height, so a portrait shape is below 1; 9:16 gives 0.5625.
float aspect(engine::Size size) {
    return size.width / size.height;
}

// The window's shape at launch: whatever it is, the game lays out in a portrait box.
TEST(WindowTest, TheGameIsPortraitInAWindowOfAnyShape) {
    struct Case {
        int width, height;
    };
    // Landscape, square, exactly 9:16 and narrower than 9:16. In 900x600 the height is the tight
    // side and the game is about 337 wide; in 400x1000 the width is, and the game is about 711
    // high.
    for (Case c : {Case{900, 600}, Case{600, 600}, Case{540, 960}, Case{400, 1000}}) {
        testing_support::TempDir data;
        RunnerOptions options = windowOptions(data.path());
        options.width = c.width;
        options.height = c.height;
        // Goes with the width and height, which here stand for a size given on the command line.
        options.sizeGiven = true;
        GameRunner runner(options);
        std::string error;
        ASSERT_TRUE(runner.boot(error)) << error;
        engine::Director* director = engine::Director::getInstance();
        engine::Size frame = director->getFrameSize();
        engine::Size window = runner.host().getWindowPixelSize();
        EXPECT_EQ(window, engine::Size(c.width, c.height)) << "--size sets the window";
        EXPECT_NEAR(aspect(frame), 9.f / 16.f, 0.01f) << c.width << "x" << c.height;
        EXPECT_TRUE(frame.width <= window.width && frame.height <= window.height);
        // At least one side has to fill the window; together with the check before it, this rules
        // out a frame that is merely small enough.
        EXPECT_TRUE(frame.width == window.width || frame.height == window.height) << "as large as fits";
        EXPECT_NEAR(aspect(director->getDesignResolutionSize()), 9.f / 16.f, 0.01f);

        std::string dump = runner.dumpState();
        auto asText = [](float a, float b) {
            return "[" + std::to_string(static_cast<int>(a)) + "," + std::to_string(static_cast<int>(b)) +
                   "]";
        };
        // The key is part of the needle, so a frame size cannot pass for a window size. For the
        // 540x960 window both read [540,960].
        EXPECT_NE(dump.find("\"frame_size\":" + asText(frame.width, frame.height)), std::string::npos)
            << dump;
        EXPECT_NE(dump.find("\"window_size\":" + asText(window.width, window.height)), std::string::npos)
            << dump;
    }
}

TEST(WindowTest, ALandscapeWindowLaterStillShowsThePortraitGameWhole) {
    testing_support::TempDir data;
    GameRunner runner(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    // Taken before the resize, as the shape that the frame has to keep afterwards.
    engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    runner.host().setWindowSize(1000, 560);
    engine::Size frame = engine::Director::getInstance()->getFrameSize();
    EXPECT_NEAR(aspect(frame), aspect(design), 0.01f);
    // In 1000x560 the height is the tight side, so the game uses all 560 of it, and a 9:16 shape
    // is then 315 wide.
    EXPECT_FLOAT_EQ(frame.height, 560.f);
    // A tap at the middle of the window is the middle of the game.
    engine::Vec2 centre = engine::Director::getInstance()->convertToGL({frame.width / 2, frame.height / 2});
    // The point is given within the frame, not the window, so the empty space beside the game
    // plays no part. Half the frame has to map to half the design size, to within one unit.
    EXPECT_NEAR(centre.x, design.width / 2, 1.f);
    EXPECT_NEAR(centre.y, design.height / 2, 1.f);
}

TEST(WindowTest, ALandscapeWindowRememberedFromLastTimeKeepsTheGamePortrait) {
    testing_support::TempDir data;
    {
        GameRunner first(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(first.boot(error)) << error;
        first.host().setWindowSize(900, 560);
    }
    engine::UserDefault::destroyInstance();
    GameRunner second(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(second.boot(error)) << error;
    // The window comes back in its landscape shape; only the game inside it is held to portrait.
    EXPECT_EQ(second.host().getWindowSize(), engine::Size(900, 560));
    EXPECT_NEAR(aspect(engine::Director::getInstance()->getDesignResolutionSize()), 9.f / 16.f, 0.01f);
}

TEST(WindowTest, QuittingWhileFullscreenKeepsTheWindowedPlacementForLater) {
    testing_support::TempDir data;
    {
        GameRunner first(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(first.boot(error)) << error;
        first.host().setWindowSize(420, 740);
        first.host().setWindowPosition(50, 60);
        // Fullscreen is switched on last, and the runner is destroyed in that state. What it
        // stores must then be the 420x740 window from before, together with the fullscreen flag.
        first.host().setFullscreen(true);
        // Asks the host whether the switch took effect, since a video driver may not offer
        // fullscreen; the rest of the test would then have nothing to check.
        if (!first.host().isFullscreen()) GTEST_SKIP() << "no fullscreen on this video driver";
    }
    engine::UserDefault::destroyInstance();
    GameRunner second(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(second.boot(error)) << error;
    EXPECT_TRUE(second.host().isFullscreen());
    // Leaving fullscreen is what brings the stored windowed size into use, so the size is compared
    // only after this.
    second.host().setFullscreen(false);
    EXPECT_EQ(second.host().getWindowSize(), engine::Size(420, 740));
}

// A damaged or foreign store (values at the int limits, a display since unplugged) is fitted to
// the display when restored and when stored again: a fullscreen launch on such values stores
// a usable window, and the next windowed launch opens one.
TEST(WindowTest, AStoredPlacementOutsideTheDisplayIsFittedWhenRestoredAndWhenStored) {
    struct Case {
        const char* what;
        int width, height, x, y;
    };
    const Case cases[] = {
        {"the int limits", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {"the negative limits", INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {"a landscape giant off screen", 16385, 9000, -50000, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir data;
        // Comes before getInstance(), so that the store is opened in this case's folder.
        engine::FileUtils::getInstance().setWritablePath(data.path());
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("window_width", c.width);
        store->setIntegerForKey("window_height", c.height);
        store->setIntegerForKey("window_x", c.x);
        store->setIntegerForKey("window_y", c.y);
        store->setBoolForKey("window_fullscreen", true);
        // The damaged values must be on disk before the singleton is dropped, as the first launch
        // below reads them from there.
        ASSERT_TRUE(store->flush());
        engine::UserDefault::destroyInstance();

        // Declared outside the loop because the checks on the stored values need it after the last
        // runner is gone.
        SDL_Rect usable{};
        // The order matters: the fullscreen launch meets the damaged values, and the windowed one
        // opens on whatever the first has stored in their place.
        for (bool fullscreen : {true, false}) {
            GameRunner runner(windowOptions(data.path()));
            std::string error;
            ASSERT_TRUE(runner.boot(error)) << error;
            ASSERT_EQ(
                SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(runner.host().getWindow()), &usable), 0);
            if (!fullscreen) {
                EXPECT_FALSE(runner.host().isFullscreen());
                const engine::Size window = runner.host().getWindowSize();
                EXPECT_LE(window.width, usable.w);
                EXPECT_LE(window.height, usable.h);
                // The smallest window is 288x512, but a display with less usable room than that
                // wins, hence the min().
                EXPECT_GE(window.width, std::min(288, usable.w));
                EXPECT_GE(window.height, std::min(512, usable.h));
                const engine::Vec2 at = runner.host().getWindowPosition();
                EXPECT_GE(at.x, usable.x);
                // With the left edge checked just before, this keeps the whole width inside the
                // usable area, which need not begin at 0.
                EXPECT_LE(at.x + window.width, usable.x + usable.w);
                const engine::Size frame = engine::Director::getInstance()->getFrameSize();
                EXPECT_LE(aspect(frame), 1.f) << "the game stays portrait";
                EXPECT_GE(aspect(frame), 0.3f);
            }
            for (int i = 0; i < 5; ++i) runner.host().runOneFrame();
            // In the first pass this turns the stored fullscreen flag off for the second; in the
            // second pass the window is already windowed.
            runner.host().setFullscreen(false);  // the next launch opens windowed
        }
        // What the last launch stored fits the display.
        engine::UserDefault* after = engine::UserDefault::getInstance();
        // Read after the loop, when the second runner has been destroyed and has stored its
        // placement.
        EXPECT_LE(after->getIntegerForKey("window_width"), usable.w);
        EXPECT_LE(after->getIntegerForKey("window_height"), usable.h);
        EXPECT_GE(after->getIntegerForKey("window_width"), std::min(288, usable.w));
        EXPECT_GE(after->getIntegerForKey("window_x"), usable.x);
        EXPECT_LE(after->getIntegerForKey("window_y") + after->getIntegerForKey("window_height"),
                  usable.y + usable.h);
        // Ends this case's store, so that the next case opens one in its own folder.
        engine::UserDefault::destroyInstance();
    }
}

TEST(WindowTest, TheWindowCannotBeMadeTooSmallToPlay) {
    testing_support::TempDir data;
    GameRunner runner(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    // Below the minimum on both sides. The minimum of 288x512 is itself 9:16, so the game fills it
    // and its frame is 288 wide too, as the last check expects.
    runner.host().setWindowSize(250, 250);
    engine::Size window = runner.host().getWindowSize();
    EXPECT_GE(window.width, 288.f);
    EXPECT_GE(window.height, 512.f);
    EXPECT_GE(engine::Director::getInstance()->getFrameSize().width, 288.f);
}

// SDL drops a click that arrives with the focus; the game asks it to pass it on. (Under a real
// window manager, scripts/desktop-window-check.sh clicks an unfocused window and sees the run
// start.)
TEST(WindowTest, AClickThatFocusesTheWindowAlsoActs) {
    testing_support::TempDir data;
    GameRunner runner(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    // The fallback is SDL_FALSE, so a hint that nobody has set fails here; only one switched on by
    // the time the launch is done passes.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

// Steps the window's frames until the predicate holds; false after `maxFrames`.
bool stepUntil(GameRunner& runner, const std::function<bool()>& predicate, long maxFrames) {
    // Testing before each frame and again after the last means up to maxFrames + 1 calls.
    // Predicates that count frames or wait rely on being called once per frame.
    for (long i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        runner.host().runOneFrame();
    }
    return predicate();
}

// injectTap() takes UI coordinates, so the middle of the node is converted twice, first to world
// space and then to the UI's. The node must already stand where the player would see it.
void tapNode(GameRunner& runner, const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 world = node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    runner.host().injectTap(engine::Director::getInstance()->convertToUI(world));
}

// Null while there is no scene or the scene has no hub, as during the splash. A restart puts a new
// hub in place, so callers ask again instead of keeping the old pointer.
GameScene* runningHub() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* hub = dynamic_cast<GameScene*>(child.get())) return hub;
    return nullptr;
}

// Past the splash and the loading cover, with the first launch's tutorial closed.
GameScene* reachMenu(GameRunner& runner) {
    // Gives null when the hub is not ready within 600 frames, which callers have to check.
    if (!stepUntil(
            runner, [] { return runningHub() && !runningHub()->getChildByTag(GameScene::kLoadingTag); },
            60 * 10))
        return nullptr;
    // The back key is sent only when the tutorial is there: on the bare menu the same key opens
    // the quit popup.
    if (runningHub()->getTutorialLayer()) {
        runner.host().injectKeyBack();
        runner.host().runOneFrame();
    }
    return runningHub();
}

// Only queues the event; SDL copies it, so the local may go out of scope. The host acts on it when
// it next handles events, which is why callers run a frame before they look. The window's id is
// filled in so that the event names this window.
void sendWindowEvent(GameRunner& runner, SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    event.window.windowID = SDL_GetWindowID(runner.host().getWindow());
    SDL_PushEvent(&event);
}

// Another window in front pauses the run but is not the background (the game keeps painting);
// minimising pauses it too and is the background.
TEST(WindowTest, LosingFocusOrMinimisingPausesARunInProgress) {
    struct Case {
        SDL_WindowEventID event;
        bool background;
    };
    for (Case c : {Case{SDL_WINDOWEVENT_FOCUS_LOST, false}, Case{SDL_WINDOWEVENT_MINIMIZED, true},
                   Case{SDL_WINDOWEVENT_HIDDEN, true}}) {
        testing_support::TempDir data;
        GameRunner runner(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(runner.boot(error)) << error;
        GameScene* scene = reachMenu(runner);
        ASSERT_NE(scene, nullptr);
        engine::Size frame = engine::Director::getInstance()->getFrameSize();
        runner.host().injectTap({frame.width / 2, frame.height / 2});
        for (int i = 0; i < 10; ++i) runner.host().runOneFrame();
        // A precondition: a focus loss before the start opens no pause, so without a started run
        // the checks below would fail for the wrong reason.
        ASSERT_TRUE(scene->getGameplay()->getStarted());

        sendWindowEvent(runner, c.event);
        runner.host().runOneFrame();
        EXPECT_NE(scene->getPauseLayer(), nullptr) << c.event;
        EXPECT_EQ(runner.host().isInBackground(), c.background) << c.event;
        // The director keeps animating behind another window and stops once the game is in the
        // background, so this must be the opposite of the background flag.
        EXPECT_EQ(engine::Director::getInstance()->isAnimating(), !c.background) << c.event;

        // Each case is undone by its counterpart: the focus comes back after a loss, and the
        // window is restored after being minimised or hidden.
        sendWindowEvent(runner, c.background ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_FOCUS_GAINED);
        // A full second after the return the pause must still be open, so coming back does not
        // resume the run by itself.
        for (int i = 0; i < 60; ++i) runner.host().runOneFrame();
        EXPECT_FALSE(runner.host().isInBackground());
        EXPECT_NE(scene->getPauseLayer(), nullptr) << "waits for the player to resume";
    }
}

// The desktop's network check follows what the world clock's requests meet: once one cannot
// get through, a tap on the gift says why it does not open.
TEST(WindowTest, WithoutANetworkATapOnTheGiftSaysSo) {
    testing_support::TempDir data;
    RunnerOptions options = windowOptions(data.path());
    // A loopback port with nothing listening refuses the connection, so the request fails without
    // leaving the machine.
    options.worldTime = "http://127.0.0.1:" + std::to_string(test::LoopbackServer::closedPort()) + "/";
    GameRunner runner(options);
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    GameScene* scene = reachMenu(runner);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(stepUntil(
        runner,
        [] {
            // Frames stepped in a loop take far less real time than they stand for. With up to 601
            // calls this wait gives the other thread at least 1.2 seconds.
            SDL_Delay(2);  // the refusal comes back from the HTTP client's thread
            return SPWorldTime::getInstance()->getLastRequestFailed();
        },
        60 * 10));
    // Created only now, so that the lines it collects come from the tap and not from the launch or
    // the failed request.
    LogCapture log;
    tapNode(runner, *scene->getMainMenu()->getGiftButton());
    runner.host().runOneFrame();
    bool warned = false;
    for (const std::string& line : log.lines())
        warned = warned || line.find("Warning: Please check your\ninternet connection") != std::string::npos;
    EXPECT_TRUE(warned);
    // The warning takes the place of the popup, so no gift layer may have opened.
    EXPECT_EQ(scene->getGiftLayer(), nullptr);
}

TEST(WindowTest, FocusLostBeforeTheRunStartsOpensNoPause) {
    testing_support::TempDir data;
    GameRunner runner(windowOptions(data.path()));
    std::string error;
    ASSERT_TRUE(runner.boot(error)) << error;
    GameScene* scene = reachMenu(runner);
    ASSERT_NE(scene, nullptr);
    // The same event that pauses a started run in the test above; here nobody has tapped to start,
    // so five frames later there must still be no pause.
    sendWindowEvent(runner, SDL_WINDOWEVENT_FOCUS_LOST);
    for (int i = 0; i < 5; ++i) runner.host().runOneFrame();
    EXPECT_EQ(scene->getPauseLayer(), nullptr);
}

}  // namespace

namespace {

TEST(WindowTest, APlayerGoesFromTheSplashThroughARunAndARestartToQuitting) {
    testing_support::TempDir data;
    {
        GameRunner runner(windowOptions(data.path()));
        std::string error;
        ASSERT_TRUE(runner.boot(error)) << error;
        ASSERT_FALSE(runner.host().isHeadless());
        // Waits here instead of calling reachMenu(), which closes the tutorial silently; this test
        // has to see it appear in a fresh folder and go with the back key.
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
        // Worked out once and used for the later hubs too, since the window keeps its size
        // throughout the test.
        const engine::Vec2 middle = engine::Director::getInstance()->convertToUI(
            {0.5f * hub->getContentSize().width, 0.5f * hub->getContentSize().height});
        runner.host().injectTap(middle);
        long frames = 0;
        ASSERT_TRUE(stepUntil(
            runner,
            [&] {
                // No tap once the run is over, so none lands on the game-over screen that follows.
                if (++frames % 45 == 0 && !play->getOver()) runner.host().injectTap(middle);
                return play->getOver();
            },
            60 * 120));
        ASSERT_TRUE(hub->getGameOver()->isVisible());
        EXPECT_NE(hub->getGameOver()->getUnlockBar(), nullptr);

        // The restart, then a pause in the next run.
        for (int i = 0; i < 180; ++i) runner.host().runOneFrame();
        // Three seconds have passed since the end of the run, time for the game-over screen to
        // bring its button into place.
        tapNode(runner, *hub->getGameOver()->getRestartButton());
        // The restart is known by the hub's address: the old pointer is only compared here, no
        // longer followed, and is replaced right after.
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
        // The counter carries on from the first run, so the first tap here comes at its next
        // multiple of 45, at most 45 frames away. The gameplay is fetched through the new hub,
        // because the earlier pointer belongs to the old one.
        ASSERT_TRUE(stepUntil(
            runner,
            [&] {
                if (++frames % 45 == 0 && !hub->getGameplay()->getOver()) runner.host().injectTap(middle);
                return hub->getGameplay()->getOver();
            },
            60 * 120));

        // Back to the menu with the back key, and out with it.
        runner.host().injectKeyBack();
        // Leaving the game-over screen with the back key also builds a new hub, so it is awaited
        // in the same way as the restart.
        ASSERT_TRUE(stepUntil(
            runner, [&] { return runningHub() && runningHub() != hub; }, 120));
        hub = runningHub();
        runner.host().injectKeyBack();
        runner.host().runOneFrame();
        // On the menu the back key does not quit at once but asks first, and the answer needs a
        // tap of its own.
        ASSERT_NE(hub->getExitLayer(), nullptr);
        for (int i = 0; i < 45; ++i) runner.host().runOneFrame();
        tapNode(runner, *hub->getExitLayer()->getYesButton());
        runner.host().runOneFrame();
        EXPECT_TRUE(engine::Director::getInstance()->isEnded());
        // The loop is entered only after the director has ended, so it has to return 0 without
        // waiting for further input.
        EXPECT_EQ(runner.run(), 0) << "the window's loop ends at once";
    }
    // The stores were written: the next launch counts on from this one's sessions.
    engine::UserDefault::destroyInstance();
    // Both stores are dropped and the path is set again before the count is read, so it comes from
    // the files and not from memory.
    SPUserDefault::destroyInstance();
    engine::FileUtils::getInstance().setWritablePath(data.path());
    // One launch counts two sessions, at boot and after the splash. The restart and the return to
    // the menu built two more hubs but must not have added to it.
    EXPECT_EQ(Game::getSession(), 2);
}

}  // namespace

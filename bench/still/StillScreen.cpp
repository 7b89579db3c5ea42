// poseling-still-screen: the processor time a window costs while its picture stands still.
// First a scene of sprites with nothing moving, with the still-frame skip and without it; then
// the game's own still screens (the shop, the game over after its entrance, the quit pop-up,
// the leaderboard sheet, the gift pop-up once it is done), each reached as a player would in
// a fresh data folder and then watched in the window's own 60 Hz pacing. Run it on the display
// to measure (for example Xvfb with a window manager).
//
//   poseling-still-screen [--seconds N] [--screen NAME]   (NAME: sprites, shop, gameover, quit,
//                                                           leaderboard, gift; default all)

#include <SDL.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameRunner.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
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

namespace {

// Both the runner's clock and the saved gift timer are built on this one value, so the time
// between them is the same on every run.
constexpr double kClock = 1767225600.0;

// Adds user and system time for the whole process. All threads count, so a percentage made from it
// can pass 100. Two seconds and 500000 microseconds give 2.5.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// percent is processor time over wall time, drawn is how far the director's counter moved, and
// frames is the number of frames the measurement covers.
struct Measure {
    double percent = 0.0;
    uint64_t drawn = 0;
    uint64_t frames = 0;
};

// Percent of one core over `seconds` of a still scene of sprites in a 540 x 960 window.
bool measureSprites(bool skip, int seconds, Measure& m) {
    engine::AppHostOptions options;
    options.width = 540;
    options.height = 960;
    // The run is bounded by frames, not by time: 5 seconds ask for 300 frames.
    options.frameLimit = static_cast<uint64_t>(seconds) * 60;
    engine::AppHost host(options);
    if (!host.init()) return false;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::ShowAll);
    director->setClearColor({240, 200, 170, 255});
    auto scene = engine::Scene::create();
    // Places and colours come from plain arithmetic on i, so the runs with and without the skip
    // get the same picture. Sprite 15, for instance, lands at 555 % 540 = 15 across and 795 up. i
    // stays below 200 and so fits the colour byte.
    for (int i = 0; i < 200; ++i) {
        auto sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 60, 40));
        sprite->setColor({static_cast<uint8_t>(i), 120, 200});
        sprite->setPosition(static_cast<float>(i * 37 % 540), static_cast<float>(i * 53 % 960));
        sprite->setRotation(static_cast<float>(i * 7));
        scene->addChild(sprite);
    }
    director->runWithScene(scene.get());
    director->setSkipUnchangedFrames(skip);
    // The baselines are taken after the window and the scene exist, which keeps their setup cost
    // out of the result.
    uint64_t drawnBefore = director->getDrawnFrames();
    double cpuBefore = cpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    host.run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    // Divides by the wall time that really passed, so a run that takes longer than the seconds
    // asked for still gives a correct share.
    m.percent = 100.0 * (cpuSeconds() - cpuBefore) / wall;
    m.drawn = director->getDrawnFrames() - drawnBefore;
    m.frames = options.frameLimit;
    // The director is a singleton, so it is torn down here to give the next measurement a new one.
    // Its counter has to be read before this, as the pointer is dead afterwards.
    engine::Director::destroyInstance();
    return true;
}

// The game in a window on a fresh data folder, driven frame by frame to a screen, then watched.
class GameSession {
  public:
    // Only sets up the runner; boot() must succeed before any other method is used. Seed and clock
    // are fixed to make runs repeatable.
    explicit GameSession(const std::string& folder) {
        RunnerOptions o;
        o.dataDir = folder;
        o.seed = 1;
        o.clock = kClock;
        o.worldTime = "clock";  // the gift's clock without a network
        o.width = 506;
        o.height = 900;
        o.sizeGiven = true;
        runner_ = std::make_unique<GameRunner>(o);
    }

    bool boot() {
        std::string error;
        if (!runner_->boot(error)) {
            std::fprintf(stderr, "poseling-still-screen: %s\n", error.c_str());
            return false;
        }
        // hub() is null until the scene holds a GameScene, hence the test before the loading child
        // is looked up. The wait ends after 600 frames.
        if (!stepUntil([this] { return hub() && !hub()->getChildByTag(GameScene::kLoadingTag); }, 60 * 10))
            return false;
        // An open tutorial would stand between the session and the screens, so it gets a back key
        // and one frame to act on it.
        if (hub()->getTutorialLayer()) {
            runner_->host().injectKeyBack();
            step(1);
        }
        return true;
    }
    void step(long frames) {
        for (long i = 0; i < frames; ++i) runner_->host().runOneFrame();
    }
    // Tests before each frame and once more after the last. A condition that already holds costs
    // no frame, and one met by the final frame still counts. These frames run without pauses,
    // unlike those in watch().
    bool stepUntil(const std::function<bool()>& predicate, long maxFrames) {
        for (long i = 0; i < maxFrames; ++i) {
            if (predicate()) return true;
            runner_->host().runOneFrame();
        }
        return predicate();
    }
    // Aims at the node's middle: a 100 x 40 node is hit at (50, 20) in its own space. That point
    // then goes through world space to the UI coordinates given to injectTap().
    void tap(const engine::Node& node) {
        const engine::Size& size = node.getContentSize();
        const engine::Vec2 world = node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
        runner_->host().injectTap(engine::Director::getInstance()->convertToUI(world));
    }
    // Looks only at the direct children of the running scene. Callers use the result unchecked
    // after boot(), which returns true only once a hub was found.
    GameScene* hub() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* h = dynamic_cast<GameScene*>(child.get())) return h;
        return nullptr;
    }
    // Taps a fixed point just off the middle, (253, 468) in a 506 x 900 frame, once now and then
    // every 45 frames until the game is over. Gives up with false after 7200 frames.
    bool playUntilOver() {
        Gameplay* play = hub()->getGameplay();
        const engine::Size frame = engine::Director::getInstance()->getFrameSize();
        const engine::Vec2 middle{0.5f * frame.width, 0.52f * frame.height};
        runner_->host().injectTap(middle);
        long frames = 0;
        return stepUntil(
            [&] {
                // The predicate runs once per frame, so it doubles as the frame counter for the
                // taps.
                if (++frames % 45 == 0 && !play->getOver()) runner_->host().injectTap(middle);
                return play->getOver();
            },
            60 * 120);
    }
    // The window's pacing: one frame each 1/60 s of wall time, asleep in between.
    Measure watch(int seconds) {
        engine::Director* director = engine::Director::getInstance();
        Measure m;
        const uint64_t drawnBefore = director->getDrawnFrames();
        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const uint64_t total = static_cast<uint64_t>(seconds) * 60;
        while (m.frames < total) {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Due frames are counted from the start, not from the last frame, so delays do not add
            // up. If 3 frames have run and 6 are due, the next three run back to back without
            // sleep.
            const auto due = static_cast<uint64_t>(elapsed / engine::Director::kFrameTime);
            if (due > m.frames) {
                runner_->host().runOneFrame();
                ++m.frames;
            } else {
                const double wait =
                    (static_cast<double>(m.frames + 1) * engine::Director::kFrameTime - elapsed);
                // Sleeps 1 ms less than needed because SDL_Delay may wake late; the loop covers
                // the rest with zero delays. With 16.67 ms to go it asks for 15. The max keeps a
                // remainder below 1 ms from going negative before the unsigned cast.
                SDL_Delay(static_cast<uint32_t>(std::max(0.0, wait * 1000.0 - 1.0)));
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m.percent = 100.0 * (cpuSeconds() - cpuBefore) / wall;
        m.drawn = director->getDrawnFrames() - drawnBefore;
        return m;
    }

  private:
    std::unique_ptr<GameRunner> runner_;
};

// A save whose first gift falls due five seconds into the launch.
void prepareGiftSave(const std::string& folder) {
    // The path is set before the stores are first used here, so that the values below go to this
    // session's folder.
    engine::FileUtils::getInstance().setWritablePath(folder);
    // The session's clock starts at kClock, which makes the timer 295 seconds old at launch. The
    // value still fits a 32-bit int.
    SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, static_cast<int>(kClock) - 295);
    SPUserDefault::getInstance()->setBoolForKey("tutorialcompleted", true);
    // Drops both store singletons, so the session that follows opens its own.
    SPUserDefault::destroyInstance();
    engine::UserDefault::destroyInstance();
}

// Brings the session to the screen; false when it could not be reached.
bool reach(GameSession& s, const std::string& screen) {
    // Needs a booted session, since the hub is used without a null check. Each branch steps past
    // the screen's entrance before it returns, or watch() would measure the animation as well.
    GameScene* hub = s.hub();
    if (screen == "shop") {
        s.tap(*hub->getMainMenu()->getShopButton());
        s.step(90);
        return hub->getShopLayer() != nullptr;
    }
    if (screen == "gameover") {
        if (!s.playUntilOver()) return false;
        // Six seconds of frames let the game over entrance play out.
        s.step(60 * 6);
        return hub->getGameOver()->isVisible();
    }
    if (screen == "quit") {
        // A full key press is sent, down and then up, straight to the dispatcher.
        engine::Director::getInstance()->getEventDispatcher().dispatchKey(engine::KeyCode::Back, true);
        engine::Director::getInstance()->getEventDispatcher().dispatchKey(engine::KeyCode::Back, false);
        s.step(90);
        return hub->getExitLayer() != nullptr;
    }
    if (screen == "leaderboard") {
        platform::Plugins::gameServices().showAllLeaderboards();
        s.step(30);
        // The sheet hangs on the running scene and not on the hub, so it is found by name there.
        return engine::Director::getInstance()->getRunningScene()->getChildByName(
                   platform::LeaderboardOverlay::kName) != nullptr;
    }
    if (screen == "gift") {
        // The gift opens only when the world time has synced and the gift is due; the wait is
        // capped at 1800 frames.
        if (!s.stepUntil(
                [] {
                    return SPWorldTime::getInstance()->getDidSyncAfterBackground() && Gift::is_gift_ready();
                },
                60 * 30))
            return false;
        hub->did_select_menu_gift();
        s.step(45);
        GiftLayer* gift = hub->getGiftLayer();
        if (!gift) return false;
        s.tap(*gift->getGetRichButton());
        // The done state alone is not enough: the share button must show too, and 90 more frames
        // let the picture settle.
        if (!s.stepUntil([&] { return gift->getState() == GTS_DONE && gift->getShareButton()->isVisible(); },
                         60 * 30))
            return false;
        s.step(90);
        return true;
    }
    return false;
}

bool measureScreen(const std::string& screen, int seconds, Measure& m) {
    std::string folder = (std::filesystem::temp_directory_path() / "poseling-still-XXXXXX").string();
    // mkdtemp writes the real name over the X characters in place, so folder must be a mutable
    // string and is valid only from here on.
    if (!::mkdtemp(folder.data())) return false;
    bool ok = false;
    {
        // The save has to exist before the session boots. The enclosing block ends the session
        // before its folder is deleted.
        if (screen == "gift") prepareGiftSave(folder);
        GameSession session(folder);
        // The order matters: reach() relies on the hub that a successful boot() guarantees.
        ok = session.boot() && reach(session, screen);
        if (ok) m = session.watch(seconds);
    }
    std::error_code ec;
    // The error_code form does not throw on a file system error, so a failed cleanup leaves the
    // result as it is.
    std::filesystem::remove_all(folder, ec);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 5;
    std::string only;
    // Stops one short of the end so that argv[i + 1] exists; a flag given last without a value is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        // Text that is not a number reads as 0 and is raised to 1 second.
        if (std::string(argv[i]) == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--screen") only = argv[i + 1];
    }
    if (only.empty() || only == "sprites") {
        for (bool skip : {true, false}) {
            Measure m;
            // Without a window no later measurement could work either, so this ends the program,
            // while an unreached game screen is only counted.
            if (!measureSprites(skip, seconds, m)) {
                std::fprintf(stderr, "poseling-still-screen: no window\n");
                return 1;
            }
            std::printf("sprites, %s: %.1f %% of a core, %llu of %llu frames drawn\n",
                        skip ? "still frames skipped" : "every frame drawn", m.percent,
                        static_cast<unsigned long long>(m.drawn), static_cast<unsigned long long>(m.frames));
        }
    }
    int failures = 0;
    for (const char* screen : {"shop", "gameover", "quit", "leaderboard", "gift"}) {
        if (!only.empty() && only != screen) continue;
        Measure m;
        if (!measureScreen(screen, seconds, m)) {
            std::fprintf(stderr, "poseling-still-screen: the %s screen was not reached\n", screen);
            ++failures;
            continue;
        }
        std::printf("%s: %.1f %% of a core, %llu of %llu frames drawn\n", screen, m.percent,
                    static_cast<unsigned long long>(m.drawn), static_cast<unsigned long long>(m.frames));
        // Shows each result at once even when the output goes to a pipe, where it would otherwise
        // wait in the buffer.
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}

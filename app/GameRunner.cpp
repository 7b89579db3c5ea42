#include "app/GameRunner.h"

#include <cstdlib>
#include <fstream>

#include "app/GameApplication.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "app/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/RenderTexture.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "game/world/PhysicsShapeCache.h"
#include "platform/AdManager.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHost.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "sp/SPWorldTimeSource.h"

using namespace engine;

namespace {
constexpr const char* kWindowWidthKey = "window_width";
constexpr const char* kWindowHeightKey = "window_height";
constexpr const char* kWindowXKey = "window_x";
constexpr const char* kWindowYKey = "window_y";
constexpr const char* kWindowFullscreenKey = "window_fullscreen";
// Every pack the build makes carries its manifest; its absence means there is no pack.
constexpr const char* kPackMarker = "manifest.txt";
}  // namespace

GameRunner::GameRunner(RunnerOptions options) : options_(std::move(options)) {}

GameRunner::~GameRunner() {
    if (host_ && !host_->isHeadless()) saveWindowPlacement();
    // Work still in flight calls back into the game: let it land while everything exists.
    TextureCache::getInstance().waitForAsyncDecodes();
    RenderTexture::waitForPendingSaves();
    MainThreadQueue::shared().drain();
    // Scenes first, while the services they call still exist; the stores last, flushed.
    Director::destroyInstance();
    shutdownNativeApplication();
    SPWorldTime::destroyInstance();
    SPTimers::destroyInstance();
    HttpClient::destroyInstance();
    AudioEngine::destroyInstance();
    SoundDirector::destroyInstance();
    platform::AdManager::destroyInstance();
    platform::NativeHelper::clearCallbacks();
    platform::NativeHelper::setHost(nullptr);
    ShopManager::destroyInstance();
    Game::destroyInstance();
    SPUserDefault::destroyInstance();
    SpaceDirector::destroyInstance();
    PhysicsShapeCache::getInstance()->removeAllShapes();
    UserDefault::destroyInstance();
    host_.reset();
    Clock::shared().setSource({});
}

bool GameRunner::boot(std::string& error) {
    // Nobody listens to a headless run; an explicit driver in the environment still wins.
    if (options_.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    FileUtils& files = FileUtils::getInstance();
    files.setContentRoot(options_.contentDir.empty() ? std::string(POSELING_DEFAULT_CONTENT_DIR)
                                                     : options_.contentDir);
    if (!files.isFileExist(files.getContentRoot() + kPackMarker)) {
        error = "no content pack in " + files.getContentRoot() + " (build it with: cmake --build build)";
        return false;
    }
    files.setWritablePath(options_.dataDir.empty() ? FileUtils::defaultWritablePath() : options_.dataDir);

    if (options_.seed) Random::shared().seed(*options_.seed);
    if (options_.clock) {
        clock_ = std::make_unique<ManualClock>(*options_.clock);
        clock_->install();
    }
    if (!options_.scriptFile.empty()) {
        script_ = InputScript::load(options_.scriptFile, error);
        if (!script_) return false;
    }

    auto desktopHost = std::make_unique<platform::DesktopHost>(
        platform::DesktopHostOptions{.network = options_.network, .adsFill = options_.adsFill});
    desktopHost_ = desktopHost.get();
    platform::NativeHelper::setHost(std::move(desktopHost));

    configureWorldTime();
    app_ = startNativeApplication();
    app_->initGLContextAttrs();

    AppHostOptions hostOptions;
    hostOptions.headless = options_.headless;
    hostOptions.drawEveryFrame = false;
    if (options_.headless || options_.sizeGiven) {
        hostOptions.width = options_.width;
        hostOptions.height = options_.height;
    }
    host_ = std::make_unique<AppHost>(hostOptions);
    if (!host_->init()) {
        error = options_.headless ? "the headless renderer could not start" : "no window could be opened";
        return false;
    }
    if (!options_.headless) restoreWindowPlacement();
    host_->setBackgroundCallback([this] { app_->applicationDidEnterBackground(); });
    host_->setForegroundCallback([this] { app_->applicationWillEnterForeground(); });
    host_->setFrameHook([this](uint64_t frames) {
        if (clock_) clock_->advance(Director::kFrameTime);
        desktopHost_->update();
        if (host_->isHeadless()) {
            // Headless frames outrun the clock: a picture saved in one frame is delivered in
            // the next, so a seeded run repeats exactly. step() runs the script.
            RenderTexture::waitForPendingSaves();
            return;
        }
        runCommandsDue(static_cast<long>(frames));
        long limit = options_.frameLimit();
        if (limit >= 0 && static_cast<long>(frames) >= limit) host_->requestQuit();
    });

    if (!app_->applicationDidFinishLaunching()) {
        error = "the game did not launch";
        return false;
    }
    return true;
}

void GameRunner::configureWorldTime() {
    const std::string source = options_.worldTimeSource();
    auto world = SPWorldTime::getInstance();
    if (source == "clock") {
        world->setSource(SPWorldTimeSource::clock());
    } else if (source == "offline") {
        world->setSource(SPWorldTimeSource::offline());
    } else if (!source.empty()) {
        world->setEndpoints(source, source);
    }
}

void GameRunner::runCommandsDue(long frame) {
    if (!script_ || frame <= lastCommandFrame_) return;
    lastCommandFrame_ = frame;
    for (const auto& command : script_->commandsAt(frame)) {
        runCommand(command);
        if (quit_) break;
    }
}

void GameRunner::runCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Tap:
            host_->injectTap({c.x, c.y});
            break;
        case K::Down:
            host_->injectTouchDown(0, {c.x, c.y});
            break;
        case K::Move:
            host_->injectTouchMove(0, {c.x, c.y});
            break;
        case K::Up:
            host_->injectTouchUp(0, {c.x, c.y});
            break;
        case K::KeyBack:
            host_->injectKeyBack();
            break;
        case K::Background:
            host_->enterBackground();
            break;
        case K::Foreground:
            host_->enterForeground();
            break;
        case K::Screenshot:
            if (!writeScreenshot(c.path)) exitCode_ = 1;
            break;
        case K::Dump:
            if (!writeDump(c.path)) exitCode_ = 1;
            break;
        case K::Quit:
            quit_ = true;
            host_->requestQuit();
            break;
    }
}

bool GameRunner::step() {
    runCommandsDue(frame());
    if (quit_) return false;
    long limit = options_.frameLimit();
    if (limit >= 0 && frame() >= limit) return false;
    return host_->runOneFrame();
}

int GameRunner::run() {
    if (host_->isHeadless()) {
        while (step()) {
        }
    } else {
        runCommandsDue(0);
        if (!quit_) host_->run();
    }
    // Commands written for the very last frame still run.
    runCommandsDue(frame());
    return finish() ? exitCode_ : 1;
}

bool GameRunner::finish() {
    bool ok = true;
    if (!options_.screenshotFile.empty()) {
        ok = writeScreenshot(options_.screenshotFile) && ok;
        if (ok) engine::log("runner: screenshot written to %s", options_.screenshotFile.c_str());
    }
    if (!options_.dumpStateFile.empty()) ok = writeDump(options_.dumpStateFile) && ok;
    UserDefault::getInstance()->flush();
    return ok;
}

std::string GameRunner::dumpState() {
    return StateDump::write(frame());
}

bool GameRunner::writeDump(const std::string& path) {
    std::string text = dumpState();
    if (!FileUtils::writeFileAtomically(path, text)) {
        engine::log("runner: cannot write the state dump %s", path.c_str());
        return false;
    }
    return true;
}

bool GameRunner::writeScreenshot(const std::string& path) {
    if (host_->saveScreenshot(path)) return true;
    engine::log("runner: cannot write the screenshot %s", path.c_str());
    return false;
}

void GameRunner::restoreWindowPlacement() {
    UserDefault* store = UserDefault::getInstance();
    if (!store->hasKey(kWindowWidthKey)) return;
    host_->setWindowSize(store->getIntegerForKey(kWindowWidthKey), store->getIntegerForKey(kWindowHeightKey));
    host_->setWindowPosition(store->getIntegerForKey(kWindowXKey), store->getIntegerForKey(kWindowYKey));
    if (store->getBoolForKey(kWindowFullscreenKey)) host_->setFullscreen(true);
}

void GameRunner::saveWindowPlacement() {
    UserDefault* store = UserDefault::getInstance();
    bool fullscreen = host_->isFullscreen();
    store->setBoolForKey(kWindowFullscreenKey, fullscreen);
    // A fullscreen window's size is the display's; keep the windowed placement instead.
    if (!fullscreen) {
        Size size = host_->getWindowSize();
        Vec2 position = host_->getWindowPosition();
        store->setIntegerForKey(kWindowWidthKey, static_cast<int>(size.width));
        store->setIntegerForKey(kWindowHeightKey, static_cast<int>(size.height));
        store->setIntegerForKey(kWindowXKey, static_cast<int>(position.x));
        store->setIntegerForKey(kWindowYKey, static_cast<int>(position.y));
    }
    store->flush();
}

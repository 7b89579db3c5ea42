/*
 * Prepares the environment, starts the game, drives its frames and takes everything down again in
 * a fixed order. boot() must succeed before run(); when it fails it fills in an error text, and
 * flags such as badInput_ and contentMissing_ tell the kinds of failure apart. A headless run
 * loops over step(), which runs the script commands, the autoplayer and then one frame, while a
 * windowed run leaves the loop to the host and does the same work in the frame hook. A replay is
 * turned into ordinary options first, so the rest of boot() treats it like any other run.
 */
#include "app/GameRunner.h"

#include <SDL.h>

#include <stdlib.h>
#include <sys/stat.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/ContentLocator.h"
#include "app/GameApplication.h"
#include "app/RunnerFile.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "app/StateDump.h"
#include "app/autoplay/Autoplayer.h"
#include "app/autoplay/ScreenReader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Reclaimer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/RenderTexture.h"
#include "engine/storage/FileLock.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "game/world/PhysicsShapeCache.h"
#include "platform/AdManager.h"
#include "platform/NativeHelper.h"
#include "platform/PlatformManager.h"
#include "platform/desktop/DesktopHost.h"
#include "sp/SPFileModel.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "sp/SPWorldTimeSource.h"

using namespace engine;

namespace {
// saveWindowPlacement() writes the four numbers together, so the presence of the width key alone
// shows that a placement was stored.
constexpr const char* kWindowWidthKey = "window_width";
constexpr const char* kWindowHeightKey = "window_height";
constexpr const char* kWindowXKey = "window_x";
constexpr const char* kWindowYKey = "window_y";
constexpr const char* kWindowFullscreenKey = "window_fullscreen";
constexpr const char* kLockFile = "poseling-dash.lock";
constexpr int kMmapThresholdBytes = 256 * 1024;
}  // namespace

GameRunner::GameRunner(RunnerOptions options) : options_(std::move(options)) {}

// Also runs after a boot() that failed part of the way, so the host and the Director may not exist
// yet.
GameRunner::~GameRunner() {
    // The autoplayer was given a reference to the host, so it goes well before the host does.
    autoplayer_.reset();
    if (Director* director = Director::getInstanceIfAlive()) {
        // The recording callbacks capture this runner; taking them off first keeps input during
        // the teardown from reaching it.
        director->getEventDispatcher().onTouchInput = nullptr;
        director->getEventDispatcher().onKeyInput = nullptr;
        director->getEventDispatcher().onScrollInput = nullptr;
    }
    // Needs both the window and the settings store, so it comes before either is destroyed. A
    // headless run has no window to remember.
    if (host_ && !host_->isHeadless()) saveWindowPlacement();
    // Work still in flight calls back into the game: let it land while everything exists.
    TextureCache::getInstance().waitForAsyncDecodes();
    RenderTexture::waitForPendingSaves();
    SPFileModel::waitForWrites();
    // Drained after the waits, so callbacks queued by the work that has just finished still run
    // before the scenes are destroyed.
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
    // boot() handed the desktop host over here, and desktopHost_ is only a plain pointer to it; it
    // must not be used from this line on.
    platform::NativeHelper::setHost(nullptr);
    ShopManager::destroyInstance();
    Game::destroyInstance();
    SPUserDefault::destroyInstance();
    SpaceDirector::destroyInstance();
    PhysicsShapeCache::getInstance()->removeAllShapes();
    UserDefault::destroyInstance();
    host_.reset();
    // Detaches the shared clock from its source before clock_, a member that may have been
    // installed there, is destroyed.
    Clock::shared().setSource({});
    // A second wait, because closing the stores above may have started more writes. The worker is
    // switched off once none is left.
    SPFileModel::waitForWrites();
    SPFileModel::setWritesOnWorker(false);
    folderLock_.reset();  // last: every store of the folder is written and closed
    // For a replay the data folder is this copy, with the lock file inside it, so it is removed
    // after the lock is released. An error while removing is ignored.
    if (!replayCopy_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayCopy_, ec);
    }
}

// The order of the steps matters: options are settled first, then the content and data folders,
// the lock, the seed and clock, and finally the host and the game. Each step relies on the ones
// before it.
bool GameRunner::boot(std::string& error) {
#if defined(__GLIBC__)
    // Decoded pictures are megabytes each and come and go with the screens. glibc raises its
    // mmap threshold after the first such block is freed and then keeps later ones in the
    // heap, where freed memory seldom goes back to the system: resident memory would only grow.
    mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
#endif
    // Comes first because it overwrites the options for the data folder, seed, clock and size that
    // are read further down.
    if (!options_.replayDir.empty() && !prepareReplay(error)) return false;
    // Checked before anything starts, so a path that cannot be written to fails now and not after
    // a whole session has been played.
    for (const std::string* output : {&options_.dumpStateFile, &options_.screenshotFile}) {
        if (output->empty() || *output == RunnerOptions::kStandardOutput) continue;
        if (!isReplaceable(*output, error)) {
            badInput_ = true;
            return false;
        }
    }
    if (options_.screenshotFile == RunnerOptions::kStandardOutput) {
        error = "--screenshot cannot go to the standard output";
        badInput_ = true;
        return false;
    }
    // Nobody listens to a headless run; an explicit driver in the environment still wins.
    if (options_.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    FileUtils& files = FileUtils::getInstance();
    // A folder the player names is the only one tried: falling back would hide the mistake.
    const ContentLocator content = options_.contentDir.empty() ? ContentLocator::forThisProgram()
                                                               : ContentLocator({options_.contentDir});
    const std::string contentRoot = content.find();
    if (contentRoot.empty()) {
        contentMissing_ = true;
        error = content.notFoundMessage();
        return false;
    }
    files.setContentRoot(contentRoot);
    // Runs before the path is handed over, so a file in the folder's place gets a message that
    // names the option.
    if (!checkDataFolder(error)) return false;
    files.setWritablePath(options_.dataDir.empty() ? FileUtils::defaultWritablePath() : options_.dataDir);
    struct stat writable {};
    if (::stat(files.getWritablePath().c_str(), &writable) != 0 || !S_ISDIR(writable.st_mode)) {
        error = "cannot make the data folder " + RunnerFile::printable(files.getWritablePath());
        // The default folder is not the player's choice, so failing to make it does not count as
        // bad input.
        badInput_ = !options_.dataDir.empty();
        return false;
    }
    // Everything below may read or write in the data folder, so the lock has to be held by this
    // point.
    if (!lockWritableFolder(error)) return false;
    // Must come before the seed and clock are applied below, since a recording fills in whichever
    // of them the command line left out.
    if (!options_.recordDir.empty() && !startRecording(error)) return false;
    if (options_.stats) {
        FrameStats::Probes probes;
        probes.screen = [] { return std::string(autoplay::screenName(autoplay::ScreenReader().current())); };
        probes.textureBytes = [] { return TextureCache::getInstance().getBytes(); };
        probes.audioDecodedBytes = [] {
            // Asking through getInstanceIfAlive() keeps a mere measurement from creating the audio
            // engine.
            const AudioEngine* audio = AudioEngine::getInstanceIfAlive();
            return audio ? audio->getDecodedBytes() : size_t{0};
        };
        stats_ = std::make_unique<FrameStats>(std::move(probes));
        // Listening starts before the game does, so work done during the launch is counted in the
        // first sampled frame.
        stats_->listenOnThisThread();
    }
    // The shop file's fsync must not cost a frame; the runner waits for it at fixed points.
    SPFileModel::setWritesOnWorker(true);
    // Holding the folder makes every temporary file in it a leftover of an interrupted write.
    FileUtils::removeAtomicWriteLeftoversIn(files.getWritablePath());
    FileUtils::removeAtomicWriteLeftoversIn(files.getWritablePath() + platform::DesktopHost::kSharesFolder);

    // Seeded before the application is created, so random numbers drawn during the launch repeat
    // as well.
    if (options_.seed) Random::shared().seed(*options_.seed);
    if (options_.clock) {
        // From here the time moves only when the frame hook advances it, by one fixed frame time
        // per frame, whatever the real speed of the run.
        clock_ = std::make_unique<ManualClock>(*options_.clock);
        clock_->install();
    }
    // A replay has already loaded its script and confined its output; loading the file again here
    // would lose that confinement.
    if (!script_ && !options_.scriptFile.empty()) {
        script_ = InputScript::load(options_.scriptFile, error);
        if (!script_) {
            badInput_ = true;
            return false;
        }
    }

    // As far as the game can tell, the network is there until the world clock's request fails
    // to get through, and again once one gets an answer.
    auto desktopHost = std::make_unique<platform::DesktopHost>(platform::DesktopHostOptions{
        .network = options_.network, .adsFill = options_.adsFill, .networkProbe = [] {
            auto world = SPWorldTime::getInstanceIfAlive();
            // A world clock that does not exist yet counts as a working network.
            return !world || !world->getLastRequestFailed();
        }});
    // Ownership moves to NativeHelper on the next line; the plain pointer is kept for the calls in
    // the frame hook.
    desktopHost_ = desktopHost.get();
    platform::NativeHelper::setHost(std::move(desktopHost));

    // The time source has to be chosen before the game runs, because the application initialises
    // the world clock itself once the splash is over.
    configureWorldTime();
    app_ = startNativeApplication();
    app_->initGLContextAttrs();

    AppHostOptions hostOptions;
    hostOptions.headless = options_.headless;
    hostOptions.drawEveryFrame = false;
    // A window opened without --size keeps the host's default dimensions; a headless run always
    // takes them from the options.
    if (options_.headless || options_.sizeGiven) {
        hostOptions.width = options_.width;
        hostOptions.height = options_.height;
    }
    host_ = std::make_unique<AppHost>(hostOptions);
    if (!host_->init()) {
        error = options_.headless ? "the headless renderer could not start" : "no window could be opened";
        return false;
    }
    // Done before the launch, because the application may take the first frame size as its design
    // size, and before the recording's header below, which stores the frame size.
    if (!options_.headless) restoreWindowPlacement();
    if (recorder_) {
        RecordedSession session;
        // Both values are present here: startRecording() filled in whichever was missing.
        session.seed = *options_.seed;
        session.clock = *options_.clock;
        const Size frame = Director::getInstance()->getFrameSize();
        session.width = static_cast<int>(frame.width);
        session.height = static_cast<int>(frame.height);
        if (!recorder_->writeHeader(session)) {
            error = "cannot record into " + options_.recordDir + ": the session file cannot be written";
            return false;
        }
        watchInputForRecording();
    }
    host_->setBackgroundCallback([this] {
        record("background");
        app_->applicationDidEnterBackground();
    });
    host_->setForegroundCallback([this] {
        record("foreground");
        app_->applicationWillEnterForeground();
    });
    host_->setFocusLostCallback([this] { app_->applicationDidLoseFocus(); });
    // Called with the number of frames run so far. The statistics are sampled first, so the waits
    // further down are not part of what the hook measures for this frame.
    host_->setFrameHook([this](uint64_t frames) {
        if (stats_) stats_->sample(*Director::getInstance(), frames);
        if (clock_) clock_->advance(Director::kFrameTime);
        if (host_->isHeadless()) desktopHost_->waitForShares();
        desktopHost_->update();
        if (host_->isHeadless()) {
            // Headless frames outrun the clock: a picture saved or an image decoded in one
            // frame is delivered in the next, as the frames a player waits would allow, so a
            // seeded run repeats exactly. step() runs the script.
            TextureCache::getInstance().waitForAsyncDecodes();
            AudioEngine::getInstance().finishPreloading();
            RenderTexture::waitForPendingSaves();
            SPFileModel::waitForWrites();
            // Pictures freed in the frame are gone before the next, so memory figures repeat.
            Reclaimer::waitIdle();
            // In a headless run step() handles the commands, the autoplayer and the frame limit;
            // going on would handle them a second time.
            return;
        }
        runCommandsDue(static_cast<long>(frames));
        if (autoplayer_) autoplayer_->update(static_cast<long>(frames));
        // A negative limit means that the run has no end of its own.
        long limit = options_.frameLimit();
        if (limit >= 0 && static_cast<long>(frames) >= limit) host_->requestQuit();
    });

    if (!app_->applicationDidFinishLaunching()) {
        error = "the game did not launch";
        return false;
    }
    // Created after the launch, when there is a game to play. Without a seed option the autoplayer
    // uses 1, so its own choices do not vary with the random device.
    if (options_.autoplay)
        autoplayer_ = std::make_unique<autoplay::Autoplayer>(
            *host_, autoplay::AutoplayOptions{.lateness = options_.autoplayLateness,
                                              .runLimit = options_.autoplayRunLimit,
                                              .seed = options_.seed.value_or(1)});
    return true;
}

bool GameRunner::lockWritableFolder(std::string& error) {
    // Two copies on one folder would each write their own picture of it over the other's.
    const std::string folder = FileUtils::getInstance().getWritablePath();
    // Starts as Failed, so the message below is the general one unless tryAcquire() reports
    // something else.
    FileLock::Result result = FileLock::Result::Failed;
    std::string why;
    // The member holds the lock for the runner's whole life; the destructor releases it after the
    // last store is closed.
    folderLock_ = FileLock::tryAcquire(folder + kLockFile, result, &why);
    if (result == FileLock::Result::Acquired) return true;
    if (result == FileLock::Result::HeldElsewhere) {
        anotherCopyRunning_ = true;
        error = kAlreadyRunning;
    } else {
        // Without the lock a second copy could start on the folder too; better not to run.
        error = "cannot lock the data folder " + folder + ": " + why;
    }
    // A player who started the game from the desktop may see no terminal, so the text is also
    // shown in a box. SDL allows this before it is initialised, which matters because no window
    // exists yet.
    if (!options_.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Poseling Dash", error.c_str(), nullptr);
    return false;
}

// A folder that does not exist passes, since boot() tests the result again after setting the path.
// stat follows links, so a link to a folder passes too.
bool GameRunner::checkDataFolder(std::string& error) {
    if (options_.dataDir.empty()) return true;
    // A file there would play a whole session that saves nothing.
    struct stat status {};
    if (::stat(options_.dataDir.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
        error = "--data-dir " + RunnerFile::printable(options_.dataDir) + " is not a folder";
        badInput_ = true;
        return false;
    }
    return true;
}

// Accepts a path that holds nothing or a regular file. lstat looks at the link itself, so a link
// is refused even when it leads to a regular file; folders and devices are refused as well.
bool GameRunner::isReplaceable(const std::string& path, std::string& error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        // A missing parent folder gives ENOENT too and passes here; the write itself then fails
        // and is reported.
        if (errno == ENOENT) return true;
        error = RunnerFile::printable(path) + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISREG(status.st_mode)) return true;
    // The hint is added for character devices and links, since a path such as /dev/stdout suggests
    // that the dump was meant for the standard output.
    error = RunnerFile::printable(path) + " is not a regular file" +
            (S_ISCHR(status.st_mode) || S_ISLNK(status.st_mode) ? " (- writes a dump to the standard output)"
                                                                : "");
    return false;
}

// Turns a recorded session into options for a normal headless run: it reads the session, loads its
// input, copies its data folder and then overwrites the matching options. boot() calls it only
// with a folder name that is not empty, which the look at the last character below needs.
bool GameRunner::prepareReplay(std::string& error) {
    auto session = RecordedSession::read(options_.replayDir, error);
    if (!session) {
        // A session file that exists but cannot be read counts as bad input; a missing one gives
        // an error without the flag.
        badInput_ = std::filesystem::exists(options_.replayDir + "/" + RecordedSession::kSessionFile);
        return false;
    }
    std::string folder = options_.replayDir;
    if (folder.back() != '/') folder.push_back('/');
    // The recorded input is someone else's: what it writes stays in the session's output folder.
    script_ = InputScript::load(folder + RecordedSession::kInputFile, error);
    // The order counts: the script must load, then the output folder is made if the script writes
    // anything, and then the output paths are confined to it. The confinement applies even to a
    // script that writes nothing.
    if (!script_ || (script_->writesOutput() && !prepareReplayOutput(folder, error)) ||
        !script_->confineOutputTo(folder + RecordedSession::kOutputFolder + "/", error)) {
        badInput_ = true;
        return false;
    }
    // A fresh copy every time: the replay must not change what it replays.
    std::error_code tempError;
    std::filesystem::path temp = std::filesystem::temp_directory_path(tempError);
    if (tempError) temp = "/tmp";
    std::string pattern = (temp / "poseling-replay-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder under that unique
    // name, so it needs the string's own buffer and two replays at once do not share a copy.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder for the replay: " + std::string(std::strerror(errno));
        return false;
    }
    // Remembered before the copying starts, so the destructor also removes a copy that failed
    // halfway.
    replayCopy_ = pattern;
    std::error_code ec;
    std::filesystem::copy(folder + RecordedSession::kDataFolder, replayCopy_,
                          std::filesystem::copy_options::recursive, ec);
    if (ec) {
        error = "cannot copy the recorded data folder: " + ec.message();
        return false;
    }
    // The recorded values win over the command line, because a different seed, clock or size would
    // make the run diverge from the session.
    options_.headless = true;
    options_.dataDir = replayCopy_;
    options_.seed = session->seed;
    options_.clock = session->clock;
    options_.width = session->width;
    options_.height = session->height;
    options_.sizeGiven = true;
    // The frame count is the exception: a count given on the command line stays, so a replay can
    // be stopped early.
    if (!options_.frames && session->frames) options_.frames = session->frames;
    options_.scriptFile = folder + RecordedSession::kInputFile;
    return true;
}

bool GameRunner::prepareReplayOutput(const std::string& folder, std::string& error) {
    const std::string output = folder + RecordedSession::kOutputFolder;
    struct stat status {};
    // Not followed if it is a link: a session folder must not point the output elsewhere.
    if (::lstat(output.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        error = RunnerFile::printable(output) + " is not a folder";
        return false;
    }
    // errno still comes from the lstat above. If mkdir is tried and fails, the message below
    // reports its error instead.
    if (errno == ENOENT && ::mkdir(output.c_str(), 0755) == 0) return true;
    error = "cannot make the replay's output folder " + RunnerFile::printable(output) + ": " +
            std::strerror(errno);
    return false;
}

bool GameRunner::startRecording(std::string& error) {
    // A replay needs the seed and clock the session ran with; a recording picks them when the
    // command line did not.
    if (!options_.seed) options_.seed = std::random_device{}();
    // Rounded down to a whole second, so 1700.75 becomes 1700. Setting the option also makes
    // boot() install the manual clock, so the recorded session runs on frame time just as its
    // replay will.
    if (!options_.clock) options_.clock = std::floor(Clock::shared().now());
    auto recorder = SessionRecorder::start(options_.recordDir, FileUtils::getInstance().getWritablePath(),
                                           kLockFile, error);
    if (!recorder) return false;
    recorder_ = std::move(recorder);
    return true;
}

// Writes window input in the form of script commands, so a replay can feed it back through the
// ordinary script path.
void GameRunner::watchInputForRecording() {
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    // Input from the window; script input is recorded as its command (see runCommand).
    // Scripts name one finger, so other fingers are not kept.
    dispatcher.onTouchInput = [this](EventDispatcher::TouchInput phase, int id, const Vec2& location) {
        if (id != 0) return;
        const Vec2 p = Director::getInstance()->convertToUI(location);
        // Any phase other than Began and Moved is written as "up", so a touch does not stay down
        // in the replay.
        const char* name = phase == EventDispatcher::TouchInput::Began   ? "down"
                           : phase == EventDispatcher::TouchInput::Moved ? "move"
                                                                         : "up";
        char line[96];
        // Nine significant digits are enough to read a float back as exactly the same value, so
        // replayed touches land on the same point.
        std::snprintf(line, sizeof line, "%s %.9g %.9g", name, p.x, p.y);
        record(line);
    };
    dispatcher.onKeyInput = [this](KeyCode key, bool pressed) {
        // Only the press is kept, because the script command stands for the whole key stroke.
        if (key == KeyCode::Back && pressed) record("key back");
    };
    // Script wheels turn up and down only; a sideways turn is not kept.
    dispatcher.onScrollInput = [this](const engine::MouseScroll& scroll) {
        if (scroll.delta.y == 0.f) return;
        const Vec2 p = Director::getInstance()->convertToUI(scroll.location);
        char line[96];
        std::snprintf(line, sizeof line, "wheel %.9g %.9g %.9g", p.x, p.y, scroll.delta.y);
        record(line);
    };
}

// Input that a script command causes comes back through the window's callbacks; inCommand_ drops
// it there, so "tap 10 20" is recorded once as the command and not again as a down and an up.
void GameRunner::record(const std::string& command) {
    if (recorder_ && !inCommand_) recorder_->record(frame(), command);
}

// Gives the script line for a command that is to be recorded, or an empty string, for which
// runCommand() records nothing.
std::string GameRunner::commandText(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    char line[96];
    const char* point = c.kind == K::Tap    ? "tap"
                        : c.kind == K::Down ? "down"
                        : c.kind == K::Move ? "move"
                        : c.kind == K::Up   ? "up"
                                            : nullptr;
    if (point) {
        std::snprintf(line, sizeof line, "%s %.9g %.9g", point, c.x, c.y);
        return line;
    }
    if (c.kind == K::Wheel) {
        std::snprintf(line, sizeof line, "wheel %.9g %.9g %.9g", c.x, c.y, c.notches);
        return line;
    }
    switch (c.kind) {
        case K::KeyBack:
            return "key back";
        case K::Background:
            return "background";
        case K::Foreground:
            return "foreground";
        case K::Quit:
            return "quit";
        default:
            return {};  // screenshots and dumps are output, not input
    }
}

// Two words have a special meaning, any other text is used as the address for both endpoints, and
// an empty one leaves the world clock's own source in place.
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
    // step() and run() may both ask for the same frame; the check lets the commands of each frame
    // run once, so the frame numbers passed in have to rise.
    if (!script_ || frame <= lastCommandFrame_) return;
    lastCommandFrame_ = frame;
    for (const auto& command : script_->commandsAt(frame)) {
        runCommand(command);
        // Commands that follow a quit in the same frame are dropped.
        if (quit_) break;
    }
}

void GameRunner::runCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const std::string text = commandText(c);
    // Recorded before the flag is set, since record() ignores everything while inCommand_ is true.
    if (!text.empty()) record(text);
    inCommand_ = true;
    // Its destructor lowers the flag however the function is left, so later input from the window
    // is recorded again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inCommand_};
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
        case K::Wheel:
            host_->injectWheel({c.x, c.y}, {0.f, c.notches});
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
            // A failed output does not stop the script; it only makes run() return 1 at the end.
            if (!writeScreenshot(c.path)) exitCode_ = 1;
            break;
        case K::Dump:
            if (!writeDump(c.path)) exitCode_ = 1;
            break;
        case K::Quit:
            // The flag stops step() and the remaining commands, while the request to the host ends
            // the windowed loop.
            quit_ = true;
            host_->requestQuit();
            break;
        case K::Ad:
            runAdCommand(c.ad);
            break;
        case K::Share:
            platform::PlatformManager::share(c.path, c.text);
            break;
    }
}

void GameRunner::runAdCommand(ScriptCommand::AdAction action) {
    using A = ScriptCommand::AdAction;
    auto ads = platform::AdManager::getInstance();
    switch (action) {
        case A::FetchVideo:
            ads->fetch_VideoAd(platform::WVT_GAMEOVER);
            break;
        case A::ShowVideo:
            ads->show_VideoAd(platform::WVT_GAMEOVER);
            break;
        case A::Interstitial:
            ads->show_InterstitialAd();
            break;
        case A::BannerOn:
            ads->show_BannerAd();
            break;
        case A::BannerOff:
            ads->hide_BannerAd();
            break;
    }
}

// Runs the commands for the current count, then one frame. With a limit of 3, frames run at counts
// 0, 1 and 2; at 3 its commands still run and then the function returns false.
bool GameRunner::step() {
    runCommandsDue(frame());
    if (quit_) return false;
    if (autoplayer_) autoplayer_->update(frame());
    long limit = options_.frameLimit();
    if (limit >= 0 && frame() >= limit) return false;
    return host_->runOneFrame();
}

int GameRunner::run() {
    if (host_->isHeadless()) {
        while (step()) {
        }
    } else {
        // The hook first fires after a frame has run, so commands for frame 0 are run here. One of
        // them may be a quit, in which case the loop is not entered.
        runCommandsDue(0);
        if (!quit_) host_->run();
    }
    // Commands written for the very last frame still run.
    runCommandsDue(frame());
    // Writes the requested files and saves before the reports are printed, and its failure
    // overrides the exit code of the script.
    const bool finished = finish();
    if (stats_)
        for (const std::string& line : stats_->lines()) std::printf("%s\n", line.c_str());
    if (autoplayer_)
        for (const std::string& line : autoplayer_->report().lines()) std::printf("%s\n", line.c_str());
    return finished ? exitCode_ : 1;
}

bool GameRunner::finish() {
    bool ok = true;
    if (recorder_) recorder_->finish(frame());
    if (!options_.screenshotFile.empty()) {
        // The call stands before `&& ok`, here and for the dump, so each output is attempted even
        // when an earlier one failed.
        ok = writeScreenshot(options_.screenshotFile) && ok;
        if (ok) engine::log("runner: screenshot written to %s", options_.screenshotFile.c_str());
    }
    if (!options_.dumpStateFile.empty()) ok = writeDump(options_.dumpStateFile) && ok;
    if (!UserDefault::getInstance()->flush()) {
        engine::log("runner: the last save failed; the latest changes may not be on disk");
        ok = false;
    }
    // A shop that was never created has nothing to save, so it is not created just to be asked.
    if (ShopManager* shop = ShopManager::getInstanceIfAlive(); shop && !shop->isSaved()) {
        engine::log("runner: the last save of the shop file failed; the purchases wait in the settings");
        ok = false;
    }
    return ok;
}

// Adds the runner's own sections to the game's dump by inserting them before the outermost closing
// brace: {"a":1} becomes {"a":1,"stats":{...}}.
std::string GameRunner::dumpState() {
    std::string dump = StateDump::write(frame());
    const size_t close = dump.rfind('}');
    if (stats_ && close != std::string::npos) dump.insert(close, ",\"stats\":" + stats_->json());
    // Only the test uses the old position; the insertion above may have moved the brace, so it is
    // searched for again.
    if (autoplayer_ && close != std::string::npos)
        dump.insert(dump.rfind('}'), ",\"autoplay\":" + autoplayer_->report().json());
    return dump;
}

bool GameRunner::writeDump(const std::string& path) {
    std::string text = dumpState();
    if (path == RunnerOptions::kStandardOutput) {
        text.push_back('\n');
        // Output is buffered, so a full disk or a closed pipe may show up only at the flush; both
        // results count.
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    }
    std::string error;
    // boot() checked the paths from the options, but script commands bring their own, and what
    // lies at a path can change during the run.
    if (!isReplaceable(path, error)) {
        engine::log("runner: cannot write the state dump: %s", error.c_str());
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, text)) {
        engine::log("runner: cannot write the state dump %s", path.c_str());
        return false;
    }
    return true;
}

bool GameRunner::writeScreenshot(const std::string& path) {
    std::string error;
    if (!isReplaceable(path, error)) {
        engine::log("runner: cannot write the screenshot: %s", error.c_str());
        return false;
    }
    if (host_->saveScreenshot(path)) return true;
    engine::log("runner: cannot write the screenshot %s", path.c_str());
    return false;
}

// 1080 by 1920 gives 0.5625 and a square window gives 1. A landscape or empty size falls back to
// 9:16, which also avoids dividing by a height of zero.
float GameRunner::portraitAspectOf(const WindowPlacement& placement) {
    // A landscape window from last time keeps the game portrait all the same.
    if (placement.width > 0 && placement.height > 0 && placement.width <= placement.height)
        return static_cast<float>(placement.width) / static_cast<float>(placement.height);
    return 9.f / 16.f;
}

std::optional<WindowPlacement> GameRunner::rememberedPlacement() const {
    UserDefault* store = UserDefault::getInstance();
    if (!store->hasKey(kWindowWidthKey)) return std::nullopt;
    WindowPlacement stored;
    stored.width = store->getIntegerForKey(kWindowWidthKey);
    stored.height = store->getIntegerForKey(kWindowHeightKey);
    stored.x = store->getIntegerForKey(kWindowXKey);
    stored.y = store->getIntegerForKey(kWindowYKey);
    stored.known = true;
    // The displays may have changed since the last session, so the stored numbers are not used as
    // they are.
    return host_->fitToDisplay(stored);
}

void GameRunner::restoreWindowPlacement() {
    const std::optional<WindowPlacement> placement = rememberedPlacement();
    // On a first launch nothing is stored, so the window keeps the host's choice and the
    // fullscreen setting is not read either.
    if (!placement) return;
    host_->setPortraitAspect(portraitAspectOf(*placement));
    // --size picks the window's size for this launch; the place still comes back.
    if (!options_.sizeGiven) host_->setWindowSize(placement->width, placement->height);
    host_->setWindowPosition(placement->x, placement->y);
    // Comes last, so the window already has the size and place it should return to when the player
    // leaves fullscreen.
    if (UserDefault::getInstance()->getBoolForKey(kWindowFullscreenKey)) host_->setFullscreen(true);
}

void GameRunner::saveWindowPlacement() {
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey(kWindowFullscreenKey, host_->isFullscreen());
    // Kept apart from the fullscreen flag, so leaving fullscreen after the next launch goes
    // back to this session's windowed placement; fitted, so no launch stores what the next
    // could not open.
    const WindowPlacement placement = host_->fitToDisplay(host_->getWindowedPlacement());
    // When the host does not know the placement, the numbers from an earlier session stay stored.
    if (placement.known) {
        store->setIntegerForKey(kWindowWidthKey, placement.width);
        store->setIntegerForKey(kWindowHeightKey, placement.height);
        store->setIntegerForKey(kWindowXKey, placement.x);
        store->setIntegerForKey(kWindowYKey, placement.y);
    }
    store->flush();
}

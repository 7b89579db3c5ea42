#pragma once
// Boots the whole game on a host (a window or headless) the way the executable does, then
// plays a run: the frame limit, the input script, the final screenshot and state dump.
// The headless test harness drives the same object frame by frame.

#include <memory>
#include <optional>
#include <string>

#include "app/FrameStats.h"
#include "app/InputScript.h"
#include "app/RunnerOptions.h"
#include "app/SessionRecorder.h"
#include "engine/base/Clock.h"
#include "engine/runtime/AppHost.h"

class GameApplication;
namespace autoplay {
class Autoplayer;
}
namespace engine {
class FileLock;
}
namespace platform {
class DesktopHost;
}

class GameRunner {
  public:
    explicit GameRunner(RunnerOptions options);
    // Saves what must survive (the stores, the window placement) and tears the game down.
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    static constexpr const char* kAlreadyRunning = "Poseling Dash is already running.";

    // Folders, seed, clock, script, host and application; the application's launch hook
    // has run when this returns true. On failure `error` holds a one-line message.
    [[nodiscard]] bool boot(std::string& error);
    // Runs until the frame limit, a script's quit or the window's close; the exit status.
    int run();
    // One headless frame: the script's commands due now, then the frame. False once the
    // run should end.
    bool step();

    engine::AppHost& host() { return *host_; }
    GameApplication& application() { return *app_; }
    // The stand-in for the host activity that this run installed.
    platform::DesktopHost& desktopHost() { return *desktopHost_; }
    // Frames run since launch.
    long frame() const { return static_cast<long>(host_ ? host_->getFramesRun() : 0); }
    bool quitRequested() const { return quit_; }
    // A script or harness failure (a screenshot or dump that could not be written).
    int exitCode() const { return exitCode_; }
    // boot() failed because another copy holds the writable folder (`error` is kAlreadyRunning).
    bool anotherCopyRunning() const { return anotherCopyRunning_; }
    // boot() failed on what it was given (a flag's file or folder, a recorded session, a script)
    // rather than on the machine; the executable exits 2 then, as for a bad flag.
    bool badInput() const { return badInput_; }
    // boot() failed because no content pack was found (`error` names the folders tried).
    bool contentMissing() const { return contentMissing_; }

    // The bot, when --autoplay asked for it.
    const autoplay::Autoplayer* autoplayer() const { return autoplayer_.get(); }

    // The state of the game as a JSON object.
    std::string dumpState();
    [[nodiscard]] bool writeDump(const std::string& path);
    [[nodiscard]] bool writeScreenshot(const std::string& path);

  private:
    bool lockWritableFolder(std::string& error);
    bool checkDataFolder(std::string& error);
    bool prepareReplay(std::string& error);
    bool prepareReplayOutput(const std::string& folder, std::string& error);
    // Only a regular file, or no file yet, may be replaced by an output: the atomic write renames
    // over whatever the name holds, a device node or a link included.
    static bool isReplaceable(const std::string& path, std::string& error);
    bool startRecording(std::string& error);
    void watchInputForRecording();
    void record(const std::string& command);
    static std::string commandText(const ScriptCommand& command);
    void configureWorldTime();
    void runCommandsDue(long frame);
    void runCommand(const ScriptCommand& command);
    // The window's shape last time, fitted to the display; none before the first launch.
    std::optional<engine::WindowPlacement> rememberedPlacement() const;
    static float portraitAspectOf(const engine::WindowPlacement& placement);
    void runAdCommand(ScriptCommand::AdAction action);
    void restoreWindowPlacement();
    void saveWindowPlacement();
    bool finish();

    RunnerOptions options_;
    std::unique_ptr<engine::FileLock> folderLock_;
    std::optional<InputScript> script_;
    std::unique_ptr<engine::ManualClock> clock_;
    std::unique_ptr<engine::AppHost> host_;
    GameApplication* app_ = nullptr;
    platform::DesktopHost* desktopHost_ = nullptr;  // owned by NativeHelper
    long lastCommandFrame_ = -1;
    bool quit_ = false;
    int exitCode_ = 0;
    bool anotherCopyRunning_ = false;
    bool badInput_ = false;
    bool contentMissing_ = false;
    std::optional<SessionRecorder> recorder_;
    bool inCommand_ = false;  // script input is recorded as written, not as dispatched
    std::string replayCopy_;  // the fresh copy a replay runs on; removed at the end
    std::unique_ptr<FrameStats> stats_;
    std::unique_ptr<autoplay::Autoplayer> autoplayer_;
};

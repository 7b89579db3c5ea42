#pragma once
// The desktop's stand-in for the host activity: answers the host method names the game calls
// and calls the native entry points back on the main thread, from `update()`, which the
// runner calls once per frame. Time here is counted in frames of 1/60 s, not in game time:
// an activity's ads do not speed up with the game's time scale.
//
// Every call is appended as one JSON line to "host.jsonl" in the writable folder:
// {"name":…,"args":[…],"frame":…}; each call back into the game likewise, under "callback".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mutex>

#include "engine/render/WorkerThread.h"
#include "engine/storage/LineAppender.h"
#include "platform/HostBridge.h"

namespace platform {

class DesktopHostView;

struct DesktopHostOptions {
    // What "checkForInternetConnection" answers: forced on or off, or else what `networkProbe`
    // tells (on without one).
    std::optional<bool> network;
    bool adsFill = true;  // false: no rewarded video ever becomes available
    std::function<bool()> networkProbe = nullptr;
};

enum class DesktopOverlay { None, Interstitial, Video };

class DesktopHost : public HostBridge {
  public:
    static constexpr const char* kLogFileName = "host.jsonl";
    static constexpr const char* kSharesFolder = "shares";
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kVideoFetchFrames = 1 * kFramesPerSecond;
    static constexpr int kInterstitialFrames = 3 * kFramesPerSecond;
    static constexpr int kVideoFrames = 5 * kFramesPerSecond;
    // What a video closed before its end reports: a state that pays nothing.
    static constexpr int kVideoClosedState = 3;
    static constexpr const char* kVideoTag = "desktop";

    explicit DesktopHost(DesktopHostOptions options = {});
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool callVoid(const std::string& name, const std::string& signature,
                  const std::vector<std::string>& args) override;
    bool callBool(const std::string& name) override;

    // One frame: counts down the open overlay and the pending fetch, delivers what is due,
    // then brings what the host shows up to date.
    void update();
    // Ends the open overlay as its close mark does.
    void closeOverlay();

    bool isBannerShown() const { return bannerShown_; }
    DesktopOverlay overlay() const { return overlay_; }
    // Seconds shown on the video's countdown (whole seconds, rounded up).
    int overlaySecondsLeft() const { return (overlayFramesLeft_ + kFramesPerSecond - 1) / kFramesPerSecond; }
    bool isVideoAvailable() const { return videoAvailable_; }
    uint64_t frame() const { return frame_; }
    const DesktopHostOptions& options() const { return options_; }
    DesktopHostView& view() { return *view_; }

    // Blocks until the shares' files are copied; their reports still wait for update() (the
    // headless runner calls it before each update, so a seeded run repeats exactly).
    void waitForShares() { shareWriter_.waitIdle(); }

    // The folder the log and shares go to (the engine's writable folder by default).
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    std::string folder() const;

  private:
    void log(const std::string& name, const std::vector<std::string>& args);
    void logLine(const char* key, const std::string& name, const std::vector<std::string>& args);
    void reportVideo(int state);
    void share(const std::string& text, const std::string& path);
    // On the share writer: the picture and its text into the shares folder of `target`.
    bool copyShare(const std::string& target, const std::string& text, const std::string& path);
    void openOverlay(DesktopOverlay overlay, int frames);
    void finishOverlay(bool completed);

    DesktopHostOptions options_;
    std::string folder_;
    uint64_t frame_ = 0;
    engine::LineAppender logFile_{"host"};
    bool bannerShown_ = false;
    bool videoAvailable_ = false;
    int fetchFramesLeft_ = -1;  // -1: no fetch running
    DesktopOverlay overlay_ = DesktopOverlay::None;
    int overlayFramesLeft_ = 0;
    int sharesMade_ = 0;
    // Entry-point calls wait for the next update, as an activity's would for the main thread.
    std::vector<std::function<void()>> due_;
    std::unique_ptr<DesktopHostView> view_;
    // A share's copy of the picture and its text are written off the frame; the outcomes wait
    // here for the next update.
    std::mutex sharesMutex_;
    std::vector<bool> sharesDone_;
    engine::WorkerThread shareWriter_;  // last: joined before the members its jobs use go
};

}  // namespace platform

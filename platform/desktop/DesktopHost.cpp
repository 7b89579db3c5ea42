/*
 * Answers host calls by name from a few flags and frame counters, and turns their results into
 * callbacks that reach the game later. callVoid() opens an overlay, starts a fetch or posts a
 * share; update() then runs the counters down, collects finished shares and calls NativeHelper
 * from the due_ queue. Share files are copied on shareWriter_, which hands back one bool per share
 * through sharesDone_ under sharesMutex_. The ad state and due_ have no lock, so calls and
 * update() belong on one thread.
 */
#include "platform/desktop/DesktopHost.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "platform/NativeHelper.h"
#include "platform/desktop/DesktopHostView.h"

namespace platform {
namespace {
void writeString(rapidjson::Writer<rapidjson::StringBuffer>& w, const std::string& s) {
    w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
}
}  // namespace

DesktopHost::DesktopHost(DesktopHostOptions options)
    : options_(options), view_(std::make_unique<DesktopHostView>(*this)) {}

// Defaulted here, where DesktopHostView is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
DesktopHost::~DesktopHost() = default;

std::string DesktopHost::folder() const {
    if (!folder_.empty()) return folder_;
    return engine::FileUtils::getInstance().getWritablePath();
}

// Returns false for an unknown name, and also for showShareImageWithText with other than two
// arguments. A request ignored because an overlay is open still counts as handled and returns
// true.
bool DesktopHost::callVoid(const std::string& name, const std::string&,
                           const std::vector<std::string>& args) {
    if (name == "showAd") {
        bannerShown_ = true;
    } else if (name == "hideAd") {
        bannerShown_ = false;
    } else if (name == "showInterstitial") {
        if (overlay_ == DesktopOverlay::None) openOverlay(DesktopOverlay::Interstitial, kInterstitialFrames);
    } else if (name == "preloadInterstitial") {
    } else if (name == "fetchHeyzapVideoAd") {
        // One fetch at a time, and none while a video is waiting. Asked for at frame 100, the
        // video becomes available in the update that makes frame_ 160.
        if (options_.adsFill && !videoAvailable_ && fetchFramesLeft_ < 0)
            fetchFramesLeft_ = kVideoFetchFrames;
    } else if (name == "showHeyzapVideoAdWithCallBack") {
        // The video is used up when it opens, so closing it early costs it too. When it cannot be
        // shown, the closed state is reported, so the game still gets its callback.
        if (videoAvailable_ && overlay_ == DesktopOverlay::None) {
            videoAvailable_ = false;
            openOverlay(DesktopOverlay::Video, kVideoFrames);
        } else {
            reportVideo(kVideoClosedState);
        }
    } else if (name == "showShareImageWithText" && args.size() == 2) {
        share(args[0], args[1]);
    } else if (name == "morrowbyPromotionLoad") {
        engine::log("host: the publisher's promotion is loaded");
    } else {
        log(name, args);
        engine::log("host: no method %s", name.c_str());
        return false;
    }
    log(name, args);
    return true;
}

bool DesktopHost::callBool(const std::string& name) {
    if (name == "checkForInternetConnection") {
        log(name, {});
        if (options_.network) return *options_.network;
        return !options_.networkProbe || options_.networkProbe();
    }
    if (name == "isHeyzapAvailable") {
        log(name, {});
        return videoAvailable_;
    }
    log(name, {});
    engine::log("host: no method %s", name.c_str());
    return false;
}

// Counters run before the queue, so a video that ends in this update is also reported in it. The
// view comes last, to show what the callbacks changed.
void DesktopHost::update() {
    ++frame_;
    if (fetchFramesLeft_ > 0 && --fetchFramesLeft_ == 0) {
        fetchFramesLeft_ = -1;
        videoAvailable_ = true;
    }
    if (overlay_ != DesktopOverlay::None && --overlayFramesLeft_ <= 0) finishOverlay(true);

    std::vector<bool> shared;
    {
        std::lock_guard lock(sharesMutex_);
        shared.swap(sharesDone_);
    }
    for (bool ok : shared)
        due_.push_back([this, ok] {
            logLine("callback", "onShareDidFinish", {ok ? "true" : "false"});
            NativeHelper::onShareDidFinish(ok);
        });
    // Entry points may call into the host again; what they queue runs next frame.
    auto due = std::move(due_);
    // A moved-from vector has unspecified contents, so it is emptied before the calls below add to
    // it.
    due_.clear();
    for (auto& call : due) call();
    view_->refresh();
}

void DesktopHost::closeOverlay() {
    if (overlay_ != DesktopOverlay::None) finishOverlay(false);
}

void DesktopHost::openOverlay(DesktopOverlay overlay, int frames) {
    overlay_ = overlay;
    overlayFramesLeft_ = frames;
}

// The overlay is cleared before the report is queued, so the callback may open the next one. Only
// a video reports: 0 when watched to the end, kVideoClosedState when closed.
void DesktopHost::finishOverlay(bool completed) {
    DesktopOverlay was = overlay_;
    overlay_ = DesktopOverlay::None;
    overlayFramesLeft_ = 0;
    if (was == DesktopOverlay::Video) {
        reportVideo(completed ? 0 : kVideoClosedState);
    }
}

void DesktopHost::share(const std::string& text, const std::string& path) {
    // folder() is read here, on the caller's thread, so a later setFolder() does not move a share
    // already posted.
    shareWriter_.post([this, text, path, target = folder()] {
        const bool ok = copyShare(target, text, path);
        std::lock_guard lock(sharesMutex_);
        sharesDone_.push_back(ok);
    });
}

bool DesktopHost::copyShare(const std::string& target, const std::string& text, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path shares = fs::path(target) / kSharesFolder;
    fs::create_directories(shares, ec);
    // Earlier launches' shares stay: take the first number not used yet.
    std::string stem;
    // With shot_1.txt on disk, sharing shot.png takes shot_2 for both files. The text is looked
    // for because it is written last: a share cut off after its picture leaves the number free for
    // a later launch.
    do {
        stem = fs::path(path).stem().string() + "_" + std::to_string(++sharesMade_);
    } while (fs::exists(shares / (stem + ".txt"), ec));
    fs::path image = shares / (stem + fs::path(path).extension().string());
    // Written as every other file is, so a kill mid-copy leaves no broken picture behind.
    std::string picture;
    std::string problem;
    bool ok =
        !ec && engine::FileUtils::readFileContents(path, picture, engine::FileUtils::kReadLimit, &problem);
    if (!ok && problem.empty()) problem = ec ? ec.message() : "no such file";
    if (ok) ok = engine::FileUtils::writeFileAtomically(image.string(), picture, problem);
    if (ok) ok = engine::FileUtils::writeFileAtomically((shares / (stem + ".txt")).string(), text, problem);
    if (!ok) engine::log("host: cannot share %s: %s", path.c_str(), problem.c_str());
    // The sheet closes either way; the game only needs to know it is back in front.
    return ok;
}

void DesktopHost::reportVideo(int state) {
    due_.push_back([this, state] {
        logLine("callback", "heyzapVideoCompleted", {kVideoTag, std::to_string(state)});
        NativeHelper::heyzapVideoCompleted(kVideoTag, state);
    });
}

void DesktopHost::log(const std::string& name, const std::vector<std::string>& args) {
    logLine("name", name, args);
}

// JSON escaping turns a line break inside an argument into two characters, so each record stays on
// one line.
void DesktopHost::logLine(const char* key, const std::string& name, const std::vector<std::string>& args) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key(key);
    writeString(w, name);
    w.Key("args");
    w.StartArray();
    for (const auto& a : args) writeString(w, a);
    w.EndArray();
    w.Key("frame");
    w.Uint64(frame_);
    w.EndObject();
    std::string line = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    std::string path = (std::filesystem::path(folder()) / kLogFileName).string();
    (void)logFile_.append(path, line);
}

}  // namespace platform

/*
 * Keeps the best score per leaderboard in a local file and plays the part of a sign-in service.
 * Each submission reads the file afresh, compares, and hands any new version to a writer; reading
 * first waits for that writer, so earlier submissions are seen. A read also notes whether the file
 * was damaged, which decides if the next write must first set the old file aside.
 */
#include "platform/desktop/DesktopGameServices.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"
#include "platform/desktop/LeaderboardFile.h"
#include "platform/desktop/LeaderboardOverlay.h"

namespace platform {

// Posted tasks hold alive_ weakly; it expires with this object, so a task that runs later finds
// out and stops.
DesktopGameServices::DesktopGameServices() : alive_(std::make_shared<DesktopGameServices*>(this)) {}
DesktopGameServices::~DesktopGameServices() = default;

void DesktopGameServices::init() {
    // The board file is written only here, so its temporaries are leftovers of a crash.
    engine::FileUtils::removeAtomicWriteLeftovers(filePath());
}

std::string DesktopGameServices::filePath() const {
    return engine::FileUtils::getInstance().getWritablePath() + kFileName;
}

void DesktopGameServices::signIn() {
    signedIn_ = true;
    std::weak_ptr<DesktopGameServices*> weak = alive_;
    engine::MainThreadQueue::shared().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The listener is looked up when the task runs, so one cleared after signIn() is not
        // called.
        if (GameServicesListener* listener = (*self)->listener_)
            listener->onConnectionStatusChanged(kGameServicesConnected);
    });
}

std::map<std::string, long> DesktopGameServices::readBoards() {
    writer_.waitIdle();
    const std::string path = filePath();
    std::string text;
    std::string problem;
    if (!engine::FileUtils::readFileContents(path, text, engine::FileUtils::kSaveFileLimit, &problem)) {
        // A missing file is a board with no scores yet, which needs no line.
        damaged_ = !problem.empty();
        report(damaged_ ? std::vector<std::string>{"cannot read it: " + problem}
                        : std::vector<std::string>{});
        return {};
    }
    LeaderboardFile::Contents contents = LeaderboardFile::parse(text);
    damaged_ = !contents.problems.empty();
    report(contents.problems);
    // boards is a member of a local, which a plain return would copy.
    return std::move(contents.boards);
}

void DesktopGameServices::report(const std::vector<std::string>& problems) {
    // The board is read at every game over: the same trouble is told once, until it changes.
    if (problems == reported_) return;
    // An empty list is stored too, so trouble that returns after a good read is logged again.
    reported_ = problems;
    for (const std::string& line : problems)
        engine::log("leaderboard: %s: %s", filePath().c_str(), line.c_str());
}

void DesktopGameServices::submitScore(const std::string& leaderboard, long score) {
    auto boards = readBoards();
    auto [entry, added] = boards.try_emplace(leaderboard, score);
    // With 40 stored, 55 is written while 40 or 30 leaves the file alone; a first score is written
    // whatever its value.
    if (added || score > entry->second) {
        entry->second = score;
        writeBoards(boards);
    }
    // Told for every submission, best or not, and without waiting for the write.
    if (listener_) listener_->onScoreSubmitted(leaderboard, score);
}

void DesktopGameServices::writeBoards(const std::map<std::string, long>& boards) {
    const std::string path = filePath();
    if (damaged_) {
        // What could not be read is kept, as with the other files, before it is replaced.
        int error = 0;
        const std::string aside = engine::FileUtils::setAsideDamaged(path, error);
        if (aside.empty()) {
            engine::log("leaderboard: %s not written: the unreadable file could not be kept aside: %s",
                        path.c_str(), std::strerror(error));
            // The old file stays in place, and this new score is not saved.
            return;
        }
        engine::log("leaderboard: %s kept as %s before it is rewritten", path.c_str(), aside.c_str());
        damaged_ = false;
    }
    // The text is built now and captured by value, so the task needs neither boards nor this
    // object.
    writer_.post([path, text = LeaderboardFile::serialise(boards)] {
        if (!engine::FileUtils::writeFileAtomically(path, text))
            engine::log("leaderboard: cannot write %s", path.c_str());
    });
}

void DesktopGameServices::showAllLeaderboards() {
    auto boards = readBoards();
    if (boards.empty()) engine::log("leaderboards: no scores yet");
    for (const auto& [name, value] : boards) engine::log("leaderboard %s: best %ld", name.c_str(), value);
    LeaderboardOverlay::showOnRunningScene(boards);
}

}  // namespace platform

#include "engine/storage/CoalescingFileWriter.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

CoalescingFileWriter::CoalescingFileWriter(std::string path, Snapshot snapshot,
                                           std::chrono::milliseconds retryDelay, Mode mode)
    : path_(std::move(path)), snapshot_(std::move(snapshot)), retryDelay_(retryDelay) {
    if (mode == Mode::Thread) thread_ = std::thread([this] { run(); });
}

CoalescingFileWriter::~CoalescingFileWriter() {
    flush();
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CoalescingFileWriter::markChanged() {
    {
        std::lock_guard lock(mutex_);
        ++changes_;
    }
    wake_.notify_all();
}

bool CoalescingFileWriter::flush() {
    if (!thread_.joinable()) return writeNow();
    std::unique_lock lock(mutex_);
    if (durable_ == changes_) return true;
    const uint64_t target = changes_;
    // Wait for an attempt that starts after this call, so its snapshot holds every change made
    // before it; one already running may have taken its snapshot too early.
    const uint64_t mustFinish = attemptsBegun_ + 1;
    forced_ = true;
    wake_.notify_all();
    done_.wait(lock, [&] { return attemptsDone_ >= mustFinish; });
    return durable_ >= target;
}

void CoalescingFileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (failing_ && durable_ != changes_) {
            // Space may come back at any moment; a kill before the next change must not
            // lose this one.
            wake_.wait_for(lock, retryDelay_, [&] { return stopping_ || forced_; });
            if (stopping_ && !forced_) {
                log("CoalescingFileWriter: giving up on %s; the latest changes are not on disk",
                    path_.c_str());
                return;
            }
        } else {
            wake_.wait(lock, [&] { return stopping_ || forced_ || attempted_ != changes_; });
            if (!forced_ && attempted_ == changes_) return;  // stopping with nothing new
        }
        forced_ = false;
        const uint64_t covered = changes_;
        ++attemptsBegun_;
        lock.unlock();
        // Changes are made before they are counted, so this snapshot holds at least `covered`.
        std::string error;
        const bool ok = FileUtils::writeFileAtomically(path_, snapshot_(), error);
        lock.lock();
        attempted_ = covered;
        if (ok) {
            durable_ = covered;
        } else if (!failing_ && !error.empty()) {
            log("FileUtils: %s; retrying every %lld ms", error.c_str(),
                static_cast<long long>(retryDelay_.count()));
        }
        failing_ = !ok && !error.empty();
        ++attemptsDone_;
        done_.notify_all();
    }
}

bool CoalescingFileWriter::writeNow() {
    std::unique_lock lock(mutex_);
    if (durable_ == changes_) return true;
    const uint64_t covered = changes_;
    lock.unlock();
    std::string error;
    const bool ok = FileUtils::writeFileAtomically(path_, snapshot_(), error);
    lock.lock();
    if (ok) durable_ = std::max(durable_, covered);
    if (!ok && !error.empty()) log("FileUtils: %s", error.c_str());
    return ok;
}

}  // namespace engine

#pragma once
// Keeps one file in step with some in-memory state from a thread of its own. Callers say
// "changed" and go on; the thread takes a snapshot when it gets to it, so a burst of changes
// becomes one write. Every write goes through FileUtils::writeFileAtomically. A failed write
// (no space, an I/O error) is tried again after `retryDelay` until it succeeds, with one log
// line for each stretch of failures.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class CoalescingFileWriter {
  public:
    // `snapshot` runs on the writer thread and returns the whole file; it must lock whatever it
    // reads. It is called until the destructor returns, so the state it reads must outlive this.
    using Snapshot = std::function<std::string()>;

    static constexpr std::chrono::milliseconds kDefaultRetryDelay{250};

    // Thread: the writes described above. OnFlush: no thread; changes are written only by
    // flush() (and the destructor), on the caller's thread, for files that are not on a disk
    // (the fuzz targets' in-memory files), where a thread per store costs more than the write.
    enum class Mode { Thread, OnFlush };

    CoalescingFileWriter(std::string path, Snapshot snapshot,
                         std::chrono::milliseconds retryDelay = kDefaultRetryDelay, Mode mode = Mode::Thread);
    // Flushes, then stops the thread (a write still failing then is given up, logged).
    ~CoalescingFileWriter();
    CoalescingFileWriter(const CoalescingFileWriter&) = delete;
    CoalescingFileWriter& operator=(const CoalescingFileWriter&) = delete;

    // Never waits for the disk.
    void markChanged();
    // Writes now unless every change is already on disk, and waits for that write. False when
    // the write failed (it was logged); the changes stay pending and the next write retries.
    bool flush();

  private:
    void run();
    bool writeNow();

    std::string path_;
    Snapshot snapshot_;
    std::chrono::milliseconds retryDelay_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint64_t changes_ = 0;        // markChanged() calls so far
    uint64_t attempted_ = 0;      // changes covered by the last write attempt
    uint64_t durable_ = 0;        // changes covered by the last successful write
    uint64_t attemptsDone_ = 0;   // write attempts finished
    uint64_t attemptsBegun_ = 0;  // write attempts started
    bool failing_ = false;        // the last attempt failed; logged at its start
    bool forced_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: starts after every member it uses exists
};

}  // namespace engine

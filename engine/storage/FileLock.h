#pragma once
// An exclusive lock on a folder, held through flock() on a lock file inside it. The kernel
// drops the lock when the process ends however it ends, so a killed copy never blocks the
// next launch. The lock file itself stays; only the lock on it matters.

#include <memory>
#include <string>

namespace engine {

class FileLock {
  public:
    enum class Result { Acquired, HeldElsewhere, Failed };

    // Tries once, without waiting. `lockFile` is the full path of the file to lock; only a
    // regular file is locked (a folder, a link or a FIFO in its place fails). On Failed, `why`
    // (when given) names the file and the cause.
    static std::unique_ptr<FileLock> tryAcquire(const std::string& lockFile, Result& result,
                                                std::string* why = nullptr);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine

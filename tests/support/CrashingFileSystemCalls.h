#pragma once
// The real file system calls, counted once armed, with a kill -9 of the whole process just
// before step `killAt` (or, for a write, after half its bytes): a crash at that exact point of
// whatever the game is saving. Unarmed, or with no kill set, it only lists the steps.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/storage/FileSystemCalls.h"

namespace testing_support {

class CrashingFileSystemCalls : public engine::FileSystemCalls {
  public:
    // `killAt` < 0: never kill. `halfWrite`: the step is a write, and half of it lands first.
    explicit CrashingFileSystemCalls(long killAt = -1, bool halfWrite = false)
        : killAt_(killAt), halfWrite_(halfWrite) {
        installForTesting(this);
    }
    ~CrashingFileSystemCalls() override { installForTesting(nullptr); }
    CrashingFileSystemCalls(const CrashingFileSystemCalls&) = delete;
    CrashingFileSystemCalls& operator=(const CrashingFileSystemCalls&) = delete;

    void arm() { armed_ = true; }
    // Every step since arm(), such as "write UserDefault.store.tmp" or "rename z63y12x87".
    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }

    int makeTemporary(std::string& pathTemplate) override {
        step("create " + name(pathTemplate), nullptr);
        return FileSystemCalls::makeTemporary(pathTemplate);
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        step("write " + fdName(fd), [&] { FileSystemCalls::write(fd, data, size / 2); });
        return FileSystemCalls::write(fd, data, size);
    }
    ssize_t append(int fd, const void* data, size_t size) override {
        step("append " + fdName(fd), [&] { FileSystemCalls::append(fd, data, size / 2); });
        return FileSystemCalls::append(fd, data, size);
    }
    int fsync(int fd) override {
        step("fsync " + fdName(fd), nullptr);
        return FileSystemCalls::fsync(fd);
    }
    int close(int fd) override {
        step("close " + fdName(fd), nullptr);
        return FileSystemCalls::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        step("rename " + name(to), nullptr);
        return FileSystemCalls::rename(from, to);
    }
    int openFolder(const std::string& path) override {
        step("open folder", nullptr);
        return FileSystemCalls::openFolder(path);
    }

  private:
    static std::string name(const std::string& path) {
        std::string n = path.substr(path.rfind('/') + 1);
        const size_t temp = n.rfind(".tmp-");
        return temp == std::string::npos ? n : n.substr(0, temp + 4);
    }
    static std::string fdName(int fd) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n <= 0) return "?";
        target[n] = '\0';
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return "folder";
        return name(target);
    }
    // Records the step; at the chosen one, dies. `half` does half the step first.
    template <typename Half>
    void step(const std::string& what, Half half) {
        if (!armed_) return;
        std::lock_guard lock(mutex_);
        if (static_cast<long>(steps_.size()) == killAt_) {
            if constexpr (!std::is_same_v<Half, std::nullptr_t>) {
                if (halfWrite_) half();
            }
            ::kill(::getpid(), SIGKILL);
            ::pause();
        }
        steps_.push_back(what);
    }

    const long killAt_;
    const bool halfWrite_;
    std::atomic<bool> armed_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
};

}  // namespace testing_support

#pragma once
// The real file system calls of an atomic write, recorded in order by file name, with the
// option to fail the data writes of one file as a full disk would. Installed while it lives.

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/FileSystemCalls.h"

namespace testing_support {

class RecordingFileSystemCalls : public engine::FileSystemCalls {
  public:
    RecordingFileSystemCalls() { installForTesting(this); }
    ~RecordingFileSystemCalls() override { installForTesting(nullptr); }
    RecordingFileSystemCalls(const RecordingFileSystemCalls&) = delete;
    RecordingFileSystemCalls& operator=(const RecordingFileSystemCalls&) = delete;

    // Steps such as "create f.tmp", "write f.tmp", "fsync f.tmp", "close f.tmp",
    // "rename f.tmp f", "fsync folder", "close folder"; temporary names lose their random tail.
    std::vector<std::string> steps() const {
        std::lock_guard lock(mutex_);
        return steps_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        steps_.clear();
    }
    // How many writes replaced the file named `name` (renames onto it).
    int replacements(const std::string& name) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& s : steps_)
            n += s.size() > name.size() && s.compare(0, 7, "rename ") == 0 &&
                 s.compare(s.size() - name.size() - 1, std::string::npos, " " + name) == 0;
        return n;
    }
    // The next `times` data writes to temporaries of `name` fail with `error`.
    void failWrites(const std::string& name, int times, int error = ENOSPC) {
        std::lock_guard lock(mutex_);
        failName_ = name;
        failsLeft_ = times;
        failError_ = error;
    }
    // Every write to a temporary of `name` first waits `ms` milliseconds, as a slow disk would.
    void delayWrites(const std::string& name, int ms) {
        std::lock_guard lock(mutex_);
        delayName_ = name;
        delayMs_ = ms;
    }
    int failsLeft() const {
        std::lock_guard lock(mutex_);
        return failsLeft_;
    }

    int makeTemporary(std::string& pathTemplate) override {
        const int fd = FileSystemCalls::makeTemporary(pathTemplate);
        std::lock_guard lock(mutex_);
        if (fd >= 0) names_[fd] = shortName(pathTemplate);
        steps_.push_back("create " + shortName(pathTemplate));
        return fd;
    }
    ssize_t write(int fd, const void* data, size_t size) override {
        int delay = 0;
        {
            std::lock_guard lock(mutex_);
            if (names_[fd] == delayName_ + ".tmp") delay = delayMs_;
        }
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        {
            std::lock_guard lock(mutex_);
            const std::string name = names_[fd];
            steps_.push_back("write " + name);
            if (failsLeft_ > 0 && name == failName_ + ".tmp") {
                --failsLeft_;
                errno = failError_;
                return -1;
            }
        }
        return FileSystemCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        record("fsync", fd);
        return FileSystemCalls::fsync(fd);
    }
    int close(int fd) override {
        record("close", fd);
        return FileSystemCalls::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        {
            std::lock_guard lock(mutex_);
            steps_.push_back("rename " + shortName(from) + " " + shortName(to));
        }
        return FileSystemCalls::rename(from, to);
    }
    int openFolder(const std::string& path) override {
        const int fd = FileSystemCalls::openFolder(path);
        std::lock_guard lock(mutex_);
        if (fd >= 0) names_[fd] = "folder";
        steps_.push_back("open folder");
        return fd;
    }

  private:
    static std::string shortName(const std::string& path) {
        std::string name = path.substr(path.rfind('/') + 1);
        const size_t temp = name.rfind(".tmp-");
        return temp == std::string::npos ? name : name.substr(0, temp + 4);
    }
    void record(const char* call, int fd) {
        std::lock_guard lock(mutex_);
        steps_.push_back(std::string(call) + " " + names_[fd]);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> steps_;
    std::map<int, std::string> names_;
    std::string failName_;
    int failsLeft_ = 0;
    int failError_ = 0;
    std::string delayName_;
    int delayMs_ = 0;
};

}  // namespace testing_support

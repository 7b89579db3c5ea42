#pragma once
// The POSIX calls behind the game's own files (the atomic write, the loads of the stores, the
// keeping aside of a damaged file and the clean-up of leftovers), behind one interface so that
// tests can see the order of the steps (write, sync, rename, folder sync), make one fail as a
// full disk would, or keep the files in memory. The game always runs on the real calls.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace engine {

class FileSystemCalls {
  public:
    virtual ~FileSystemCalls() = default;

    // mkostemp with O_CLOEXEC; `pathTemplate` ends in XXXXXX and gets the chosen name.
    virtual int makeTemporary(std::string& pathTemplate);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int openFolder(const std::string& path);
    virtual int unlink(const std::string& path);
    // The one write of an appended line (FileUtils::appendToFile); apart from write() so a test
    // can fill the disk under a log without touching the atomic writes.
    virtual ssize_t append(int fd, const void* data, size_t size);

    // open with O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY: a FIFO never holds it.
    virtual int openForReading(const std::string& path);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual int fstat(int fd, struct stat& status);
    // Follows symbolic links, as stat(2) does.
    virtual int stat(const std::string& path, struct stat& status);
    // Describes a symbolic link itself, as lstat(2) does.
    virtual int lstat(const std::string& path, struct stat& status);
    virtual int link(const std::string& from, const std::string& to);
    // The names in `folder` without "." and ".."; -1 with errno set when it cannot be read.
    virtual int listFolder(const std::string& folder, std::vector<std::string>& names);

    // The calls in use: the real ones unless a test installed others.
    static FileSystemCalls& current();
    // Not owned; nullptr puts the real calls back. The installed object must outlive every
    // write that may use it (writer threads included).
    static void installForTesting(FileSystemCalls* calls);
};

}  // namespace engine

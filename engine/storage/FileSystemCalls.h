#pragma once
// The POSIX calls behind an atomic file write, behind one interface so that tests can see the
// order of the steps (write, sync, rename, folder sync) and make one fail as a full disk would.
// The game always runs on the real calls.

#include <sys/types.h>

#include <string>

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

    // The calls in use: the real ones unless a test installed others.
    static FileSystemCalls& current();
    // Not owned; nullptr puts the real calls back. The installed object must outlive every
    // write that may use it (writer threads included).
    static void installForTesting(FileSystemCalls* calls);
};

}  // namespace engine

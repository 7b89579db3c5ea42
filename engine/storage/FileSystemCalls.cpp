/*
 * Forwards file work to the system and leaves errno as the failing call set it, so callers handle
 * EINTR, short writes and errors themselves. Callers get their object from current(), which picks
 * the installed one or else the shared real one. A caller that keeps the reference runs all its
 * steps on the same object, even if another is installed meanwhile.
 */
#include "engine/storage/FileSystemCalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace engine {
namespace {
FileSystemCalls gRealCalls;
// Atomic because writer threads may look it up while another thread installs or removes an object.
std::atomic<FileSystemCalls*> gInstalled{nullptr};
}  // namespace

// mkostemp overwrites the six X characters in place, so the string needs a writable buffer but
// keeps its length.
int FileSystemCalls::makeTemporary(std::string& pathTemplate) {
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

ssize_t FileSystemCalls::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileSystemCalls::fsync(int fd) {
    return ::fsync(fd);
}

int FileSystemCalls::close(int fd) {
    return ::close(fd);
}

int FileSystemCalls::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str());
}

int FileSystemCalls::openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int FileSystemCalls::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int FileSystemCalls::openForReading(const std::string& path) {
    // O_NONBLOCK: a FIFO without a writer would hold open() forever.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

ssize_t FileSystemCalls::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

int FileSystemCalls::fstat(int fd, struct stat& status) {
    return ::fstat(fd, &status);
}

int FileSystemCalls::stat(const std::string& path, struct stat& status) {
    return ::stat(path.c_str(), &status);
}

int FileSystemCalls::lstat(const std::string& path, struct stat& status) {
    return ::lstat(path.c_str(), &status);
}

int FileSystemCalls::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int FileSystemCalls::listFolder(const std::string& folder, std::vector<std::string>& names) {
    // Cleared before the open, so a failure leaves no old names behind.
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return -1;
    // readdir64: with 32-bit offsets, readdir gives up (EOVERFLOW) on a folder whose entries
    // carry 64-bit positions, as a 64-bit kernel hands a 32-bit program run under an emulator.
    while (const dirent64* entry = ::readdir64(dir)) {
        // Copied at once: the entry belongs to the folder stream and the next readdir64 may
        // overwrite it.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return 0;
}

ssize_t FileSystemCalls::append(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

FileSystemCalls& FileSystemCalls::current() {
    FileSystemCalls* installed = gInstalled.load();
    return installed ? *installed : gRealCalls;
}

void FileSystemCalls::installForTesting(FileSystemCalls* calls) {
    gInstalled.store(calls);
}

}  // namespace engine

#include "engine/storage/FileSystemCalls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace engine {
namespace {
FileSystemCalls gRealCalls;
std::atomic<FileSystemCalls*> gInstalled{nullptr};
}  // namespace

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

#include "fuzz/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fuzz {

MemoryFileSystem::MemoryFileSystem(std::string root) : root_(std::move(root)) {
    installForTesting(this);
}

MemoryFileSystem::~MemoryFileSystem() {
    installForTesting(nullptr);
}

bool MemoryFileSystem::mine(const std::string& path) const {
    return path.compare(0, root_.size(), root_) == 0 ||
           (path.size() + 1 == root_.size() && root_.compare(0, path.size(), path) == 0);
}

bool MemoryFileSystem::isFolder(const std::string& path) const {
    if (path.empty()) return false;
    if (path == root_ || (path.size() + 1 == root_.size() && root_.compare(0, path.size(), path) == 0))
        return true;
    // Some file below it: keys sharing the prefix come in order, the ones below it among them.
    const size_t length = path.back() == '/' ? path.size() - 1 : path.size();
    for (auto it = files_.upper_bound(path); it != files_.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, length, path, 0, length) != 0) break;
        if (key.size() > length && key[length] == '/') return true;
    }
    return false;
}

void MemoryFileSystem::put(const std::string& path, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    files_[path].assign(bytes);
}

std::optional<std::string> MemoryFileSystem::get(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.erase(path);
}

void MemoryFileSystem::clear() {
    std::lock_guard lock(mutex_);
    files_.clear();
    open_.clear();
}

int MemoryFileSystem::makeTemporary(std::string& pathTemplate) {
    if (!mine(pathTemplate)) return FileSystemCalls::makeTemporary(pathTemplate);
    std::lock_guard lock(mutex_);
    if (pathTemplate.size() < 6 || pathTemplate.compare(pathTemplate.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return -1;
    }
    const size_t tail = pathTemplate.size() - 6;
    while (true) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%06lu", nextTemporary_++ % 1000000);
        pathTemplate.replace(tail, 6, suffix);
        if (files_.try_emplace(pathTemplate).second) break;
    }
    const int fd = nextDescriptor_++;
    open_[fd] = Open{pathTemplate, 0, false};
    return fd;
}

ssize_t MemoryFileSystem::write(int fd, const void* data, size_t size) {
    if (!mine(fd)) return FileSystemCalls::write(fd, data, size);
    std::lock_guard lock(mutex_);
    auto it = open_.find(fd);
    if (it == open_.end() || it->second.folder) {
        errno = EBADF;
        return -1;
    }
    // A file removed while open keeps its bytes nowhere, as an unlinked file would.
    files_[it->second.path].append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

int MemoryFileSystem::fsync(int fd) {
    if (!mine(fd)) return FileSystemCalls::fsync(fd);
    std::lock_guard lock(mutex_);
    if (!open_.count(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int MemoryFileSystem::close(int fd) {
    if (!mine(fd)) return FileSystemCalls::close(fd);
    std::lock_guard lock(mutex_);
    if (open_.erase(fd) == 0) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    if (!mine(from) && !mine(to)) return FileSystemCalls::rename(from, to);
    std::lock_guard lock(mutex_);
    if (!mine(from) || !mine(to)) {
        errno = EXDEV;
        return -1;
    }
    auto it = files_.find(from);
    if (it == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    if (from == to) return 0;
    if (isFolder(to)) {
        errno = EISDIR;
        return -1;
    }
    // The file's node moves to its new name: its bytes are not copied.
    auto node = files_.extract(it);
    files_.erase(to);
    node.key() = to;
    files_.insert(std::move(node));
    return 0;
}

int MemoryFileSystem::openFolder(const std::string& path) {
    if (!mine(path)) return FileSystemCalls::openFolder(path);
    std::lock_guard lock(mutex_);
    if (files_.count(path)) {
        errno = ENOTDIR;
        return -1;
    }
    // The root and every folder above a file exist; so does any folder the caller names, as
    // the writable folder does once it was made.
    const int fd = nextDescriptor_++;
    open_[fd] = Open{{}, 0, true};
    return fd;
}

int MemoryFileSystem::unlink(const std::string& path) {
    if (!mine(path)) return FileSystemCalls::unlink(path);
    std::lock_guard lock(mutex_);
    if (files_.erase(path) == 0) {
        errno = isFolder(path) ? EISDIR : ENOENT;
        return -1;
    }
    return 0;
}

int MemoryFileSystem::openForReading(const std::string& path) {
    if (!mine(path)) return FileSystemCalls::openForReading(path);
    std::lock_guard lock(mutex_);
    const bool folder = isFolder(path);
    if (!folder && !files_.count(path)) {
        errno = ENOENT;
        return -1;
    }
    const int fd = nextDescriptor_++;
    open_[fd] = Open{folder ? std::string() : path, 0, folder};
    return fd;
}

ssize_t MemoryFileSystem::read(int fd, void* buffer, size_t size) {
    if (!mine(fd)) return FileSystemCalls::read(fd, buffer, size);
    std::lock_guard lock(mutex_);
    auto it = open_.find(fd);
    if (it == open_.end()) {
        errno = EBADF;
        return -1;
    }
    if (it->second.folder) {
        errno = EISDIR;
        return -1;
    }
    auto file = files_.find(it->second.path);
    if (file == files_.end() || it->second.offset >= file->second.size()) return 0;
    const size_t n = std::min(size, file->second.size() - it->second.offset);
    std::memcpy(buffer, file->second.data() + it->second.offset, n);
    it->second.offset += n;
    return static_cast<ssize_t>(n);
}

namespace {
void describe(struct stat& status, bool folder, size_t size) {
    status = {};
    status.st_mode = folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    status.st_size = static_cast<off_t>(size);
    status.st_nlink = 1;
}
}  // namespace

int MemoryFileSystem::fstat(int fd, struct stat& status) {
    if (!mine(fd)) return FileSystemCalls::fstat(fd, status);
    std::lock_guard lock(mutex_);
    auto it = open_.find(fd);
    if (it == open_.end()) {
        errno = EBADF;
        return -1;
    }
    auto file = files_.find(it->second.path);
    describe(status, it->second.folder, file == files_.end() ? 0 : file->second.size());
    return 0;
}

int MemoryFileSystem::lstat(const std::string& path, struct stat& status) {
    if (!mine(path)) return FileSystemCalls::lstat(path, status);
    return stat(path, status);
}

int MemoryFileSystem::stat(const std::string& path, struct stat& status) {
    if (!mine(path)) return FileSystemCalls::stat(path, status);
    std::lock_guard lock(mutex_);
    if (auto file = files_.find(path); file != files_.end()) {
        describe(status, false, file->second.size());
        return 0;
    }
    if (isFolder(path)) {
        describe(status, true, 0);
        return 0;
    }
    errno = ENOENT;
    return -1;
}

int MemoryFileSystem::link(const std::string& from, const std::string& to) {
    if (!mine(from) && !mine(to)) return FileSystemCalls::link(from, to);
    std::lock_guard lock(mutex_);
    if (!mine(from) || !mine(to)) {
        errno = EXDEV;
        return -1;
    }
    auto it = files_.find(from);
    if (it == files_.end()) {
        errno = isFolder(from) ? EPERM : ENOENT;
        return -1;
    }
    if (files_.count(to) || isFolder(to)) {
        errno = EEXIST;
        return -1;
    }
    // A copy, not a shared file: the only link the game makes is followed by the unlink of
    // the old name.
    files_[to] = it->second;
    return 0;
}

int MemoryFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
    if (!mine(folder)) return FileSystemCalls::listFolder(folder, names);
    std::lock_guard lock(mutex_);
    names.clear();
    // Views, not copies: every store's load and save lists its folder.
    const std::string_view named(folder);
    const size_t length = named.back() == '/' ? named.size() - 1 : named.size();
    for (auto it = files_.upper_bound(folder.substr(0, length)); it != files_.end(); ++it) {
        const std::string_view key(it->first);
        if (key.substr(0, length) != named.substr(0, length)) break;
        if (key.size() <= length + 1 || key[length] != '/') continue;
        const std::string_view rest = key.substr(length + 1);
        const std::string_view name = rest.substr(0, rest.find('/'));
        if (names.empty() || names.back() != name) names.emplace_back(name);
    }
    return 0;
}

}  // namespace fuzz

/*
 * Answers file calls from a map of path to bytes, guarded by one mutex. Calls that concern no path
 * under the root and no descriptor of its own go to the base class before the lock is taken; the
 * others are served from files_ and open_, with errno set and -1 returned on failure. An open
 * descriptor stores a path, not a map node, so read, write and fstat look the file up again on
 * each call. The private helpers take no lock, because their callers already hold it and the mutex
 * is not recursive.
 */
#include "fuzz/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fuzz {

// root_ is set before the object installs itself, so the first call to arrive already has a root
// to compare with.
MemoryFileSystem::MemoryFileSystem(std::string root) : root_(std::move(root)) {
    installForTesting(this);
}

MemoryFileSystem::~MemoryFileSystem() {
    installForTesting(nullptr);
}

// With root "/t/f/", both "/t/f/a" and the bare "/t/f" match, while "/t/fa" does not, because the
// compared prefix includes the separator.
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
    // For "/t/f/a", the key "/t/f/a-b" shares the prefix but has '-' where the separator must be,
    // so the walk goes on and finds "/t/f/a/c". The first key without the prefix ends it.
    for (auto it = files_.upper_bound(path); it != files_.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, length, path, 0, length) != 0) break;
        if (key.size() > length && key[length] == '/') return true;
    }
    return false;
}

MemoryFileSystem::Open* MemoryFileSystem::find(int fd) {
    const auto slot = static_cast<size_t>(fd - kFirstDescriptor);
    // The subtraction wraps to a huge slot for a descriptor below the range, so that case is
    // tested first. The pointer returned holds only under the lock, since open may grow the
    // vector.
    if (fd < kFirstDescriptor || slot >= open_.size() || !open_[slot].used) return nullptr;
    return &open_[slot];
}

// Takes the first closed slot, or appends one, so slot 2 becomes kFirstDescriptor + 2. Every field
// is set again, or a reused slot would start reading where its last user stopped.
int MemoryFileSystem::open(std::string_view path, bool folder) {
    auto slot = std::find_if(open_.begin(), open_.end(), [](const Open& o) { return !o.used; });
    if (slot == open_.end()) slot = open_.insert(open_.end(), Open{});
    slot->path.assign(path);
    slot->offset = 0;
    slot->folder = folder;
    slot->used = true;
    return kFirstDescriptor + static_cast<int>(slot - open_.begin());
}

// An existing file comes back with its bytes untouched, a new one empty. A spare node still
// carries its old name and bytes, so both are replaced first; a key may change only while its node
// is outside the map.
MemoryFileSystem::Files::iterator MemoryFileSystem::make(const std::string& path) {
    if (auto it = files_.find(path); it != files_.end()) return it;
    if (spareFiles_.empty()) return files_.try_emplace(path).first;
    Files::node_type node = std::move(spareFiles_.back());
    spareFiles_.pop_back();
    node.key().assign(path);
    node.mapped().clear();
    return files_.insert(std::move(node)).position;
}

// Extracting the node keeps its string buffers for make to refill. Once 16 spares are held,
// further nodes are freed on return, which bounds the memory kept.
void MemoryFileSystem::drop(Files::iterator file) {
    constexpr size_t kSpares = 16;
    Files::node_type node = files_.extract(file);
    if (spareFiles_.size() < kSpares) spareFiles_.push_back(std::move(node));
}

void MemoryFileSystem::put(const std::string& path, std::string_view bytes) {
    std::lock_guard lock(mutex_);
    make(path)->second.assign(bytes);
}

std::optional<std::string> MemoryFileSystem::get(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

void MemoryFileSystem::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(path); it != files_.end()) drop(it);
}

void MemoryFileSystem::clear() {
    std::lock_guard lock(mutex_);
    while (!files_.empty()) drop(files_.begin());
    // The slots stay in the vector but count as closed, so an old descriptor gives EBADF until its
    // slot is handed out again.
    for (Open& o : open_) o.used = false;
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
        // A counter of 7 gives "000007"; the modulo holds the suffix to six digits, exactly the
        // letters it replaces. The name goes into the caller's string, and a taken one moves on to
        // the next number.
        std::snprintf(suffix, sizeof suffix, "%06lu", nextTemporary_++ % 1000000);
        pathTemplate.replace(tail, 6, suffix);
        if (!files_.count(pathTemplate)) break;
    }
    make(pathTemplate);
    return open(pathTemplate, false);
}

// Bytes are appended at the end of the file; the offset in the handle belongs to read alone.
ssize_t MemoryFileSystem::write(int fd, const void* data, size_t size) {
    if (!mine(fd)) return FileSystemCalls::write(fd, data, size);
    std::lock_guard lock(mutex_);
    Open* handle = find(fd);
    if (!handle || handle->folder) {
        errno = EBADF;
        return -1;
    }
    // A file removed while open keeps its bytes nowhere, as an unlinked file would.
    if (auto file = files_.find(handle->path); file != files_.end())
        file->second.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

int MemoryFileSystem::fsync(int fd) {
    if (!mine(fd)) return FileSystemCalls::fsync(fd);
    std::lock_guard lock(mutex_);
    if (!find(fd)) {
        errno = EBADF;
        return -1;
    }
    return 0;
}

int MemoryFileSystem::close(int fd) {
    if (!mine(fd)) return FileSystemCalls::close(fd);
    std::lock_guard lock(mutex_);
    Open* handle = find(fd);
    if (!handle) {
        errno = EBADF;
        return -1;
    }
    handle->used = false;
    return 0;
}

int MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    if (!mine(from) && !mine(to)) return FileSystemCalls::rename(from, to);
    std::lock_guard lock(mutex_);
    // Here exactly one path may lie outside the root. That is refused like a move between devices,
    // since the bytes would have to pass between memory and disk.
    if (!mine(from) || !mine(to)) {
        errno = EXDEV;
        return -1;
    }
    auto it = files_.find(from);
    if (it == files_.end()) {
        errno = ENOENT;
        return -1;
    }
    // Tested after the lookup, so renaming a missing file to itself still gives ENOENT.
    if (from == to) return 0;
    if (isFolder(to)) {
        errno = EISDIR;
        return -1;
    }
    // The file's node moves to its new name: its bytes are not copied.
    auto node = files_.extract(it);
    // An existing target is replaced. It has to leave the map first, because inserting a node
    // whose key is already present does nothing.
    if (auto old = files_.find(to); old != files_.end()) drop(old);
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
    return open({}, true);
}

int MemoryFileSystem::unlink(const std::string& path) {
    if (!mine(path)) return FileSystemCalls::unlink(path);
    std::lock_guard lock(mutex_);
    auto file = files_.find(path);
    if (file == files_.end()) {
        errno = isFolder(path) ? EISDIR : ENOENT;
        return -1;
    }
    drop(file);
    return 0;
}

int MemoryFileSystem::openForReading(const std::string& path) {
    if (!mine(path)) return FileSystemCalls::openForReading(path);
    std::lock_guard lock(mutex_);
    // Folders open here too; it is read that turns them away with EISDIR, while fstat can still
    // describe them.
    const bool folder = isFolder(path);
    if (!folder && !files_.count(path)) {
        errno = ENOENT;
        return -1;
    }
    return open(folder ? std::string_view() : std::string_view(path), folder);
}

ssize_t MemoryFileSystem::read(int fd, void* buffer, size_t size) {
    if (!mine(fd)) return FileSystemCalls::read(fd, buffer, size);
    std::lock_guard lock(mutex_);
    Open* handle = find(fd);
    if (!handle) {
        errno = EBADF;
        return -1;
    }
    if (handle->folder) {
        errno = EISDIR;
        return -1;
    }
    auto file = files_.find(handle->path);
    // A file that is gone or has shrunk since opening reads as ended, and this test also keeps the
    // subtraction below from wrapping. Ten bytes read through a four-byte buffer come as 4, 4, 2
    // and then 0.
    if (file == files_.end() || handle->offset >= file->second.size()) return 0;
    const size_t n = std::min(size, file->second.size() - handle->offset);
    std::memcpy(buffer, file->second.data() + handle->offset, n);
    handle->offset += n;
    return static_cast<ssize_t>(n);
}

namespace {
void describe(struct stat& status, bool folder, size_t size) {
    // Zeroing first leaves times, owner and inode at 0, so those fields do not tell two files
    // apart.
    status = {};
    status.st_mode = folder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    status.st_size = static_cast<off_t>(size);
    status.st_nlink = 1;
}
}  // namespace

int MemoryFileSystem::fstat(int fd, struct stat& status) {
    if (!mine(fd)) return FileSystemCalls::fstat(fd, status);
    std::lock_guard lock(mutex_);
    Open* handle = find(fd);
    if (!handle) {
        errno = EBADF;
        return -1;
    }
    auto file = files_.find(handle->path);
    describe(status, handle->folder, file == files_.end() ? 0 : file->second.size());
    return 0;
}

int MemoryFileSystem::lstat(const std::string& path, struct stat& status) {
    if (!mine(path)) return FileSystemCalls::lstat(path, status);
    // Called without the lock, because stat takes the same mutex itself.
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
    const std::string& bytes = it->second;
    // make may insert into the map while bytes refers into it; map nodes do not move, so the
    // reference stays valid.
    make(to)->second = bytes;
    return 0;
}

int MemoryFileSystem::listFolder(const std::string& folder, std::vector<std::string>& names) {
    if (!mine(folder)) return FileSystemCalls::listFolder(folder, names);
    std::lock_guard lock(mutex_);
    names.clear();
    // Views, not copies: every store's load and save lists its folder.
    const std::string_view named(folder);
    const size_t length = named.back() == '/' ? named.size() - 1 : named.size();
    // For "/t/f/", the keys "/t/f/a", "/t/f/b/c" and "/t/f/b/d" give the names "a" and "b". The
    // search starts from the name without its slash, so both spellings of a folder list alike.
    for (auto it = files_.upper_bound(named.substr(0, length)); it != files_.end(); ++it) {
        const std::string_view key(it->first);
        if (key.substr(0, length) != named.substr(0, length)) break;
        if (key.size() <= length + 1 || key[length] != '/') continue;
        const std::string_view rest = key.substr(length + 1);
        const std::string_view name = rest.substr(0, rest.find('/'));
        // Keys below one subfolder are neighbours in the sorted map, so comparing with the last
        // name is enough to list it once.
        if (names.empty() || names.back() != name) names.emplace_back(name);
    }
    return 0;
}

}  // namespace fuzz

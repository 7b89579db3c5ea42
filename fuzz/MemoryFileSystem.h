#pragma once
// The game's file calls (engine::FileSystemCalls) on files held in memory, for the fuzz targets:
// every path under `root` is a file in a map (folders are implied by the files in them), every
// other path goes to the real calls, so the content pack still reads from disk. The stores go
// through their real code: the atomic write, the load, the keeping aside of a damaged file;
// only the disk is gone. Installed while it lives. Safe to call from the stores' writer threads.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/FileSystemCalls.h"

namespace fuzz {

class MemoryFileSystem : public engine::FileSystemCalls {
  public:
    // `root` names a folder and ends with a separator.
    explicit MemoryFileSystem(std::string root);
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    // Direct access for the targets: put a file as a user would find it, read what was written.
    void put(const std::string& path, std::string_view bytes);
    std::optional<std::string> get(const std::string& path) const;
    void remove(const std::string& path);
    // Forgets every file (open descriptors included).
    void clear();

    int makeTemporary(std::string& pathTemplate) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int openFolder(const std::string& path) override;
    int unlink(const std::string& path) override;
    int openForReading(const std::string& path) override;
    ssize_t read(int fd, void* buffer, size_t size) override;
    int fstat(int fd, struct stat& status) override;
    int stat(const std::string& path, struct stat& status) override;
    // Memory holds no links: the same as stat.
    int lstat(const std::string& path, struct stat& status) override;
    int link(const std::string& from, const std::string& to) override;
    int listFolder(const std::string& folder, std::vector<std::string>& names) override;

  private:
    // Descriptors from here up are ours; the real ones stay far below.
    static constexpr int kFirstDescriptor = 1 << 24;

    struct Open {
        std::string path;  // empty for a folder
        size_t offset = 0;
        bool folder = false;
        bool used = false;
    };
    using Files = std::map<std::string, std::string, std::less<>>;

    bool mine(const std::string& path) const;
    static bool mine(int fd) { return fd >= kFirstDescriptor; }
    // The rest hold the lock.
    bool isFolder(const std::string& path) const;
    Open* find(int fd);
    int open(std::string_view path, bool folder);
    // A file's node, from the spares when there are any: the targets make and drop the same few
    // files on every input, and under the sanitizers each allocation is dear.
    Files::iterator make(const std::string& path);
    void drop(Files::iterator file);

    const std::string root_;
    mutable std::mutex mutex_;
    Files files_;
    std::vector<Files::node_type> spareFiles_;
    std::vector<Open> open_;  // descriptor kFirstDescriptor + i is open_[i]; slots are reused
    unsigned long nextTemporary_ = 0;
};

}  // namespace fuzz

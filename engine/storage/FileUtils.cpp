/*
 * Finds, reads and writes files. Names are resolved through a list of absolute folders ending in a
 * slash, with the content root last, and hits are remembered until the list is rebuilt. Loads
 * share one size-limited read that yields the whole file or leaves the output empty. Atomic saves
 * fill a temporary beside the target, sync it and rename it over the target; other functions clear
 * left-over temporaries and move damaged files aside under numbered names. These steps go through
 * FileSystemCalls::current(), while appending uses it for the write alone.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/storage/FileSystemCalls.h"
#include "engine/storage/PlistReader.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// -1: off. Only tests set it, to stop writes part way as a crash would.
std::atomic<long long> gAtomicWriteInterrupt{-1};

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

// An empty path means the working directory. Normalising makes equal folders compare equal as
// strings, which the search list relies on: "/game/a/../b" becomes "/game/b/".
std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::current_path(ec) : fs::path(path);
    if (p.is_relative()) {
        fs::path abs = fs::absolute(p, ec);
        if (!ec) p = abs;
    }
    return withSlash(p.lexically_normal().string());
}

// stat follows links, so a link to a regular file passes while a folder or FIFO does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return FileSystemCalls::current().stat(path, st) == 0 && S_ISREG(st.st_mode);
}

bool createFolder(const std::string& path) {
    // The error code decides, not the return value: create_directories also returns false when the
    // folder already exists.
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        log("FileUtils: cannot create folder %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened as
// a folder.
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The last part of `path`, after its last separator. A plain string cut: every store's load
// and save asks, and a path object costs several allocations.
std::string_view nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// Goes on after short writes: if 4 of 10 bytes are taken, the next call starts at byte 4 with 6
// left. On failure errno is still that of the write, for the caller to report.
bool writeAll(FileSystemCalls& sys, int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = sys.write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::string FileUtils::defaultWritablePath() {
    // A relative value is passed over and the home folder is used instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withSlash(xdg) + "poseling-dash/";
    }
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        // Without HOME the user database is asked. The string it returns is in storage that a
        // later getpwuid may reuse, so it is copied into the result below before anything else
        // asks.
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (!home || !home[0]) return absoluteFolder("poseling-dash-data");
    return withSlash(home) + ".local/share/poseling-dash/";
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// Only works out the writable path; its folder is created when first asked for. The content root
// must be set before the search paths, which are built from it.
FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {
    const char* content = std::getenv("POSELING_CONTENT_DIR");
    contentRoot_ = absoluteFolder(content ? content : "");
    resolveSearchPaths();
}

// The entries are kept as given, so relative ones move along with the new root.
void FileUtils::setContentRoot(const std::string& path) {
    contentRoot_ = absoluteFolder(path);
    resolveSearchPaths();
}

const std::string& FileUtils::getContentRoot() const {
    return contentRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPathEntries_ = paths;
    resolveSearchPaths();
}

const std::vector<std::string>& FileUtils::getSearchPaths() const {
    return searchPaths_;
}

void FileUtils::resolveSearchPaths() {
    {
        // Remembered paths came from the old list and could name a file that another folder now
        // comes before.
        std::lock_guard lock(foundPathsMutex_);
        foundPaths_.clear();
    }
    searchPaths_.clear();
    // With the root "/game/", the entry "images" becomes "/game/images/" and "/mods" becomes
    // "/mods/".
    for (const auto& entry : searchPathEntries_) {
        std::string resolved =
            absoluteFolder(!entry.empty() && entry.front() == '/' ? entry : contentRoot_ + entry);
        // The root is searched last whatever the list says; a folder listed twice once.
        if (resolved == contentRoot_) continue;
        if (std::find(searchPaths_.begin(), searchPaths_.end(), resolved) != searchPaths_.end()) continue;
        searchPaths_.push_back(std::move(resolved));
    }
    searchPaths_.push_back(contentRoot_);
}

// Returns the first match in search order, or an empty string. Only hits are remembered: a file
// that appears after a miss is still found, while a remembered path is returned without another
// look at the disk. Absolute names bypass both the folders and the memory.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    {
        // Held for the lookup only, so the disk checks below do not block other threads. Two
        // threads may then find the same name; emplace keeps the first entry.
        std::lock_guard lock(foundPathsMutex_);
        if (auto it = foundPaths_.find(name); it != foundPaths_.end()) return it->second;
    }
    for (const auto& folder : searchPaths_) {
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) {
            std::lock_guard lock(foundPathsMutex_);
            foundPaths_.emplace(name, candidate);
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// A missing, an unreadable and an empty file all give an empty string; only the log tells them
// apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: file not found: %s", name.c_str());
        return {};
    }
    std::string data;
    if (!readFileContents(path, data)) {
        log("FileUtils: cannot read %s", path.c_str());
        return {};
    }
    return data;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string data = getStringFromFile(name);
    return std::vector<uint8_t>(data.begin(), data.end());
}

// POSIX calls rather than streams: a stream's read of a folder or a failing disk throws.
bool FileUtils::readFileContents(const std::string& path, std::string& out, size_t maxBytes,
                                 std::string* problem) {
    out.clear();
    if (problem) problem->clear();
    FileSystemCalls& sys = FileSystemCalls::current();
    // The reason is passed by value, so its text is built from errno before close can change it.
    // Clearing the output keeps a partial read from reaching the caller.
    auto fail = [&](int fd, std::string why) {
        if (fd >= 0) sys.close(fd);
        out.clear();
        if (problem) *problem = std::move(why);
        return false;
    };
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    const int fd = sys.openForReading(path);
    // EOVERFLOW: a 32-bit file offset cannot hold the size, so it is far beyond any limit.
    if (fd < 0 && errno == EOVERFLOW) return fail(-1, tooLarge);
    // A missing file returns false with no problem text, which lets a caller tell "not there yet"
    // from "there but unreadable".
    if (fd < 0) return errno == ENOENT ? false : fail(-1, std::strerror(errno));
    struct stat st {};
    if (sys.fstat(fd, st) != 0) return fail(fd, errno == EOVERFLOW ? tooLarge : std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(fd, "not a regular file");
    // Checked before the reserve, so a huge file costs no memory. A size equal to the limit
    // passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(fd, tooLarge);
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = sys.read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(fd, std::strerror(errno));
        }
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return fail(fd, tooLarge);
        out.append(buffer, static_cast<size_t>(n));
    }
    sys.close(fd);
    return true;
}

// If creation fails the path is still kept, and getWritablePath tries again on its next call.
void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = absoluteFolder(path);
    writablePathCreated_ = createFolder(writablePath_);
}

std::string FileUtils::getWritablePath() const {
    if (!writablePathCreated_) writablePathCreated_ = createFolder(writablePath_);
    return writablePath_;
}

// Adds data at the end, first closing off a torn last line: a file holding "a\nb" that gets "c\n"
// ends as "a\nb\nc\n". The error text is set only on failure.
bool FileUtils::appendToFile(const std::string& path, const std::string& data, std::string* error) {
    auto fail = [&](int fd, const char* why) {
        if (fd >= 0) ::close(fd);
        if (error) *error = why;
        return false;
    };
    // Read and write: the last byte tells whether an earlier line was left torn. O_NONBLOCK: a
    // FIFO in the log's place must not hold the game up.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return fail(-1, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(fd, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(fd, "not a regular file");
    std::string text;
    // Starts as a newline so that an empty file gets no blank first line.
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) return fail(fd, std::strerror(errno));
    if (last != '\n') text.push_back('\n');
    text += data;

    FileSystemCalls& sys = FileSystemCalls::current();
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = sys.append(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk. The code is
            // saved because ftruncate may change errno.
            const int code = n < 0 ? errno : ENOSPC;
            // Half a line would have the next one joined onto it.
            if (left != text.size() && ::ftruncate(fd, st.st_size) != 0) {
                // The torn tail stays; the next append starts a new line after it.
            }
            return fail(fd, std::strerror(code));
        }
        at += n;
        left -= static_cast<size_t>(n);
    }
    // Some file systems report a failed write only at close, so success is not claimed before it.
    if (::close(fd) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

// Logs the failure for callers that take no text. An empty text marks a simulated crash and stays
// silent.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    std::string error;
    if (writeFileAtomically(path, data, error)) return true;
    if (!error.empty()) log("FileUtils: %s", error.c_str());
    return false;
}

// Until the rename, a failure leaves the old file as it was and removes the temporary. After the
// rename, false means that the new content is in place but may not survive a crash.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data, std::string& error) {
    WorkMeter meter(Work::FileWritten);
    if (path.empty() || path.back() == '/') {
        error = "cannot write to \"" + path + "\": not a file name";
        return false;
    }
    FileSystemCalls& sys = FileSystemCalls::current();
    // In the same folder as the target, because rename cannot cross file systems.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = sys.makeTemporary(temp);
    if (fd < 0) {
        error = "cannot write " + path + ": temporary file: " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* step) {
        // Saved first, since close and unlink may overwrite errno.
        const int code = errno;
        if (fd >= 0) sys.close(fd);
        sys.unlink(temp);
        error = "cannot write " + path + ": " + step + ": " + std::strerror(code);
        return false;
    };

    const long long interrupt = gAtomicWriteInterrupt.load();
    size_t length = data.size();
    // With 20 bytes of data, an interrupt of 5 writes 5 bytes and one of 100 writes all 20; either
    // way the rename is never reached.
    if (interrupt >= 0) length = std::min(length, static_cast<size_t>(interrupt));
    if (!writeAll(sys, fd, data.data(), length)) return fail("write");
    if (interrupt >= 0) {
        sys.close(fd);  // the "crash": the temporary stays, the target is untouched
        error.clear();  // a dead process says nothing
        return false;
    }
    // Synced before the rename: otherwise a crash just after it can leave an empty file
    // under the real name.
    if (sys.fsync(fd) != 0) return fail("fsync");
    const int closed = sys.close(fd);
    // The descriptor is given up even if close failed, and its number may already be reused, so
    // fail must not close it again.
    fd = -1;
    if (closed != 0) return fail("close");
    if (sys.rename(temp, path) != 0) return fail("rename");

    // The rename itself is durable only once the folder's entry is on disk.
    const std::string folder = folderOf(path);
    int dir = sys.openFolder(folder);
    if (dir < 0) {
        error = "wrote " + path + " but cannot open its folder to sync: " + std::strerror(errno);
        return false;
    }
    const bool synced = sys.fsync(dir) == 0 || errno == EINVAL;  // EINVAL: the file system has no such sync
    // Taken before close, which may change errno.
    const int code = errno;
    sys.close(dir);
    if (!synced) {
        error = "wrote " + path + " but cannot sync its folder: " + std::strerror(code);
        return false;
    }
    return true;
}

namespace {
// mkostemp's suffix is six characters.
bool isTemporaryOf(const std::string& name, const std::string& prefix) {
    // For the prefix "a.dat.tmp-", "a.dat.tmp-Ab12Cd" matches and "a.dat.tmp-old" does not. Only
    // the length of the suffix is checked.
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

// Must not run during a write to the same path: it would remove that write's temporary and make
// its rename fail. A folder that cannot be listed is left as it is.
void FileUtils::removeAtomicWriteLeftovers(const std::string& path) {
    const std::string prefix = std::string(nameOf(path)) + ".tmp-";
    const std::string folder = folderOf(path);
    FileSystemCalls& sys = FileSystemCalls::current();
    std::vector<std::string> names;
    if (sys.listFolder(folder, names) != 0) return;
    for (const std::string& name : names) {
        if (isTemporaryOf(name, prefix)) sys.unlink(withSlash(folder) + name);
    }
}

// Does the same for every target in the folder, so no write into it may be under way.
void FileUtils::removeAtomicWriteLeftoversIn(const std::string& folder) {
    FileSystemCalls& sys = FileSystemCalls::current();
    std::vector<std::string> names;
    if (sys.listFolder(folder, names) != 0) return;
    const std::string inside = withSlash(folder);
    for (const std::string& name : names) {
        // The last mark counts, as a target's own name may contain ".tmp-". A mark at 0 has no
        // target name before it.
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0) continue;
        if (!isTemporaryOf(name, name.substr(0, mark + 5))) continue;
        if (!isRegularFile(inside + name)) continue;
        sys.unlink(inside + name);
    }
}

// Returns the new path, or an empty string with the errno value in error, which is otherwise left
// alone.
std::string FileUtils::setAsideDamaged(const std::string& path, int& error) {
    FileSystemCalls& sys = FileSystemCalls::current();
    const std::string prefix = std::string(nameOf(path)) + ".damaged-";
    const std::string folder = folderOf(path);
    // One look at the folder gives the next number and the copies past keeping, however many
    // there are.
    std::vector<unsigned long long> copies;
    std::vector<std::string> names;
    // Without a listing the numbering starts at 1, and the loop below steps past names already
    // taken.
    if (sys.listFolder(folder, names) != 0) names.clear();
    for (const std::string& name : names) {
        // At least one digit, and at most 18, which stoull can hold without overflow.
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 18) continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        copies.push_back(std::stoull(digits));
    }
    std::sort(copies.begin(), copies.end());
    // Follows the highest number and fills no gaps, so numbers keep the order of age: after 1, 2
    // and 5 comes 6.
    unsigned long long n = copies.empty() ? 1 : copies.back() + 1;
    std::string aside;
    for (int tries = 0; aside.empty(); ++tries, ++n) {
        // Ends the search after 100 taken names instead of going on without limit.
        if (tries == 100) {
            error = EEXIST;
            return {};
        }
        const std::string candidate = path + ".damaged-" + std::to_string(n);
        // link() never replaces a copy that appeared meanwhile; it refuses folders, which rename.
        if (sys.link(path, candidate) == 0) {
            // The copy already has its own name, so the content stays reachable if the process
            // ends between the two calls.
            sys.unlink(path);
            aside = candidate;
            break;
        }
        if (errno == EEXIST) continue;
        struct stat st {};
        // The link failed for another reason, such as a file system without hard links. rename
        // would replace an existing file, so the name must be free first; lstat also sees a
        // dangling link.
        if (sys.lstat(candidate, st) == 0) continue;
        if (sys.rename(path, candidate) != 0) {
            error = errno;
            return {};
        }
        aside = candidate;
        break;
    }
    // The loop was left by break, which skips ++n, so n is the number just used. It has to count
    // towards the copies kept.
    copies.push_back(n);
    std::sort(copies.begin(), copies.end());
    // Oldest first; a copy that cannot go (a folder with things in it) is left alone.
    for (size_t i = 0; i + kDamagedCopiesKept < copies.size(); ++i)
        sys.unlink(path + ".damaged-" + std::to_string(copies[i]));
    return aside;
}

// No value stores -1 and turns the interrupt off; 0 stops a write before its first byte.
void FileUtils::setAtomicWriteInterruptForTesting(std::optional<size_t> bytes) {
    gAtomicWriteInterrupt.store(bytes ? static_cast<long long>(*bytes) : -1);
}

// A file that is missing or cannot be read leaves root untouched, while a malformed one resets it,
// so nothing from a failed parse is left in it.
bool FileUtils::readPropertyList(const std::string& name, Value& root) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        log("FileUtils: property list not found: %s", name.c_str());
        return false;
    }
    std::string xml;
    if (!readFileContents(path, xml)) {
        log("FileUtils: cannot read property list %s", path.c_str());
        return false;
    }
    std::string error;
    if (!PlistReader::parse(xml, root, error)) {
        log("FileUtils: malformed property list %s: %s", path.c_str(), error.c_str());
        root = Value();
        return false;
    }
    return true;
}

// The result can be ignored because root starts as a default Value and is one again after any
// failure.
Value FileUtils::getValueFromFile(const std::string& name) const {
    Value root;
    readPropertyList(name, root);
    return root;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root;
    if (!readPropertyList(name, root)) return {};
    // A list or plain value at the root parses well but is no map, so it is logged and gives an
    // empty map.
    if (root.getType() != Value::Type::Map) {
        log("FileUtils: property list %s has no dictionary at its root", name.c_str());
        return {};
    }
    return root.asValueMap();
}

}  // namespace engine

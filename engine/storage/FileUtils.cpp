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

std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path p = path.empty() ? fs::current_path(ec) : fs::path(path);
    if (p.is_relative()) {
        fs::path abs = fs::absolute(p, ec);
        if (!ec) p = abs;
    }
    return withSlash(p.lexically_normal().string());
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool createFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        log("FileUtils: cannot create folder %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withSlash(xdg) + "poseling-dash/";
    }
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (!home || !home[0]) return absoluteFolder("poseling-dash-data");
    return withSlash(home) + ".local/share/poseling-dash/";
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {
    const char* content = std::getenv("POSELING_CONTENT_DIR");
    contentRoot_ = absoluteFolder(content ? content : "");
    resolveSearchPaths();
}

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
        std::lock_guard lock(foundPathsMutex_);
        foundPaths_.clear();
    }
    searchPaths_.clear();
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

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    {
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
bool FileUtils::readFileContents(const std::string& path, std::string& out) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) out.clear();
    return ok;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = absoluteFolder(path);
    writablePathCreated_ = createFolder(writablePath_);
}

std::string FileUtils::getWritablePath() const {
    if (!writablePathCreated_) writablePathCreated_ = createFolder(writablePath_);
    return writablePath_;
}

bool FileUtils::appendToFile(const std::string& path, const std::string& data) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    return std::fclose(file) == 0 && written;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    std::string error;
    if (writeFileAtomically(path, data, error)) return true;
    if (!error.empty()) log("FileUtils: %s", error.c_str());
    return false;
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data, std::string& error) {
    WorkMeter meter(Work::FileWritten);
    if (path.empty() || path.back() == '/') {
        error = "cannot write to \"" + path + "\": not a file name";
        return false;
    }
    FileSystemCalls& sys = FileSystemCalls::current();
    std::string temp = path + ".tmp-XXXXXX";
    int fd = sys.makeTemporary(temp);
    if (fd < 0) {
        error = "cannot write " + path + ": temporary file: " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* step) {
        const int code = errno;
        if (fd >= 0) sys.close(fd);
        sys.unlink(temp);
        error = "cannot write " + path + ": " + step + ": " + std::strerror(code);
        return false;
    };

    const long long interrupt = gAtomicWriteInterrupt.load();
    size_t length = data.size();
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
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

void FileUtils::removeAtomicWriteLeftovers(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporaryOf(it->path().filename().string(), prefix)) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

void FileUtils::removeAtomicWriteLeftoversIn(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0) continue;
        if (!isTemporaryOf(name, name.substr(0, mark + 5))) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

std::string FileUtils::setAsideDamaged(const std::string& path, int& error) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (fs::exists(aside, ec)) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        error = errno;
        return {};
    }
    error = EEXIST;
    return {};
}

void FileUtils::setAtomicWriteInterruptForTesting(std::optional<size_t> bytes) {
    gAtomicWriteInterrupt.store(bytes ? static_cast<long long>(*bytes) : -1);
}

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

Value FileUtils::getValueFromFile(const std::string& name) const {
    Value root;
    readPropertyList(name, root);
    return root;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root;
    if (!readPropertyList(name, root)) return {};
    if (root.getType() != Value::Type::Map) {
        log("FileUtils: property list %s has no dictionary at its root", name.c_str());
        return {};
    }
    return root.asValueMap();
}

}  // namespace engine

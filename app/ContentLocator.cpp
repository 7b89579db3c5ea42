/*
 * Keeps an ordered list of candidate folders as normalised text and gives back the first one that
 * holds the pack marker. The list is fixed at construction, but find() looks at the disk at each
 * call, so a pack that appears later is still found. With an empty list, as when the program's own
 * path cannot be read, find() returns an empty string and notFoundMessage() uses a separate text.
 */
#include "app/ContentLocator.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The closing slash lets find() append the marker name directly. "/opt/x/bin/../share" becomes
// "/opt/x/share/"; the ".." is resolved in the text alone, without following links on the disk.
std::string asFolder(const fs::path& path) {
    std::error_code ec;
    fs::path p = path.is_relative() ? fs::absolute(path, ec) : path;
    if (ec) p = path;
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

}  // namespace

ContentLocator::ContentLocator(std::vector<std::string> folders) {
    for (const auto& folder : folders) candidates_.push_back(asFolder(folder));
}

ContentLocator ContentLocator::nextTo(const std::string& executable,
                                      const std::vector<std::string>& relativeFolders) {
    std::vector<std::string> folders;
    if (!executable.empty()) {
        const fs::path home = fs::path(executable).parent_path();
        for (const auto& relative : relativeFolders) folders.push_back((home / relative).string());
    }
    return ContentLocator(std::move(folders));
}

ContentLocator ContentLocator::forThisProgram() {
    return nextTo(executablePath(), {POSELING_INSTALLED_CONTENT_FROM_EXE, POSELING_BUILD_CONTENT_FROM_EXE});
}

std::string ContentLocator::executablePath() {
    // The kernel's link names the file itself, with symbolic links resolved: a link to the
    // executable from a folder on the PATH still finds the tree the file sits in.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ContentLocator::find() const {
    for (const auto& folder : candidates_) {
        struct stat st {};
        const std::string marker = folder + kPackMarker;
        // stat follows links, so a link to a regular marker file counts, while a folder of that
        // name does not.
        if (::stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return folder;
    }
    return {};
}

std::string ContentLocator::notFoundMessage() const {
    if (candidates_.empty())
        return "no content pack: this program's own path (/proc/self/exe) cannot be read; pass --content-dir "
               "DIR";
    std::string folders;
    for (size_t i = 0; i < candidates_.size(); ++i) {
        if (i > 0) folders += i + 1 == candidates_.size() ? " or " : ", ";
        folders += candidates_[i];
    }
    return "no content pack (" + std::string(kPackMarker) + ") in " + folders +
           "; reinstall the game or pass --content-dir DIR";
}

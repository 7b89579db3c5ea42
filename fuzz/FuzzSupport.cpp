/*
 * Gives a fuzz process one scratch folder and points the code under test at it. Function-local
 * statics do the setup on first use, in a fixed order: the folder on disk, the in-memory files
 * over its path, then the writable path and the store's writer setting. Broken setup ends in fail,
 * which aborts instead of returning.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "fuzz/MemoryFileSystem.h"

namespace fuzz {

namespace {

class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "poseling_fuzz_XXXXXX").string();
        // mkdtemp fills in the X letters inside pattern and returns a pointer into it, so the name
        // is copied before pattern goes. The added slash lets callers append a bare file name.
        const char* made = mkdtemp(pattern.data());
        if (!made) fail("cannot make a scratch folder");
        path_ = std::string(made) + "/";
    }
    ~ScratchFolder() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

const std::string& scratchFolder() {
    static ScratchFolder folder;
    return folder.path();
}

MemoryFileSystem& memoryScratchFolder() {
    // The folder is made on disk first, so anything that looks at it outside the seam finds it.
    static MemoryFileSystem files(scratchFolder());
    static const bool writable = [] {
        engine::FileUtils::getInstance().setWritablePath(scratchFolder());
        // Writes to memory cost less than a thread per store.
        engine::UserDefault::setWriterThreadForTesting(false);
        return true;
    }();
    (void)writable;
    return files;
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail("cannot write a scratch file");
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    pieces.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    // With ',' as separator, "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // piece.
    while (true) {
        size_t at = text.find(separator);
        pieces.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return pieces;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz

#pragma once
// Resource lookup and file access. Relative names are searched in the search paths, then in
// the content root, which always stays the last place searched.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/storage/Value.h"

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // The folder of the content pack; ends with a separator.
    void setContentRoot(const std::string& path);
    const std::string& getContentRoot() const;

    // Replaces the search paths. Relative entries are taken inside the content root.
    // The content root itself is kept as the last entry.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const;

    // Absolute path of the first match, or "" when nothing matches. Absolute names are
    // returned as they are when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    // The most any read takes in; content files stay far below.
    static constexpr size_t kReadLimit = size_t{512} << 20;
    // What a save file (the stores, the shop file, the leaderboard) may weigh: they hold a few KB,
    // so anything larger is not one of ours.
    static constexpr size_t kSaveFileLimit = size_t{1} << 20;

    // Reads the file at `path` as it is (no search). False, without a log line, when it is not a
    // regular file, is larger than `maxBytes` or a read fails; `problem` (when given) then says
    // which, and stays empty for a missing file. Never waits on a FIFO or device, never throws.
    [[nodiscard]] static bool readFileContents(const std::string& path, std::string& out,
                                               size_t maxBytes = kReadLimit, std::string* problem = nullptr);

    // The folder the game may write to; ends with a separator. Created when set.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;
    // The per-user data folder: $XDG_DATA_HOME/poseling-dash/, else ~/.local/share/poseling-dash/.
    static std::string defaultWritablePath();

    // Writes `data` so that a crash leaves the old or the new content: temporary file in the
    // same folder, flush, fsync, rename, fsync of the folder. Returns false (and logs) on error.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const std::string& data);
    // The same without the log line: on failure `error` says what went wrong, for callers
    // that log once for many tries. The test interrupt below leaves `error` empty: it stands
    // for a process that died, which neither logs nor tries again.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const std::string& data,
                                                  std::string& error);
    // Appends `data` (a whole line) to the end of `path` in one write, creating the file, for logs
    // of one line per event. The line lands whole or not at all: a short write (a full disk) is cut
    // back off. A last line left torn by an earlier crash is ended first, so nothing is joined onto
    // it. Only a regular file is appended to. False (with `error` set when given) when it cannot.
    [[nodiscard]] static bool appendToFile(const std::string& path, const std::string& data,
                                           std::string* error = nullptr);
    // Deletes the temporary files that interrupted writes of `path` left behind. Only for a
    // caller that is the one writer of that path (another write in flight would lose its file).
    static void removeAtomicWriteLeftovers(const std::string& path);
    // The same for every atomically written file in `folder`; only for the one process that
    // holds the folder (see FileLock).
    static void removeAtomicWriteLeftoversIn(const std::string& folder);
    // How many kept-aside copies of one file stay: the newest.
    static constexpr int kDamagedCopiesKept = 5;
    // Moves a damaged file (or whatever stands in its place: a folder, a FIFO, a link) to
    // "<path>.damaged-<n>", n one past the highest copy there, never replacing a copy; only the
    // newest kDamagedCopiesKept copies stay. Returns the new name, or "" with `error` set to an
    // errno value.
    [[nodiscard]] static std::string setAsideDamaged(const std::string& path, int& error);
    // Test hook: until reset with nullopt, atomic writes stop as if the process died after
    // `bytes` bytes of the temporary file (or, when the data is not longer than that, just
    // before the rename); the temporary stays behind and the call returns false.
    static void setAtomicWriteInterruptForTesting(std::optional<size_t> bytes);

    // Property lists: a dictionary at the root, or an empty map (with a log line) for a
    // missing file or malformed XML.
    ValueMap getValueMapFromFile(const std::string& name) const;
    Value getValueFromFile(const std::string& name) const;

  private:
    FileUtils();
    void resolveSearchPaths();
    // The property list's root value; false after one log line.
    bool readPropertyList(const std::string& name, Value& root) const;

    // Set up on the main thread before use; reads are safe from any thread after that.
    std::string contentRoot_;
    std::vector<std::string> searchPathEntries_;  // as given, before resolution
    std::vector<std::string> searchPaths_;
    // Relative names found in the content pack, which does not change while the game runs;
    // sprites ask for the same few images again and again. Cleared when the paths change.
    mutable std::unordered_map<std::string, std::string> foundPaths_;
    mutable std::mutex foundPathsMutex_;
    std::string writablePath_;
    mutable bool writablePathCreated_ = false;  // the default folder is made on first use
};

}  // namespace engine

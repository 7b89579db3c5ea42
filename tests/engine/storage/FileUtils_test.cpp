/*
 * Exercises the file utilities on real files: finding content along search paths, whole reads,
 * atomic replacement, appending, setting damaged files aside and loading property lists. The
 * content tests go through the one shared FileUtils instance, so their fixture installs its own
 * root and restores the earlier one. The writing tests mostly call static functions inside a
 * temporary folder and compare contents, folder listings and log lines. Failures that real disks
 * rarely produce come from replaced file system calls or from an interrupt set for testing.
 */
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/storage/PointString.h"
#include "support/RecordingFileSystemCalls.h"
#include "tests/engine/storage/StorageTestSupport.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using namespace storage_test;

namespace {

// A missing key fails the test instead of crashing it.
const Value& at(const ValueMap& map, const std::string& key) {
    // Static, because the reference returned for a missing key has to outlive this call.
    static const Value none;
    const Value* v = map.find(key);
    // Records a failure without leaving the function; the ASSERT macros cannot be used here
    // because the function returns a value.
    if (!v) ADD_FAILURE() << "no key " << key;
    return v ? *v : none;
}

// Points the shared FileUtils at a small content pack of its own and puts it back afterwards.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be read before the root is changed below, or TearDown would restore the test's
        // own folder.
        savedRoot = files().getContentRoot();
        root = content.path();
        // Each file's text names the folder it lies in, so a read shows which copy the search
        // found.
        writeRaw(root + "a.txt", "root a");
        writeRaw(root + "c.txt", "root c");
        writeRaw(root + "HD/a.txt", "hd a");
        writeRaw(root + "HD/b.txt", "hd b");
        writeRaw(root + "SD/b.txt", "sd b");
        writeRaw(root + "HDR/sub/d.txt", "hdr d");
        // A folder with a file's name, to show that a lookup does not take it for a file.
        std::filesystem::create_directories(root + "SD/folder.txt");
        files().setContentRoot(root);
        files().setSearchPaths({});
    }
    void TearDown() override {
        // Relative search paths follow the root, so they are dropped before the root is put back.
        files().setSearchPaths({});
        files().setContentRoot(savedRoot);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }

    TempFolder content;
    std::string root;
    std::string savedRoot;
};

TEST_F(FileUtilsTest, TheDefaultContentRootComesFromTheEnvironment) {
    const char* env = std::getenv("POSELING_CONTENT_DIR");
    if (!env || !env[0]) GTEST_SKIP() << "POSELING_CONTENT_DIR is not set";
    // A relative setting counts from the working directory, and "." and ".." are folded without
    // looking at the disk.
    std::string expected = std::filesystem::absolute(env).lexically_normal().string();
    if (expected.back() != '/') expected += '/';
    // savedRoot was read before SetUp changed anything, and earlier fixture tests put the root
    // back, so it is still the default.
    EXPECT_EQ(savedRoot, expected);
}

TEST_F(FileUtilsTest, TheContentRootEndsWithASeparatorAndIsAbsolute) {
    // Cuts the trailing separator off, which the setter has to add again.
    files().setContentRoot(root.substr(0, root.size() - 1));
    EXPECT_EQ(files().getContentRoot(), root);
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{root});
}

TEST_F(FileUtilsTest, SearchPathsResolveInsideTheRootAndKeepTheRootLast) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> resolved;
    };
    // Relative entries are resolved under the root and absolute ones are kept. Each gets a
    // trailing separator before duplicates are dropped, so "HD" and "HD/" count as one. A root
    // named by the caller moves to the end instead of appearing twice.
    const std::vector<Case> cases = {
        {{}, {root}},
        {{"HD"}, {root + "HD/", root}},
        {{"HD/"}, {root + "HD/", root}},
        {{"SD", "HD"}, {root + "SD/", root + "HD/", root}},
        {{"", "HD"}, {root + "HD/", root}},
        {{root, "SD"}, {root + "SD/", root}},
        {{"HD", "HD/"}, {root + "HD/", root}},
        {{"/elsewhere/data"}, {"/elsewhere/data/", root}},
    };
    for (const auto& c : cases) {
        // Each call replaces the whole list, so the cases do not affect one another.
        files().setSearchPaths(c.given);
        EXPECT_EQ(files().getSearchPaths(), c.resolved) << ::testing::PrintToString(c.given);
    }
}

TEST_F(FileUtilsTest, FullPathIsTheFirstMatchInSearchOrder) {
    struct Case {
        std::vector<std::string> paths;
        std::string name;
        std::string expected;  // relative to the root; "" for no match
    };
    // Both HD and SD hold b.txt, so swapping the two paths changes the winner. SD has no a.txt, so
    // that search falls through to the root.
    const std::vector<Case> cases = {
        {{"HD"}, "a.txt", "HD/a.txt"},        // a search path wins over the root
        {{"SD"}, "a.txt", "a.txt"},           // the root is searched last
        {{"SD", "HD"}, "b.txt", "SD/b.txt"},  // the first listed wins
        {{"HD", "SD"}, "b.txt", "HD/b.txt"},
        {{"HDR"}, "sub/d.txt", "HDR/sub/d.txt"},
        {{}, "HD/b.txt", "HD/b.txt"},
        {{"SD"}, "c.txt", "c.txt"},
        {{"SD"}, "missing.txt", ""},
        {{"SD"}, "folder.txt", ""},  // folders are not files
        {{"SD"}, "", ""},
    };
    for (const auto& c : cases) {
        files().setSearchPaths(c.paths);
        // No match must stay empty; joining it to the root would wrongly expect the root folder
        // itself.
        const std::string expected = c.expected.empty() ? "" : root + c.expected;
        EXPECT_EQ(files().fullPathForFilename(c.name), expected) << c.name;
        // Both queries must agree on what counts as found.
        EXPECT_EQ(files().isFileExist(c.name), !c.expected.empty()) << c.name;
    }
}

TEST_F(FileUtilsTest, AbsoluteNamesAreReturnedAsTheyAreWhenTheyExist) {
    files().setSearchPaths({"HD"});
    EXPECT_EQ(files().fullPathForFilename(root + "c.txt"), root + "c.txt");
    EXPECT_EQ(files().fullPathForFilename(root + "nothing.txt"), "");
    // HD is the active search path and has its own b.txt, so reading SD's text proves that an
    // absolute name skips the search.
    EXPECT_EQ(files().getStringFromFile(root + "SD/b.txt"), "sd b");
}

TEST_F(FileUtilsTest, ChangingTheRootMovesRelativeSearchPathsWithIt) {
    files().setSearchPaths({"HD"});
    TempFolder other;
    writeRaw(other.path() + "HD/a.txt", "other hd a");
    files().setContentRoot(other.path());
    // The path was given as "HD" and is resolved again under the new root, so callers need not set
    // their search paths a second time.
    EXPECT_EQ(files().getSearchPaths(), (std::vector<std::string>{other.path() + "HD/", other.path()}));
    EXPECT_EQ(files().getStringFromFile("a.txt"), "other hd a");
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte) {
    // The zero bytes in the middle would cut the content short if it were handled as a C string.
    const std::string bytes = allBytes() + std::string(3, '\0') + allBytes();
    writeRaw(root + "HD/binary.bin", bytes);
    files().setSearchPaths({"HD"});
    EXPECT_EQ(files().getStringFromFile("binary.bin"), bytes);
    const std::vector<uint8_t> data = files().getDataFromFile("binary.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    // An existing file without content is a normal read and must not be logged, unlike a missing
    // file, which also reads as empty.
    writeRaw(root + "empty.txt", "");
    LogCapture logs;
    EXPECT_EQ(files().getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(FileUtilsTest, AMissingFileReadsEmptyWithOneLogLine) {
    LogCapture logs;
    EXPECT_EQ(files().getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(files().getDataFromFile("missing.txt").empty());
    // One line for each of the two reads.
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST(FileUtilsWritable, TheWritableFolderIsCreatedAndEndsWithASeparator) {
    TempFolder folder;
    // Neither "deep" nor "deep/er" exists yet, so both levels have to be created.
    FileUtils::getInstance().setWritablePath(folder.path() + "deep/er");
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), folder.path() + "deep/er/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "deep/er"));
}

TEST(FileUtilsWritable, TheDefaultWritableFolderIsPerUser) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copies the text, because the pointer from getenv may no longer hold the old value once
    // setenv has run.
    const std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const char* home = std::getenv("HOME");

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // An absolute XDG_DATA_HOME is used as the base folder.
    EXPECT_EQ(FileUtils::defaultWritablePath(), "/data/home/poseling-dash/");
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    // A relative XDG_DATA_HOME is ignored and the path is built from HOME. This can be checked
    // only if HOME itself is absolute.
    if (home && home[0] == '/') {
        std::string expected = home;
        if (expected.back() != '/') expected += '/';
        EXPECT_EQ(FileUtils::defaultWritablePath(), expected + ".local/share/poseling-dash/");
    }
    // The environment belongs to the whole process, so a variable that was unset before must be
    // unset again, not left with a test value.
    if (xdg) {
        ::setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST(FileUtilsAtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
    TempFolder folder;
    const std::string path = folder.path() + "data.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, allBytes()));
    EXPECT_EQ(readRaw(path), allBytes());
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, ""));
    EXPECT_EQ(readRaw(path), "");
    // The listing shows that none of the three writes left its temporary behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"data.json"});
}

TEST(FileUtilsAtomicWrite, FailsWithOneLogLineWhenTheFolderIsMissing) {
    TempFolder folder;
    LogCapture logs;
    EXPECT_FALSE(FileUtils::writeFileAtomically(folder.path() + "no/such/file", "x"));
    EXPECT_EQ(logs.lines.size(), 1u);
    // Here the target is the folder itself, which a file cannot replace. This failure also logs
    // one line and leaves nothing behind.
    EXPECT_FALSE(FileUtils::writeFileAtomically(folder.path(), "x"));
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_TRUE(folder.names().empty());
}

TEST(FileUtilsAtomicWrite, AnInterruptedWriteLeavesTheOldFileAndOnlyItsOwnLeftoverIsRemoved) {
    TempFolder folder;
    const std::string path = folder.path() + "file";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "old content"));
    writeRaw(folder.path() + "other.tmp-abcdef", "not ours");
    writeRaw(folder.path() + "file.tmp-toolong1", "not ours either");
    // "new content" has 11 bytes, so the cuts stop before the first byte, after "new", after the
    // last byte, and at a count beyond the end. Even a fully written temporary must not replace
    // the old file.
    for (size_t cut : {0u, 3u, 11u, 100u}) {
        FileUtils::setAtomicWriteInterruptForTesting(cut);
        EXPECT_FALSE(FileUtils::writeFileAtomically(path, "new content"));
        // The interrupt is shared static state, so it is cleared right after the write it was
        // meant for.
        FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);
        EXPECT_EQ(readRaw(path), "old content") << cut;
    }
    // Three files from the setup plus one leftover from each of the four interrupted writes.
    EXPECT_EQ(folder.names().size(), 7u);
    FileUtils::removeAtomicWriteLeftovers(path);
    // A leftover is this file's name, ".tmp-" and six characters. "toolong1" has eight, and the
    // other file's leftover has the right shape but belongs to a different name.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"file", "file.tmp-toolong1", "other.tmp-abcdef"}));
}

// A crash right after the rename must find the data on disk: the temporary is synced before it
// takes the real name, and the folder after, or the rename itself may not survive.
TEST(FileUtilsAtomicWrite, SyncsTheDataBeforeTheRenameAndTheFolderAfterIt) {
    TempFolder folder;
    testing_support::RecordingFileSystemCalls calls;
    ASSERT_TRUE(FileUtils::writeFileAtomically(folder.path() + "save", "content"));
    // The whole list is compared, so an extra, missing or reordered step fails the test.
    EXPECT_EQ(calls.steps(), (std::vector<std::string>{"create save.tmp", "write save.tmp", "fsync save.tmp",
                                                       "close save.tmp", "rename save.tmp save",
                                                       "open folder", "fsync folder", "close folder"}));
    EXPECT_EQ(readRaw(folder.path() + "save"), "content");
}

TEST(FileUtilsAtomicWrite, AFailedDataWriteKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string path = folder.path() + "save";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "old"));
    // Set up only after the first write, so the planned failure hits the second one.
    testing_support::RecordingFileSystemCalls calls;
    calls.failWrites("save", 1);
    std::string error;
    EXPECT_FALSE(FileUtils::writeFileAtomically(path, "new", error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(readRaw(path), "old");
    // A write that fails removes its own temporary, whereas an interrupted one leaves it for the
    // later clean-up.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"save"});
}

TEST(FileUtilsAtomicWrite, TheFolderCleanUpRemovesLeftoversOfEveryFileAndNothingElse) {
    TempFolder folder;
    // The first three names end in ".tmp-" and six letters or digits and must go. The others have
    // five or eight characters there, no file name in front, or no such ending at all.
    for (const char* name :
         {"leaderboard.json.tmp-a1b2c3", "z63y12x87.tmp-QWERTY", "UserDefault.store.tmp-000000",
          "keep.tmp-short", "keep.tmp-toolong1", ".tmp-abcdef", "keep"})
        writeRaw(folder.path() + name, "x");
    // Its name fits the pattern, but only files are removed, so the folder stays.
    std::filesystem::create_directories(folder.path() + "folder.tmp-abcdef");
    FileUtils::removeAtomicWriteLeftoversIn(folder.path());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{".tmp-abcdef", "folder.tmp-abcdef", "keep",
                                                        "keep.tmp-short", "keep.tmp-toolong1"}));
}

// Property lists through the file utilities; the grammar itself is in PlistReader_test.
// Whatever stands where a file is read comes back at once as a failure that says why: a FIFO
// without a writer, a folder, a link to a file far larger than any save.
TEST(FileUtilsRead, NonRegularOrHugeFilesAreRefusedAtOnce) {
    TempFolder folder;
    const std::string fifo = folder.path() + "fifo";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directories(folder.path() + "folder");
    const std::string huge = folder.path() + "huge";
    { std::ofstream(huge, std::ios::binary) << "x"; }
    // 3 << 30 bytes are 3 GiB, which is over both limits used below.
    std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);  // sparse: costs no disk
    // The size that counts is the target's, not that of the small link.
    std::filesystem::create_symlink(huge, folder.path() + "link");
    writeRaw(folder.path() + "small", "a few bytes");
    struct Case {
        const char* name;
        // The limit is inclusive: "a few bytes" has 11 bytes, so it is read with a limit of 11 and
        // refused with 10.
        size_t limit;
        bool ok;
        const char* problem;
    };
    for (const Case& c : {Case{"fifo", FileUtils::kSaveFileLimit, false, "not a regular file"},
                          Case{"folder", FileUtils::kSaveFileLimit, false, "not a regular file"},
                          Case{"link", FileUtils::kSaveFileLimit, false, "larger than 1048576 bytes"},
                          Case{"huge", FileUtils::kReadLimit, false, "larger than"},
                          Case{"missing", FileUtils::kSaveFileLimit, false, ""}, Case{"small", 11, true, ""},
                          Case{"small", 10, false, "larger than 10 bytes"}}) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the checks below notice if a failed read leaves old content in the
        // output.
        std::string out = "stale", problem = "stale";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(FileUtils::readFileContents(folder.path() + c.name, out, c.limit, &problem), c.ok);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        EXPECT_EQ(out, c.ok ? "a few bytes" : "");
    }
}

namespace {
// A disk that fills part way through an appended line: `lands` bytes go, then ENOSPC.
class FillingDisk : public engine::FileSystemCalls {
  public:
    // Installs itself for as long as it lives, so the scope of the object decides which appends
    // meet the full disk.
    explicit FillingDisk(size_t lands) : lands_(lands) { installForTesting(this); }
    ~FillingDisk() override { installForTesting(nullptr); }
    ssize_t append(int fd, const void* data, size_t size) override {
        // Reached once the budget is used up. With 7 bytes left and a line of 8, the first call
        // writes 7 and a further call fails here.
        if (lands_ == 0) {
            errno = ENOSPC;
            return -1;
        }
        // Passes on only what still fits, so the caller sees a short write before it sees an
        // error.
        const size_t n = std::min(size, lands_);
        lands_ -= n;
        return FileSystemCalls::append(fd, data, n);
    }

  private:
    size_t lands_;
};
}  // namespace

TEST(FileUtilsAppend, ALineLandsWholeOrNotAtAllWhenTheDiskFills) {
    TempFolder folder;
    const std::string log = folder.path() + "events.jsonl";
    writeRaw(log, "{\"a\":1}\n");
    // The line has 8 bytes with its newline, so the disk fills before the first byte, after one
    // byte, or with only the newline missing.
    for (size_t lands : {size_t{0}, size_t{1}, size_t{7}}) {
        SCOPED_TRACE(lands);
        FillingDisk disk(lands);
        std::string error;
        EXPECT_FALSE(FileUtils::appendToFile(log, "{\"b\":2}\n", &error));
        EXPECT_EQ(error, std::strerror(ENOSPC));
        // Bytes that did land have to be taken back, or the next append would continue a broken
        // line.
        EXPECT_EQ(readRaw(log), "{\"a\":1}\n") << "no half line left behind";
    }
    // The last FillingDisk ended with the loop, so this append uses the real calls again, and it
    // starts cleanly after the first line.
    EXPECT_TRUE(FileUtils::appendToFile(log, "{\"c\":3}\n"));
    EXPECT_EQ(readRaw(log), "{\"a\":1}\n{\"c\":3}\n");
}

TEST(FileUtilsAppend, ATornLastLineFromACrashIsNotJoinedOnto) {
    TempFolder folder;
    const std::string log = folder.path() + "events.jsonl";
    writeRaw(log, "{\"a\":1}\n{\"time\":12");
    EXPECT_TRUE(FileUtils::appendToFile(log, "{\"b\":2}\n"));
    // The log did not end in a newline, so one is put in before the new entry. The torn piece
    // stays as a line of its own and the new entry can still be parsed.
    EXPECT_EQ(readRaw(log), "{\"a\":1}\n{\"time\":12\n{\"b\":2}\n");
    // A missing log is created, and it gets no extra newline at the front.
    EXPECT_TRUE(FileUtils::appendToFile(folder.path() + "new.jsonl", "{\"c\":3}\n"));
    EXPECT_EQ(readRaw(folder.path() + "new.jsonl"), "{\"c\":3}\n");
}

TEST(FileUtilsAppend, AFifoOrAFolderInTheLogsPlaceIsRefusedAtOnce) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() + "fifo").c_str(), 0644), 0);
    std::filesystem::create_directories(folder.path() + "folder");
    for (const char* name : {"fifo", "folder"}) {
        SCOPED_TRACE(name);
        std::string error;
        // Opening a FIFO for writing can block until a reader appears, so the time shows that the
        // call did not wait.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FileUtils::appendToFile(folder.path() + name, "line\n", &error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_FALSE(error.empty());
    }
}

// However many copies earlier launches kept, the next one lands, numbered past the highest, and
// only the newest few stay.
TEST(FileUtilsSetAside, KeepsTheNewestFewCopiesWithoutTryingEveryNumber) {
    TempFolder folder;
    const std::string file = folder.path() + "save";
    for (int n = 1; n <= 9999; ++n) writeRaw(file + ".damaged-" + std::to_string(n), "old");
    // Has the prefix but no number, so it neither counts as a copy nor gets removed.
    writeRaw(file + ".damaged-x", "not a copy");
    for (int round = 0; round < 3; ++round) {
        writeRaw(file, "damaged " + std::to_string(round));
        int error = 0;
        // The highest number is 9999, so the three rounds give 10000, 10001 and 10002.
        EXPECT_EQ(FileUtils::setAsideDamaged(file, error),
                  file + ".damaged-" + std::to_string(10000 + round));
        // The damaged file is moved, not copied, which leaves its name free for a new save.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    std::vector<std::string> copies;
    for (const std::string& name : folder.names())
        if (name.rfind("save.damaged-", 0) == 0) copies.push_back(name);
    // The five highest numbers remain, 9998 to 10002, plus the file without a number. The list is
    // in text order, which puts "10000" before "9998".
    EXPECT_EQ(copies,
              (std::vector<std::string>{"save.damaged-10000", "save.damaged-10001", "save.damaged-10002",
                                        "save.damaged-9998", "save.damaged-9999", "save.damaged-x"}));
    EXPECT_EQ(readRaw(file + ".damaged-10002"), "damaged 2");
}

TEST(FileUtilsSetAside, AFolderOrALinkInTheFilesPlaceIsMovedAsIs) {
    TempFolder folder;
    const std::string file = folder.path() + "save";
    // Creates "save" itself as a folder with something inside, so the move has to take the content
    // along.
    std::filesystem::create_directories(file + "/inside");
    int error = 0;
    EXPECT_EQ(FileUtils::setAsideDamaged(file, error), file + ".damaged-1");
    EXPECT_TRUE(std::filesystem::is_directory(file + ".damaged-1/inside"));
    std::filesystem::create_symlink(folder.path() + "nowhere", file);
    // The folder set aside before holds number 1, so the link gets 2.
    EXPECT_EQ(FileUtils::setAsideDamaged(file, error), file + ".damaged-2");
    EXPECT_TRUE(std::filesystem::is_symlink(file + ".damaged-2"));
    // The dangling link itself was moved, and nothing was created at its target.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "nowhere"));
}

// Reuses the content root fixture under its own name, so the property list tests form a separate
// group.
class FileUtilsPlistTest : public FileUtilsTest {};

TEST_F(FileUtilsPlistTest, ReadsAFileWrittenByPythonsPlistlib) {
    // The shell's exit status is nonzero if python3 is missing or cannot import the module, and
    // the test is then skipped.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no python3 plistlib";
    const std::string script = R"PY(
import datetime, plistlib, sys
doc = {
    "zeta": "first key, not sorted",
    "alpha": {"inner": [1, -2, 3.5, True, False, "two", {"deep": []}]},
    "escapes": "<tag> & \"quotes\" 'apos' \u00e9\u4e2d",
    "spaces": "   ",
    "empty": "",
    "newlines": "a\nb",
    "big": 2**63 - 1,
    "small": -2**63,
    "huge": 2**64 - 1,
    "real": 1.5e-07,
    "inf": float("inf"),
    "data": bytes([0, 1, 127, 128, 255]),
    "date": datetime.datetime(2024, 5, 6, 7, 8, 9),
    "point": "{ 1.5 , -2 }",
    "empty dict": {},
}
with open(sys.argv[1], "wb") as f:
    plistlib.dump(doc, f, sort_keys=False)
)PY";
    writeRaw(root + "make.py", script);
    // The quotes keep each path one argument. The output goes into HD, so the read below also
    // passes through the search path.
    const std::string command = "python3 '" + root + "make.py' '" + root + "HD/python.plist'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    files().setSearchPaths({"HD"});

    LogCapture logs;
    const ValueMap map = files().getValueMapFromFile("python.plist");
    // The text after << is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    // The map keeps the order of the file. The script turns sorting off, so a container ordered by
    // key would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "escapes", "spaces", "empty", "newlines",
                                              "big", "small", "huge", "real", "inf", "data", "date", "point",
                                              "empty dict"}));

    const auto& inner = at(at(map, "alpha").asValueMap(), "inner").asValueVector();
    ASSERT_EQ(inner.size(), 7u);
    // Types are checked along with values, because a 1 read as a boolean or a real could still
    // convert to the right number.
    EXPECT_EQ(inner[0].getType(), Value::Type::Integer);
    EXPECT_EQ(inner[1].asInt(), -2);
    EXPECT_EQ(inner[2].getType(), Value::Type::Real);
    EXPECT_EQ(inner[2].asDouble(), 3.5);
    EXPECT_EQ(inner[3].getType(), Value::Type::Boolean);
    EXPECT_TRUE(inner[3].asBool());
    EXPECT_FALSE(inner[4].asBool());
    EXPECT_EQ(inner[5].asString(), "two");
    EXPECT_EQ(at(inner[6].asValueMap(), "deep").getType(), Value::Type::Vector);

    // The script's two non-ASCII characters must arrive as UTF-8, of two and three bytes, and the
    // XML entities must be decoded.
    EXPECT_EQ(at(map, "escapes").asString(), "<tag> & \"quotes\" 'apos' \xc3\xa9\xe4\xb8\xad");
    // A text of nothing but spaces must not be trimmed.
    EXPECT_EQ(at(map, "spaces").asString(), "   ");
    EXPECT_EQ(at(map, "empty").getType(), Value::Type::String);
    EXPECT_EQ(at(map, "empty").asString(), "");
    EXPECT_EQ(at(map, "newlines").asString(), "a\nb");
    // The largest and smallest signed 64-bit numbers must come through without losing a digit.
    EXPECT_EQ(at(map, "big").asString(), "9223372036854775807");
    EXPECT_EQ(at(map, "small").asString(), "-9223372036854775808");
    // 2^64 - 1 does not fit a signed 64-bit integer, so it is compared as a double, where both
    // sides round to 2^64.
    EXPECT_EQ(at(map, "huge").asDouble(), 18446744073709551615.0);
    EXPECT_EQ(at(map, "real").asDouble(), 1.5e-07);
    EXPECT_EQ(at(map, "inf").asDouble(), INFINITY);
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string at once.
    EXPECT_EQ(at(map, "data").asString(), std::string("\x00\x01\x7f\x80\xff", 5));
    EXPECT_EQ(at(map, "date").asString(), "2024-05-06T07:08:09Z");
    EXPECT_EQ(engine::parsePointString(at(map, "point").asString()), engine::Vec2(1.5f, -2.f));
    EXPECT_EQ(at(map, "empty dict").getType(), Value::Type::Map);
    EXPECT_TRUE(at(map, "empty dict").asValueMap().empty());
}

TEST_F(FileUtilsPlistTest, ReadsTheCommittedBodyDefinitionFixture) {
    // The macro has to be a string literal, since it is joined to the path at compile time.
    // TearDown restores the root.
    files().setContentRoot(POSELING_SOURCE_DIR "/tests/engine/storage/fixtures");
    const ValueMap document = files().getValueMapFromFile("bodies.plist");
    EXPECT_EQ(at(at(document, "metadata").asValueMap(), "format").asInt(), 1);
    const ValueMap& bodies = at(document, "bodies").asValueMap();
    std::vector<std::string> names;
    for (const auto& [name, body] : bodies) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"man_1", "camera_field"}));

    const ValueMap& man = at(bodies, "man_1").asValueMap();
    EXPECT_EQ(engine::parsePointString(at(man, "anchorpoint").asString()), engine::Vec2(0.5f, 0.1f));
    EXPECT_FALSE(at(man, "is_dynamic").asBool());
    EXPECT_TRUE(at(man, "allows_rotation").asBool());
    EXPECT_FLOAT_EQ(at(man, "angular_damping").asFloat(), 0.1f);
    const ValueMap& fixture = at(man, "fixtures").asValueVector().at(0).asValueMap();
    EXPECT_EQ(at(fixture, "tag").asInt(), 1233);
    EXPECT_EQ(at(fixture, "fixture_type").asString(), "POLYGON");
    const auto& polygons = at(fixture, "polygons").asValueVector();
    // Fatal, because the first polygon is indexed next.
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(engine::parsePointString(polygons[0].asValueVector().at(2).asString()),
              engine::Vec2(20.f, 80.5f));

    const ValueMap& circle =
        at(at(bodies, "camera_field").asValueMap(), "fixtures").asValueVector().at(0).asValueMap();
    // Checks that a negative integer keeps its sign.
    EXPECT_EQ(at(circle, "group").asInt(), -1);
    EXPECT_EQ(at(at(circle, "circle").asValueMap(), "radius").asFloat(), 12.5f);
}

TEST_F(FileUtilsPlistTest, MissingOrMalformedFilesGiveAnEmptyResultAndOneLogLine) {
    // One file ends before its containers are closed, and the next has a value without a key.
    // array.plist is well formed, so it is left out of the loop.
    writeRaw(root + "broken.plist", "<plist><dict><key>a</key><string>b</string>");
    writeRaw(root + "keyless.plist", "<plist><dict><string>b</string></dict></plist>");
    writeRaw(root + "array.plist", "<plist><array><integer>1</integer></array></plist>");
    writeRaw(root + "empty.plist", "");
    for (const char* name : {"missing.plist", "broken.plist", "keyless.plist", "empty.plist"}) {
        {
            // This capture ends with its block, so the second read below is counted separately.
            LogCapture logs;
            EXPECT_TRUE(files().getValueMapFromFile(name).empty()) << name;
            EXPECT_EQ(logs.lines.size(), 1u) << name;
        }
        LogCapture logs;
        EXPECT_TRUE(files().getValueFromFile(name).isNull()) << name;
        EXPECT_EQ(logs.lines.size(), 1u) << name;
    }
    // An array at the root is a fine value but not a dictionary.
    LogCapture logs;
    EXPECT_EQ(files().getValueFromFile("array.plist").asValueVector().size(), 1u);
    EXPECT_TRUE(logs.lines.empty());
    // The same capture stays in use: it was still empty after the plain value read, so its single
    // line must come from asking for a dictionary.
    EXPECT_TRUE(files().getValueMapFromFile("array.plist").empty());
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace

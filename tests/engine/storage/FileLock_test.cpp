/*
 * Checks that a file lock has one holder at a time and that failing to take it is reported with a
 * cause. tryAcquire returns an owner object or null and writes its verdict to an out parameter,
 * with an optional text for failures. Destroying the owner releases the lock. Each test works on
 * real files in its own temporary folder.
 */
#include "engine/storage/FileLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/engine/storage/StorageTestSupport.h"

using engine::FileLock;
using namespace storage_test;

namespace {

// flock() locks belong to the open file, so a second open in this process stands for a second
// copy of the game.
TEST(FileLock, IsExclusiveUntilItsHolderLetsGo) {
    TempFolder folder;
    const std::string file = folder.path() + "lock";
    // Starts as a value the call must overwrite, so a verdict that was never written cannot pass.
    FileLock::Result result = FileLock::Result::Failed;
    auto first = FileLock::tryAcquire(file, result);
    ASSERT_EQ(result, FileLock::Result::Acquired);
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(FileLock::tryAcquire(file, result), nullptr);
    EXPECT_EQ(result, FileLock::Result::HeldElsewhere);

    first.reset();
    // The returned owner is a temporary, so this lock is released again at the end of the
    // statement.
    EXPECT_NE(FileLock::tryAcquire(file, result), nullptr);
    EXPECT_EQ(result, FileLock::Result::Acquired);
}

// Whatever keeps the lock from being held fails at once (never waits) and says which file and why.
TEST(FileLock, AnythingButALockableFileFailsAndNamesTheFileAndTheCause) {
    struct Case {
        const char* name;
        // Puts the obstacle at the lock's path before the attempt.
        std::function<void(const std::string& lock)> plant;
        const char* cause;
    };
    const Case cases[] = {
        {"missing folder", [](const std::string&) {}, "No such file or directory"},
        {"folder in its place", [](const std::string& lock) { std::filesystem::create_directories(lock); },
         "Is a directory"},
        {"dangling link",
         [](const std::string& lock) { std::filesystem::create_symlink(lock + "-target", lock); },
         "symbolic link"},
        {"FIFO", [](const std::string& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Here the parent folder is never made, so the file cannot be created either.
        const std::string lock =
            folder.path() + (std::string(c.name) == "missing folder" ? "missing/lock" : "lock");
        c.plant(lock);
        FileLock::Result result = FileLock::Result::Acquired;
        std::string why;
        EXPECT_EQ(FileLock::tryAcquire(lock, result, &why), nullptr);
        EXPECT_EQ(result, FileLock::Result::Failed);
        // rfind with position 0 matches only at the start, so the message must begin with the
        // path.
        EXPECT_EQ(why.rfind(lock + ": ", 0), 0u) << why;
        EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        // Creating a file through a dangling link would make its target appear.
        EXPECT_FALSE(std::filesystem::exists(lock + "-target")) << "nothing made through the link";
    }
}

TEST(FileLock, AFolderThatTakesNoFileFails) {
    // Root may write despite the mode bits, so the refusal would not happen.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder folder;
    const std::string readOnly = folder.path() + "ro/";
    std::filesystem::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    FileLock::Result result = FileLock::Result::Acquired;
    std::string why;
    EXPECT_EQ(FileLock::tryAcquire(readOnly + "lock", result, &why), nullptr);
    EXPECT_EQ(result, FileLock::Result::Failed);
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    ::chmod(readOnly.c_str(), 0755);
}

}  // namespace

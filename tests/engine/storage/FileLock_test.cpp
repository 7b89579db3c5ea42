#include "engine/storage/FileLock.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/StorageTestSupport.h"

using engine::FileLock;
using namespace storage_test;

namespace {

// flock() locks belong to the open file, so a second open in this process stands for a second
// copy of the game.
TEST(FileLock, IsExclusiveUntilItsHolderLetsGo) {
    TempFolder folder;
    const std::string file = folder.path() + "lock";
    FileLock::Result result = FileLock::Result::Failed;
    auto first = FileLock::tryAcquire(file, result);
    ASSERT_EQ(result, FileLock::Result::Acquired);
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(FileLock::tryAcquire(file, result), nullptr);
    EXPECT_EQ(result, FileLock::Result::HeldElsewhere);

    first.reset();
    EXPECT_NE(FileLock::tryAcquire(file, result), nullptr);
    EXPECT_EQ(result, FileLock::Result::Acquired);
}

TEST(FileLock, AFolderThatCannotHoldTheFileFailsWithALogLine) {
    TempFolder folder;
    LogCapture logs;
    FileLock::Result result = FileLock::Result::Acquired;
    EXPECT_EQ(FileLock::tryAcquire(folder.path() + "missing/lock", result), nullptr);
    EXPECT_EQ(result, FileLock::Result::Failed);
    EXPECT_EQ(logs.lines.size(), 1u);
}

}  // namespace

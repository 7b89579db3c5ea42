#include "engine/storage/CoalescingFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "support/RecordingFileSystemCalls.h"
#include "tests/engine/storage/StorageTestSupport.h"

using engine::CoalescingFileWriter;
using namespace storage_test;

namespace {

// State shared with the writer thread, as the store does it: guarded by its own mutex.
struct Document {
    std::mutex mutex;
    std::string text;
    std::atomic<int> snapshots{0};

    void set(const std::string& t) {
        std::lock_guard lock(mutex);
        text = t;
    }
    std::string snapshot() {
        ++snapshots;
        std::lock_guard lock(mutex);
        return text;
    }
};

TEST(CoalescingFileWriter, FlushWithNothingChangedWritesNothing) {
    TempFolder folder;
    Document doc;
    CoalescingFileWriter writer(folder.path() + "f", [&] { return doc.snapshot(); });
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(exists(folder.path() + "f"));
    EXPECT_EQ(doc.snapshots.load(), 0);
}

TEST(CoalescingFileWriter, FlushWaitsUntilTheLatestChangeIsOnDisk) {
    TempFolder folder;
    Document doc;
    CoalescingFileWriter writer(folder.path() + "f", [&] { return doc.snapshot(); });
    for (int i = 0; i < 200; ++i) {
        doc.set("version " + std::to_string(i));
        writer.markChanged();
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(readRaw(folder.path() + "f"), "version 199");
    // Everything is on disk, so a second flush has nothing to do.
    const int before = doc.snapshots.load();
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(doc.snapshots.load(), before);
}

TEST(CoalescingFileWriter, TheDestructorWritesPendingChanges) {
    TempFolder folder;
    Document doc;
    {
        CoalescingFileWriter writer(folder.path() + "f", [&] { return doc.snapshot(); });
        doc.set("last words");
        writer.markChanged();
    }
    EXPECT_EQ(readRaw(folder.path() + "f"), "last words");
}

// Without a thread (the fuzz targets' in-memory files) nothing is written until a flush, which
// writes on the caller's thread; the destructor flushes what is pending.
TEST(CoalescingFileWriter, OnFlushWritesOnlyWhenFlushedOnTheCallersThread) {
    TempFolder folder;
    Document doc;
    const std::string path = folder.path() + "f";
    {
        CoalescingFileWriter writer(
            path, [&] { return doc.snapshot(); }, CoalescingFileWriter::kDefaultRetryDelay,
            CoalescingFileWriter::Mode::OnFlush);
        doc.set("one");
        writer.markChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(exists(path));
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(readRaw(path), "one");
        EXPECT_TRUE(writer.flush());
        EXPECT_EQ(doc.snapshots.load(), 1);
        doc.set("two");
        writer.markChanged();
    }
    EXPECT_EQ(readRaw(path), "two");
}

TEST(CoalescingFileWriter, AFailedWriteStaysPendingAndTheNextFlushRetries) {
    TempFolder folder;
    Document doc;
    const std::string path = folder.path() + "later/f";
    CoalescingFileWriter writer(path, [&] { return doc.snapshot(); });
    LogCapture logs;
    doc.set("kept");
    writer.markChanged();
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(logs.lines.empty());
    std::filesystem::create_directories(folder.path() + "later");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(readRaw(path), "kept");
}

// Space comes back while nobody changes or flushes anything: the writer must try again by
// itself, or a kill now would still lose the change. One log line per failing stretch.
TEST(CoalescingFileWriter, AFailedWriteIsRetriedUntilItLandsWithOneLogLinePerFailingStretch) {
    TempFolder folder;
    Document doc;
    testing_support::RecordingFileSystemCalls calls;
    LogCapture logs;
    const std::string path = folder.path() + "f";
    CoalescingFileWriter writer(
        path, [&] { return doc.snapshot(); }, std::chrono::milliseconds(2));

    auto waitFor = [&](const std::string& content) {
        for (int i = 0; i < 5000 && readRaw(path) != content; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return readRaw(path) == content;
    };
    calls.failWrites("f", 5);
    doc.set("first");
    writer.markChanged();
    ASSERT_TRUE(waitFor("first"));
    EXPECT_EQ(calls.failsLeft(), 0);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("No space left"), std::string::npos) << logs.lines[0];

    calls.failWrites("f", 3);
    doc.set("second");
    writer.markChanged();
    ASSERT_TRUE(waitFor("second"));
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"f"});
}

}  // namespace

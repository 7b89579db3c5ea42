/*
 * Checks the persistent key-value store from outside: typed values, restarts, deletions,
 * interrupted writes, damaged files and batches. The fixture points the shared instance at a
 * temporary folder, and a restart is played by destroying that instance, which writes pending
 * changes, and letting the next access read the file again. Tests that care about the disk read or
 * forge the file directly, without the store. Since changes are also written by a background
 * thread, test hooks and log captures have to be in place before the store calls they are meant to
 * observe.
 */
#include "engine/storage/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/storage/FileSystemCalls.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefaultFormat.h"
#include "tests/engine/storage/StorageTestSupport.h"

using engine::FileUtils;
using engine::UserDefault;
using engine::UserDefaultFormat;
using namespace storage_test;

namespace {

// Gives each test its own folder and a store that has not been opened yet. The instance is created
// on first access, so a test can put a file in place before its first call to store().
class UserDefaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops an instance left from earlier, which would go on using its old path, before the
        // new folder is set.
        UserDefault::destroyInstance();
        FileUtils::getInstance().setWritablePath(folder.path());
    }
    void TearDown() override {
        // Cleared before the store is destroyed, so that the last write is not cut short and the
        // setting does not leak into the next test. The folder member is still alive here, as
        // members are destroyed only after TearDown().
        FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);
        UserDefault::destroyInstance();
    }

    // Looks the instance up on each call, so it stays right across a restart. A reference kept
    // from before destroyInstance() must not be used afterwards.
    UserDefault& store() { return *UserDefault::getInstance(); }
    // What a new process would see: the shared store is dropped (and flushed) and read again.
    UserDefault& restart() {
        UserDefault::destroyInstance();
        return store();
    }
    std::string storePath() const { return folder.path() + "UserDefault.store"; }

    TempFolder folder;
};

TEST_F(UserDefaultTest, OpensTheStoreFileInTheWritableFolder) {
    EXPECT_EQ(store().getFilePath(), storePath());
    store().setIntegerForKey("n", 1);
    store().flush();
    EXPECT_TRUE(exists(storePath()));
}

TEST_F(UserDefaultTest, EveryTypeRoundTripsThroughARestart) {
    const std::string big(100000, 'x');
    struct Case {
        const char* key;
        std::function<void(UserDefault&)> set;
        std::function<void(const UserDefault&)> check;
    };
    // Each getter's default differs from the stored value, so a lost key fails the check instead
    // of passing by luck: the stored false is read with default true, the stored 0 with default 7.
    const std::vector<Case> cases = {
        {"bool true", [](UserDefault& s) { s.setBoolForKey("bool true", true); },
         [](const UserDefault& s) { EXPECT_TRUE(s.getBoolForKey("bool true", false)); }},
        {"bool false", [](UserDefault& s) { s.setBoolForKey("bool false", false); },
         [](const UserDefault& s) { EXPECT_FALSE(s.getBoolForKey("bool false", true)); }},
        {"int zero", [](UserDefault& s) { s.setIntegerForKey("int zero", 0); },
         [](const UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("int zero", 7), 0); }},
        {"int min", [](UserDefault& s) { s.setIntegerForKey("int min", INT_MIN); },
         [](const UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("int min", 7), INT_MIN); }},
        {"int max", [](UserDefault& s) { s.setIntegerForKey("int max", INT_MAX); },
         [](const UserDefault& s) { EXPECT_EQ(s.getIntegerForKey("int max", 7), INT_MAX); }},
        {"float", [](UserDefault& s) { s.setFloatForKey("float", 0.1f); },
         [](const UserDefault& s) { EXPECT_EQ(s.getFloatForKey("float", 7.f), 0.1f); }},
        {"float negative", [](UserDefault& s) { s.setFloatForKey("float negative", -1234.5678f); },
         [](const UserDefault& s) { EXPECT_EQ(s.getFloatForKey("float negative", 7.f), -1234.5678f); }},
        {"float max",
         [](UserDefault& s) { s.setFloatForKey("float max", std::numeric_limits<float>::max()); },
         [](const UserDefault& s) {
             EXPECT_EQ(s.getFloatForKey("float max", 7.f), std::numeric_limits<float>::max());
         }},
        {"float tiny",
         [](UserDefault& s) { s.setFloatForKey("float tiny", std::numeric_limits<float>::denorm_min()); },
         [](const UserDefault& s) {
             // The smallest positive subnormal float, which would come back as 0 if the saved text
             // had too few digits or the reading flushed it.
             EXPECT_EQ(s.getFloatForKey("float tiny", 7.f), std::numeric_limits<float>::denorm_min());
         }},
        {"float infinity", [](UserDefault& s) { s.setFloatForKey("float infinity", -INFINITY); },
         [](const UserDefault& s) { EXPECT_EQ(s.getFloatForKey("float infinity", 7.f), -INFINITY); }},
        {"float nan", [](UserDefault& s) { s.setFloatForKey("float nan", NAN); },
         [](const UserDefault& s) { EXPECT_TRUE(std::isnan(s.getFloatForKey("float nan", 7.f))); }},
        {"string", [](UserDefault& s) { s.setStringForKey("string", "KAOLZP"); },
         [](const UserDefault& s) { EXPECT_EQ(s.getStringForKey("string", "d"), "KAOLZP"); }},
        {"string empty", [](UserDefault& s) { s.setStringForKey("string empty", ""); },
         [](const UserDefault& s) {
             // An empty string is a stored value: the key exists and the default "d" must not show
             // through.
             EXPECT_TRUE(s.hasKey("string empty"));
             EXPECT_EQ(s.getStringForKey("string empty", "d"), "");
         }},
        {"string big", [&big](UserDefault& s) { s.setStringForKey("string big", big); },
         [&big](const UserDefault& s) { EXPECT_EQ(s.getStringForKey("string big"), big); }},
    };
    // All keys are set before the first check, so one entry disturbing another would show. The
    // first round of checks may be answered from memory; the second, after the restart, depends on
    // the file.
    for (const auto& c : cases) c.set(store());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("before restart: ") + c.key);
        c.check(store());
    }
    restart();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("after restart: ") + c.key);
        c.check(store());
    }
}

TEST_F(UserDefaultTest, KeysAndValuesOfAnyBytesRoundTrip) {
    const std::string bytes = allBytes();
    // Strings with a NUL inside are built with an explicit length, since a plain literal would
    // stop at the first NUL. One value starts with the format's own magic, to show that content is
    // not mistaken for structure.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {std::string("\0", 1), std::string("\0\0", 2)},
        {"", "empty key"},
        {"line\nbreak", "value\r\nwith\nnewlines\n"},
        {bytes, bytes},
        {"\x80\xff\xfe", "\xc3\xa9t\xc3\xa9"},
        {"looks like a header", std::string(UserDefaultFormat::kMagic) + std::string(8, '\xff')},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    };
    for (const auto& [key, value] : entries) store().setStringForKey(key, value);
    // Each single byte as a key, each holding its own byte.
    for (int b = 0; b < 256; ++b)
        store().setStringForKey(std::string(1, static_cast<char>(b)) + "#", bytes.substr(b));

    restart();
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store().hasKey(key));
        EXPECT_EQ(store().getStringForKey(key, "default"), value);
    }
    for (int b = 0; b < 256; ++b) {
        // The value for b runs from byte b to byte 255, so key 250 holds six bytes. All 256 values
        // differ in length, and a mix-up between keys would be noticed.
        EXPECT_EQ(store().getStringForKey(std::string(1, static_cast<char>(b)) + "#"), bytes.substr(b)) << b;
    }
    // A prefix or an extension of a stored key is another key.
    EXPECT_FALSE(store().hasKey(std::string("nul")));
    EXPECT_FALSE(store().hasKey(std::string("\0\0", 2)));
}

TEST_F(UserDefaultTest, AbsentKeysGiveTheDefault) {
    store().setStringForKey("present", "x");
    EXPECT_FALSE(store().hasKey("absent"));
    EXPECT_TRUE(store().getBoolForKey("absent", true));
    EXPECT_FALSE(store().getBoolForKey("absent", false));
    EXPECT_FALSE(store().getBoolForKey("absent"));
    EXPECT_EQ(store().getIntegerForKey("absent", -5), -5);
    EXPECT_EQ(store().getIntegerForKey("absent"), 0);
    EXPECT_EQ(store().getFloatForKey("absent", 2.5f), 2.5f);
    EXPECT_EQ(store().getFloatForKey("absent"), 0.f);
    EXPECT_EQ(store().getStringForKey("absent", "fallback"), "fallback");
    EXPECT_EQ(store().getStringForKey("absent"), "");
    // The reading without a default tells an absent key from an empty text.
    store().setStringForKey("empty", "");
    EXPECT_EQ(store().findStringForKey("absent"), std::nullopt);
    EXPECT_EQ(store().findStringForKey("empty"), std::string());
    EXPECT_EQ(store().findStringForKey("present"), "x");
    // Reading does not store the default.
    EXPECT_FALSE(store().hasKey("absent"));
    // The restart shows that the defaults handed to the getters did not reach the file either.
    EXPECT_FALSE(restart().hasKey("absent"));
}

TEST_F(UserDefaultTest, DeletedKeysStayDeletedAfterARestart) {
    store().setIntegerForKey("gone", 3);
    store().setIntegerForKey("kept", 4);
    // The restart comes first so that the key is loaded from the file. The deletion then has to
    // remove a saved record, not merely cancel a pending change.
    restart().deleteValueForKey("gone");
    // Deleting an absent key is allowed and changes nothing.
    store().deleteValueForKey("never there");
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(store().getIntegerForKey("gone", 9), 9);
    restart();
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(store().getIntegerForKey("kept"), 4);
}

TEST_F(UserDefaultTest, ASetReplacesTheValueAndItsType) {
    store().setStringForKey("k", "text");
    store().setIntegerForKey("k", 12);
    EXPECT_EQ(store().getIntegerForKey("k"), 12);
    store().setBoolForKey("k", true);
    // Read after a restart, so the type of the last set must have been saved too: the earlier text
    // and the 12 are both gone.
    EXPECT_EQ(restart().getStringForKey("k"), "true");
    EXPECT_TRUE(store().getBoolForKey("k"));
}

TEST_F(UserDefaultTest, TypedGettersReadOtherTypesLeniently) {
    store().setIntegerForKey("int", 42);
    store().setFloatForKey("float", 2.75f);
    store().setBoolForKey("bool", true);
    store().setStringForKey("number text", "17");
    store().setStringForKey("real text", "-3.5");
    store().setStringForKey("word", "hello");
    store().setStringForKey("true text", "true");

    EXPECT_EQ(store().getStringForKey("int"), "42");
    EXPECT_EQ(store().getStringForKey("float"), "2.75");
    EXPECT_EQ(store().getStringForKey("bool"), "true");
    EXPECT_EQ(store().findStringForKey("bool"), "true");
    EXPECT_EQ(store().getIntegerForKey("number text"), 17);
    // Fractions are cut towards zero: -3.5 gives -3, not -4, and 2.75 below gives 2.
    EXPECT_EQ(store().getIntegerForKey("real text"), -3);
    EXPECT_EQ(store().getIntegerForKey("float"), 2);
    EXPECT_EQ(store().getIntegerForKey("bool"), 1);
    EXPECT_EQ(store().getFloatForKey("int"), 42.f);
    EXPECT_EQ(store().getFloatForKey("real text"), -3.5f);
    EXPECT_TRUE(store().getBoolForKey("int"));
    EXPECT_TRUE(store().getBoolForKey("true text"));
    // The text handed over in place is the text the copying reading gives, for every type.
    for (const char* key : {"int", "float", "bool", "number text", "word", "absent"}) {
        std::optional<std::string> inPlace;
        // The callback gets a null pointer for an absent key. inPlace then stays empty, which
        // equals the nullopt that findStringForKey() returns.
        store().readStringForKey(key, [&](const std::string* text) {
            if (text) inPlace = *text;
        });
        EXPECT_EQ(inPlace, store().findStringForKey(key)) << key;
    }
    // Text that is no number of the asked type gives the default.
    EXPECT_EQ(store().getIntegerForKey("word", 8), 8);
    EXPECT_EQ(store().getFloatForKey("word", 8.5f), 8.5f);
    EXPECT_TRUE(store().getBoolForKey("word", true));
    EXPECT_FALSE(store().getBoolForKey("word", false));
}

TEST_F(UserDefaultTest, FlushPutsEveryChangeOnDiskBeforeItReturns) {
    // The writer may save some of these values along the way, but only the last one, 499, has to
    // be on disk after the flush.
    for (int i = 0; i < 500; ++i) store().setIntegerForKey("counter", i);
    store().setStringForKey("name", "ada");
    store().flush();
    // Decodes the raw file rather than asking the store, which could answer from memory.
    auto onDisk = UserDefaultFormat::decode(readRaw(storePath()));
    ASSERT_TRUE(onDisk.has_value());
    const UserDefaultFormat::Entries expected = {
        {"counter", {UserDefaultFormat::Type::Integer, "499"}},
        {"name", {UserDefaultFormat::Type::String, "ada"}},
    };
    EXPECT_EQ(*onDisk, expected);
}

TEST_F(UserDefaultTest, DestroyingTheStoreWritesWhatIsPending) {
    store().setStringForKey("late", "change");
    UserDefault::destroyInstance();
    auto onDisk = UserDefaultFormat::decode(readRaw(storePath()));
    ASSERT_TRUE(onDisk.has_value());
    // No flush() was called, so the change can only be here if it was written by the writer thread
    // or on destruction. at() throws if the key is missing.
    EXPECT_EQ(onDisk->at("late").bytes, "change");
}

TEST_F(UserDefaultTest, StoresOnDifferentFilesAreIndependent) {
    {
        // The inner scope destroys both stores, which writes their files, before the same paths
        // are opened again below.
        UserDefault a(folder.path() + "a.store");
        UserDefault b(folder.path() + "b.store");
        a.setIntegerForKey("k", 1);
        b.setIntegerForKey("k", 2);
    }
    UserDefault a(folder.path() + "a.store");
    UserDefault b(folder.path() + "b.store");
    EXPECT_EQ(a.getIntegerForKey("k"), 1);
    EXPECT_EQ(b.getIntegerForKey("k"), 2);
}

// The write is cut short at every byte of the new file and once more just before the rename,
// as a crash would cut it. Each time the store must come back with exactly the old content,
// without calling it damaged, and without the leftover temporary file.
TEST_F(UserDefaultTest, AWriteInterruptedAnywhereLeavesTheOldContent) {
    store().setStringForKey("greeting", "old");
    store().setIntegerForKey("count", 1);
    store().setBoolForKey("flag", false);
    store().flush();
    const std::string oldFile = readRaw(storePath());

    // Builds the exact content the store will try to write below, untouched flag included, to
    // learn its size. If the two sets in the loop change, these entries must change with them, or
    // the cuts no longer cover the whole file.
    UserDefaultFormat::Entries next = *UserDefaultFormat::decode(oldFile);
    next["greeting"] = {UserDefaultFormat::Type::String, "a new and longer greeting"};
    next["count"] = {UserDefaultFormat::Type::Integer, "2"};
    const size_t newSize = UserDefaultFormat::encode(next).size();
    UserDefault::destroyInstance();

    // The bound is inclusive: at cut == newSize all bytes are written and only the rename is
    // missing.
    for (size_t cut = 0; cut <= newSize; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes of " + std::to_string(newSize));
        LogCapture logs;
        // Set before the first change, because the writer thread may start at any time after it.
        // It stays set until the store is destroyed, since that writes pending changes too, and is
        // lifted only then, so that the reopening below runs undisturbed.
        FileUtils::setAtomicWriteInterruptForTesting(cut);
        store().setStringForKey("greeting", "a new and longer greeting");
        store().setIntegerForKey("count", 2);
        store().flush();
        UserDefault::destroyInstance();
        FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);

        // Compared before store() is called again, so this is the file as the interrupted write
        // left it.
        EXPECT_EQ(readRaw(storePath()), oldFile);
        EXPECT_EQ(store().getStringForKey("greeting"), "old");
        EXPECT_EQ(store().getIntegerForKey("count"), 1);
        EXPECT_TRUE(store().hasKey("flag"));
        // Reopening the store for the checks above has removed the leftover temporary, so only the
        // store file remains.
        EXPECT_EQ(folder.names(), std::vector<std::string>{"UserDefault.store"});
        EXPECT_TRUE(logs.lines.empty());
        // Ends the instance so that the next round starts from the file and its interrupt meets a
        // freshly opened store.
        UserDefault::destroyInstance();
    }

    // The same changes without an interrupt now succeed, which shows that the old content survived
    // above because of the cut and not because the changes were ignored.
    store().setStringForKey("greeting", "a new and longer greeting");
    store().setIntegerForKey("count", 2);
    EXPECT_EQ(restart().getStringForKey("greeting"), "a new and longer greeting");
    EXPECT_EQ(store().getIntegerForKey("count"), 2);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"UserDefault.store"});
}

// What a power loss can leave: the old file beside a temporary holding any prefix of the new.
TEST_F(UserDefaultTest, ATornTemporaryBesideTheStoreIsIgnoredAndRemoved) {
    store().setStringForKey("k", "old");
    UserDefault::destroyInstance();
    const std::string newFile = UserDefaultFormat::encode({{"k", {UserDefaultFormat::Type::String, "new"}}});
    for (size_t cut = 0; cut <= newFile.size(); ++cut) {
        // The last round leaves a complete new file under the temporary name. Even that is
        // dropped: a write counts only once it has been renamed over the store.
        writeRaw(storePath() + ".tmp-a1B2c3", newFile.substr(0, cut));
        // This access opens the store and so triggers the clean-up that the next line checks. The
        // order of the two matters.
        EXPECT_EQ(store().getStringForKey("k"), "old") << cut;
        EXPECT_FALSE(exists(storePath() + ".tmp-a1B2c3")) << cut;
        UserDefault::destroyInstance();
    }
}

// One way to spoil a store file. The function gets the bytes of a valid file and returns what is
// put in its place; it may ignore them, as the empty and garbage cases do.
struct DamagedCase {
    const char* name;
    std::function<std::string(const std::string& good)> damage;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the same namespace as DamagedCase.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class UserDefaultDamagedTest : public UserDefaultTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(UserDefaultDamagedTest, IsSetAsideAndTheStoreStartsEmpty) {
    store().setStringForKey("secret", "value");
    store().setIntegerForKey("coins", 250);
    UserDefault::destroyInstance();
    // The store was destroyed above, so the good file is complete and no writer can replace the
    // damaged one.
    const std::string damaged = GetParam().damage(readRaw(storePath()));
    writeRaw(storePath(), damaged);

    // Installed before the store is opened, because the damage is found and logged on the first
    // access, in the next line.
    LogCapture logs;
    EXPECT_FALSE(store().hasKey("secret"));
    EXPECT_EQ(store().getIntegerForKey("coins", -1), -1);
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("UserDefault.store.damaged-1"), std::string::npos) << logs.lines[0];
    EXPECT_EQ(readRaw(storePath() + ".damaged-1"), damaged);
    // The damaged file was moved, not copied, and no new one appears until something is stored.
    EXPECT_FALSE(exists(storePath()));

    // The store works on from empty and the aside copy stays as it was.
    store().setIntegerForKey("coins", 5);
    EXPECT_EQ(restart().getIntegerForKey("coins"), 5);
    EXPECT_EQ(readRaw(storePath() + ".damaged-1"), damaged);
    // Still one line: the restart found a valid file and had nothing to report.
    EXPECT_EQ(logs.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, UserDefaultDamagedTest,
    ::testing::Values(
        DamagedCase{"Empty", [](const std::string&) { return std::string(); }},
        DamagedCase{"Garbage", [](const std::string&) { return std::string("coins=250\n\xff\xfe"); }},
        DamagedCase{"TruncatedByOneByte", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        DamagedCase{"TruncatedToTheHeader",
                    [](const std::string&) { return std::string(UserDefaultFormat::kMagic); }},
        DamagedCase{"BadChecksum",
                    [](const std::string& g) {
                        std::string d = g;
                        // The checksum sits at the end of the file, so this flips one bit of it
                        // and leaves the records intact.
                        d.back() = static_cast<char>(d.back() ^ 0x40);
                        return d;
                    }},
        DamagedCase{"ValueByteChanged",
                    [](const std::string& g) {
                        std::string d = g;
                        // Changes a letter to its capital while the checksum stays as it was. The
                        // lengths still add up, so only the checksum can reveal it.
                        d[d.find("value")] = 'V';
                        return d;
                    }},
        DamagedCase{"OtherVersion",
                    [](const std::string& g) {
                        std::string d = g;
                        d[UserDefaultFormat::kMagic.size() - 2] = '2';
                        return d;
                    }},
        DamagedCase{"TrailingBytes", [](const std::string& g) { return g + "x"; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserDefaultTest, ADamagedStoreNeverOverwritesAnEarlierAsideCopy) {
    writeRaw(storePath(), "first damage");
    writeRaw(storePath() + ".damaged-2", "someone else's copy");
    {
        // The braces end this capture before the second one is made. The destructor clears the
        // sink whoever set it, so overlapping captures would silence the later one.
        LogCapture logs;
        // Opening the store moves the first damage to number 3, as 2 is the highest taken.
        // Destroying it then writes a valid file, which the second damage replaces.
        store().setStringForKey("k", "v");
        UserDefault::destroyInstance();
    }
    writeRaw(storePath(), "second damage");
    LogCapture logs;
    EXPECT_FALSE(store().hasKey("k"));
    EXPECT_EQ(logs.lines.size(), 1u);
    // Numbered one past the highest copy there, so no copy is ever replaced.
    EXPECT_FALSE(std::filesystem::exists(storePath() + ".damaged-1"));
    EXPECT_EQ(readRaw(storePath() + ".damaged-2"), "someone else's copy");
    EXPECT_EQ(readRaw(storePath() + ".damaged-3"), "first damage");
    EXPECT_EQ(readRaw(storePath() + ".damaged-4"), "second damage");
}

TEST_F(UserDefaultTest, AFolderWhereTheFileShouldBeIsMovedAside) {
    // The inner folder makes the obstacle non-empty, and the last check shows that it was moved
    // with its content.
    std::filesystem::create_directories(storePath() + "/inner");
    LogCapture logs;
    EXPECT_FALSE(store().hasKey("k"));
    EXPECT_EQ(logs.lines.size(), 1u);
    // The path is free again after the move, so a regular file can be saved there.
    store().setBoolForKey("k", true);
    EXPECT_TRUE(restart().getBoolForKey("k"));
    EXPECT_TRUE(std::filesystem::is_directory(storePath() + ".damaged-1/inner"));
}

// A FIFO would hold the start forever and a link to a 3 GiB file would be read whole: both are
// taken for damage at once, kept aside, and the store starts empty and saves again.
TEST_F(UserDefaultTest, AFifoOrAHugeFileAsTheStoreIsKeptAsideAtOnce) {
    for (const char* what : {"fifo", "huge"}) {
        SCOPED_TRACE(what);
        // Comes before the removals, since destroying the store may write the file once more.
        UserDefault::destroyInstance();
        std::filesystem::remove_all(storePath());
        // Removes the copy left by the previous round, so that numbering starts at 1 again in
        // both.
        std::filesystem::remove_all(storePath() + ".damaged-1");
        const std::string huge = storePath() + "-target";
        if (std::string(what) == "fifo") {
            ASSERT_EQ(::mkfifo(storePath().c_str(), 0644), 0);
        } else {
            std::ofstream(huge, std::ios::binary) << "x";
            // 3 << 30 is 3221225472 bytes. Extending the file by resizing needs no 3 GiB of
            // writing, and where sparse files are supported it takes hardly any disk space.
            std::filesystem::resize_file(huge, std::uintmax_t{3} << 30);
            std::filesystem::create_symlink(huge, storePath());
        }
        LogCapture logs;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store().hasKey("k"));
        // Reading the whole target would take too long for this limit. A store that blocked on the
        // FIFO would never get here and would hang the test instead.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(std::string(what) == "fifo" ? "not a regular file" : "larger than"),
                  std::string::npos)
            << logs.lines[0];
        EXPECT_NE(logs.lines[0].find("kept as " + storePath() + ".damaged-1"), std::string::npos)
            << logs.lines[0];
        store().setBoolForKey("k", true);
        EXPECT_TRUE(restart().getBoolForKey("k"));
        // Removes the link's target. In the FIFO round it does not exist, and remove() then just
        // returns false.
        std::filesystem::remove(huge);
    }
}

namespace {
// Keeps every store text written, to see which states ever reached the disk.
class WrittenTexts : public engine::FileSystemCalls {
  public:
    // Routes file system calls through this object for as long as it lives. It should be created
    // only when no write is pending that the test does not want recorded.
    WrittenTexts() { installForTesting(this); }
    ~WrittenTexts() override { installForTesting(nullptr); }
    ssize_t write(int fd, const void* data, size_t size) override {
        // The writer thread adds texts while the test thread may read them, so both sides take
        // this mutex.
        std::lock_guard lock(mutex);
        // Copies the bytes, as the buffer belongs to the caller, and then passes the call on so
        // that the file is really written.
        texts.emplace_back(static_cast<const char*>(data), size);
        return FileSystemCalls::write(fd, data, size);
    }
    std::mutex mutex;
    std::vector<std::string> texts;
};
}  // namespace

// A batch's changes reach the disk in one write, however long the batch takes: the writer
// thread never writes a state with some of them only.
TEST_F(UserDefaultTest, ABatchsChangesLandInOneWrite) {
    store().setIntegerForKey("coins", 500);
    // Puts the 500 on disk before recording starts, otherwise that write could be among the
    // recorded ones and fail the check for 300.
    ASSERT_TRUE(store().flush());
    WrittenTexts written;
    {
        // Holds back writing until the end of the scope, so both sets below belong to one state.
        UserDefault::Batch together(store());
        store().setIntegerForKey("coins", 300);
        // Gives the writer time to save coins without paid, which is what it would do if the batch
        // did not hold it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer is awake by now
        store().setStringForKey("paid", "1001");
    }
    // Must come after the batch has ended, and makes sure that the write has happened before the
    // texts are examined.
    ASSERT_TRUE(store().flush());
    // Held to the end of the test, past the restart. No store change may be added after this line,
    // because its write would wait for this same mutex.
    std::lock_guard lock(written.mutex);
    ASSERT_FALSE(written.texts.empty());
    for (const std::string& text : written.texts) {
        // Each recorded call has to decode by itself, so this relies on the store handing its
        // whole text to a single write().
        auto entries = UserDefaultFormat::decode(text);
        ASSERT_TRUE(entries.has_value());
        EXPECT_EQ(entries->at("coins").bytes, "300") << "no write before the batch ended";
        EXPECT_EQ(entries->count("paid"), 1u);
    }
    EXPECT_EQ(restart().getStringForKey("paid"), "1001");
}

}  // namespace

/*
 * Exercises the key-value store from two sides: the typed getters and setters of SPUserDefault,
 * and the raw text lying beneath them in engine::UserDefault. A test writes through one side and
 * checks through the other, enciphering the key itself whenever it goes to the engine store
 * directly. Getters also tell a callback whether the value was usable, and the fixture gathers
 * those reports in call order. Together the tests separate three states of an entry: absent,
 * present but unusable, and usable.
 */
#include "sp/SPUserDefault.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/storage/UserDefault.h"
#include "sp/SPEncryption.h"
#include "sp/TempDataFolder.h"

namespace {

using namespace std::string_literals;

class SPUserDefaultTest : public ::testing::Test {
  protected:
    // What the engine store holds under the enciphered key, or "<absent>".
    static std::string rawEntry(const std::string& key) {
        const std::string enciphered = SPEncryption::encryptString(key);
        auto* engineStore = engine::UserDefault::getInstance();
        // Asking hasKey first keeps a missing entry apart from one that holds an empty text;
        // several tests depend on that difference.
        if (!engineStore->hasKey(enciphered)) return "<absent>";
        return engineStore->getStringForKey(enciphered);
    }
    // Only the key is enciphered here. The value goes in untouched, so a test can plant text that
    // the setters would not write.
    static void putRaw(const std::string& key, const std::string& stored) {
        engine::UserDefault::getInstance()->setStringForKey(SPEncryption::encryptString(key), stored);
    }
    static std::string enc(const std::string& text) { return SPEncryption::encryptString(text); }

    // Records every report of a getter.
    SPUserDefault::ReadCallback recorder() {
        // Captures the fixture, so reports pile up across calls until a test clears them; the
        // callback must not outlive the test.
        return [this](bool usable) { reports.push_back(usable); };
    }

    // Declared before store, because members are built in this order: the folder exists before the
    // first getInstance call, and is destroyed after the store pointer is released.
    TempDataFolder folder;
    std::shared_ptr<SPUserDefault> store = SPUserDefault::getInstance();
    std::vector<bool> reports;
};

TEST_F(SPUserDefaultTest, IsOneSharedInstance) {
    EXPECT_EQ(SPUserDefault::getInstance(), store);
}

// An absent key is no failure as long as the default has some text: the getter reports true,
// returns the default and leaves the key absent.
TEST_F(SPUserDefaultTest, AbsentKeyWithADefaultTextReportsUsableAndWritesNothing) {
    EXPECT_FALSE(store->getBoolForKey("b", false, recorder()));
    EXPECT_EQ(store->getIntegerForKey("i", 7, recorder()), 7);
    EXPECT_FLOAT_EQ(store->getFloatForKey("f", 1.5f, recorder()), 1.5f);
    EXPECT_EQ(store->getStringForKey("s", "x", recorder()), "x");
    EXPECT_EQ(reports, (std::vector<bool>{true, true, true, true}));
    for (const char* key : {"b", "i", "f", "s"}) EXPECT_EQ(rawEntry(key), "<absent>") << key;
}

// The exception to the rule above: with an empty default the report is false, and the entry
// changes from absent to present but empty.
TEST_F(SPUserDefaultTest, AbsentStringWithEmptyDefaultReportsFalseAndWritesAnEmptyEntry) {
    EXPECT_EQ(store->getStringForKey("s", "", recorder()), "");
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(rawEntry("s"), "");
}

// The setter accepts an empty text, yet the next read treats it as unusable, and that read itself
// stores the default in its place.
TEST_F(SPUserDefaultTest, EmptyStringReadsAsUnusableAndTheDefaultReplacesIt) {
    store->setStringForKey("s", "");
    EXPECT_EQ(rawEntry("s"), "");
    EXPECT_EQ(store->getStringForKey("s", "fallback", recorder()), "fallback");
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(rawEntry("s"), enc("fallback"));
}

TEST_F(SPUserDefaultTest, KeysAndValuesAreStoredAsLetterTextsOfTheirText) {
    store->setBoolForKey("tutorialcompleted", true);
    store->setBoolForKey("gplayconnected", false);
    store->setIntegerForKey("coins", -42);
    store->setFloatForKey("ratio", 1.5f);
    store->setStringForKey("name", "Ann");
    EXPECT_EQ(rawEntry("tutorialcompleted"), enc("1"));
    EXPECT_EQ(rawEntry("gplayconnected"), enc("0"));
    EXPECT_EQ(rawEntry("coins"), enc("-42"));
    // Floats are written with six decimals, so 1.5 becomes 1.500000 before enciphering.
    EXPECT_EQ(rawEntry("ratio"), enc("1.500000"));
    EXPECT_EQ(rawEntry("name"), enc("Ann"));
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("coins"))
        << "the clear key never reaches the store";
}

// Usable means the text deciphers, not that it parses: "true" read as an integer gives 0, not the
// default. Only "1" is true as a bool, numbers stop at the first character that doesn't fit
// ("12abc" gives 12), and integers out of range clamp to INT_MAX or INT_MIN.
TEST_F(SPUserDefaultTest, ValuesReadBackThroughTheirParsers) {
    struct Case {
        const char* stored;  // the deciphered text put under the key
        bool asBool;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {"1", true, 1, 1.f},
        {"0", false, 0, 0.f},
        {"2", false, 2, 2.f},
        {"true", false, 0, 0.f},
        {"12abc", false, 12, 12.f},
        {" -7", false, -7, -7.f},
        {"1.500000", false, 1, 1.5f},
        {"99999999999", false, INT_MAX, 99999999999.f},
        {"-99999999999", false, INT_MIN, -99999999999.f},
    };
    for (const Case& c : cases) {
        store->setStringForKey("v", c.stored);
        reports.clear();
        // Each default differs from the expected result, so a getter that wrongly fell back to it
        // would fail here.
        EXPECT_EQ(store->getBoolForKey("v", !c.asBool, recorder()), c.asBool) << c.stored;
        EXPECT_EQ(store->getIntegerForKey("v", 555, recorder()), c.asInt) << c.stored;
        EXPECT_FLOAT_EQ(store->getFloatForKey("v", 5.5f, recorder()), c.asFloat) << c.stored;
        EXPECT_EQ(store->getStringForKey("v", "d", recorder()), c.stored);
        EXPECT_EQ(reports, (std::vector<bool>{true, true, true, true})) << c.stored;
        EXPECT_EQ(rawEntry("v"), enc(c.stored)) << "a usable read writes nothing";
    }
}

TEST_F(SPUserDefaultTest, UnusableStoredTextsGiveTheDefaultAndAreReplaced) {
    struct Case {
        const char* what;
        std::string raw;  // as it lies in the engine store
    };
    // The s suffix on the zero bytes matters: it keeps both of them, where a plain literal would
    // end at the first and encipher nothing.
    const Case cases[] = {
        {"plain number", "42"},
        {"fewer than 16 letters", enc("42").substr(0, 14)},
        {"accented text", enc("Jos\xC3\xA9")},
        {"deciphers to empty", enc("\0\0"s)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // Also overwrites the 5 that the previous case's read left behind, so each case starts
        // from its own damaged text.
        putRaw("n", c.raw);
        reports.clear();
        EXPECT_EQ(store->getIntegerForKey("n", 5, recorder()), 5) << c.what;
        EXPECT_EQ(reports, std::vector<bool>{false}) << c.what;
        EXPECT_EQ(rawEntry("n"), enc("5")) << c.what;
    }
    putRaw("b", "garbage");
    EXPECT_TRUE(store->getBoolForKey("b", true, recorder()));
    EXPECT_EQ(rawEntry("b"), enc("1"));
    putRaw("f", "garbage");
    EXPECT_FLOAT_EQ(store->getFloatForKey("f", 0.25f, recorder()), 0.25f);
    EXPECT_EQ(rawEntry("f"), enc("0.250000"));
}

// Writing such a string raises no complaint; the loss shows at the first read, which replaces the
// stored name with the default.
TEST_F(SPUserDefaultTest, StringsWithHighBytesCannotBeReadBack) {
    store->setStringForKey("name", "Jos\xC3\xA9");
    EXPECT_EQ(store->getStringForKey("name", "guest", recorder()), "guest");
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(rawEntry("name"), enc("guest"));
}

TEST_F(SPUserDefaultTest, EmbeddedZeroCutsTheString) {
    store->setStringForKey("s", "ab\0cd"s);
    EXPECT_EQ(store->getStringForKey("s", "d", recorder()), "ab");
}

TEST_F(SPUserDefaultTest, TheCallbackMayBeLeftOut) {
    store->setIntegerForKey("i", 3);
    EXPECT_EQ(store->getIntegerForKey("i", 0), 3);
    EXPECT_TRUE(store->getBoolForKey("absent-flag", true));
    // An empty default on an absent key takes the path that reports false, so a missing callback
    // is tolerated there too.
    EXPECT_EQ(store->getStringForKey("absent", ""), "");
}

TEST_F(SPUserDefaultTest, RemoveValueDeletesTheEncipheredEntry) {
    store->setIntegerForKey("coins", 9);
    store->setIntegerForKey("score_0", 4);
    store->removeValue("coins");
    EXPECT_EQ(rawEntry("coins"), "<absent>");
    EXPECT_EQ(rawEntry("score_0"), enc("4"));
    EXPECT_EQ(store->getIntegerForKey("coins", 0), 0);
}

TEST_F(SPUserDefaultTest, ValuesSurviveARestartAndTheFileHoldsOnlyLetters) {
    store->setIntegerForKey("coins", 1234);
    store->setBoolForKey("tutorialcompleted", true);
    store->setFloatForKey("world_timer_left_app", 0.5f);
    store->setStringForKey("greeting", "hello");
    store->setStringForKey("gone", "soon");
    store->removeValue("gone");
    // Drops the fixture's hold on the old instance before the stores restart; the values are then
    // read through a newly fetched one.
    store.reset();
    TempDataFolder::restartStores();

    const std::string onDisk = TempDataFolder::read(engine::UserDefault::getInstance()->getFilePath());
    EXPECT_FALSE(onDisk.empty());
    for (const char* clear : {"coins", "tutorialcompleted", "hello", "1234", "greeting"}) {
        EXPECT_EQ(onDisk.find(clear), std::string::npos) << clear;
    }

    auto reopened = SPUserDefault::getInstance();
    EXPECT_EQ(reopened->getIntegerForKey("coins", 0, recorder()), 1234);
    EXPECT_TRUE(reopened->getBoolForKey("tutorialcompleted", false, recorder()));
    EXPECT_FLOAT_EQ(reopened->getFloatForKey("world_timer_left_app", 0.f, recorder()), 0.5f);
    EXPECT_EQ(reopened->getStringForKey("greeting", "", recorder()), "hello");
    // The removed key comes back absent, and with an empty default that yields the single false at
    // the end of the reports.
    EXPECT_EQ(reopened->getStringForKey("gone", "", recorder()), "");
    EXPECT_EQ(reports, (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(SPUserDefaultTest, WrittenBackDefaultsSurviveARestart) {
    putRaw("checkpointscore", "damaged");
    EXPECT_EQ(store->getIntegerForKey("checkpointscore", 15), 15);
    store.reset();
    TempDataFolder::restartStores();
    // Checked in the raw entry, since a getter called with default 15 would return 15 even if
    // nothing had been saved.
    EXPECT_EQ(rawEntry("checkpointscore"), enc("15"));
}

TEST_F(SPUserDefaultTest, ANullKeyIsTheEmptyKey) {
    store->setIntegerForKey(nullptr, 8);
    EXPECT_EQ(store->getIntegerForKey("", 0), 8);
    store->removeValue(nullptr);
    EXPECT_EQ(rawEntry(""), "<absent>");
}

// The letters of a key are worked out once and kept; a caller inventing keys by the hundred (and
// a read callback doing so while its own key's letters are in use) still reaches the right entries.
TEST_F(SPUserDefaultTest, ManyKeysEachReachTheirOwnEntry) {
    EXPECT_EQ(store->getIntegerForKey("outer", 5,
                                      [this](bool) {
                                          for (int i = 0; i < 400; ++i)
                                              store->setIntegerForKey(("k" + std::to_string(i)).c_str(), i);
                                      }),
              5);
    // Makes the second read take the unusable path, so the getter must also write its default
    // under the right key although its callback stores 400 further keys.
    putRaw("outer", "");
    EXPECT_EQ(store->getIntegerForKey("outer", 6,
                                      [this](bool) {
                                          // Starts at 400 so that these keys are new rather than
                                          // repeats of the first batch.
                                          for (int i = 400; i < 800; ++i)
                                              store->setIntegerForKey(("k" + std::to_string(i)).c_str(), i);
                                      }),
              6);
    EXPECT_EQ(rawEntry("outer"), enc("6"));
    // Samples both ends of the first batch, two neighbours within it and the last key of the
    // second.
    for (int i : {0, 255, 256, 399, 799}) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(rawEntry(key), enc(std::to_string(i))) << key;
        EXPECT_EQ(store->getIntegerForKey(key.c_str(), -1), i) << key;
    }
}

}  // namespace

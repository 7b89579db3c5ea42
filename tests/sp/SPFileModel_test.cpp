/*
 * Checks how a JSON document survives the trip between memory and a file, plain or enciphered. A
 * test typically writes raw bytes into a temporary folder or starts without a file, opens a model
 * that loads at construction, edits the document in place, saves, and compares the bytes on disk
 * or the document of a second model opened on the same name. Log lines are captured alongside,
 * because a load that fails still gives an empty object and shows itself there. Later tests force
 * interrupted, held and failing writes to check that old content stays until new content can
 * replace it.
 */
#include "sp/SPFileModel.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "sp/SPEncryption.h"
#include "sp/TempDataFolder.h"
#include "support/RecordingFileSystemCalls.h"

namespace {

// Opens the document to the test, plain or enciphered.
class TestModel : public SPFileModel {
  public:
    // The base constructor is given the deferred-load tag and the load is started from this body,
    // which leaves room to change the model's state before the file is touched.
    TestModel(std::string fileName, bool enciphered, bool holdSavesAtLoad = false)
        : SPFileModel(std::move(fileName), enciphered, DeferredLoad{}) {
        // Must come before preload(): loading a name with no file creates that file, so a hold set
        // afterwards would come too late to keep the folder empty.
        if (holdSavesAtLoad) holdSaves();
        preload();
    }
    // Hands out the live document, not a copy. Edits through it stay in memory until save() is
    // called.
    rapidjson::Document& document() { return document_; }
};

// Models are opened by bare name and resolve it inside this folder, so a test can plant a file
// before opening and read it back after saving.
class SPFileModelTest : public ::testing::Test {
  protected:
    engine::RefPtr<TestModel> open(bool enciphered, const std::string& name = "model.json") {
        return engine::make<TestModel>(name, enciphered);
    }
    // Counts the entries directly inside the folder, whatever their names, so temporaries and
    // kept-aside copies show up as well as the model's own file.
    size_t filesInFolder() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            (void)entry;
            ++count;
        }
        return count;
    }

    TempDataFolder folder;
    LogCapture log;
};

TEST_F(SPFileModelTest, FirstStartCreatesAnEmptyObject) {
    struct Case {
        bool enciphered;
        std::string content;
    };
    // The expected bytes are those of an empty object in each form. Creating the file is part of
    // the load, as no save() is called here.
    for (const Case& c : {Case{false, "{}"}, Case{true, SPEncryption::encryptString("{}")}}) {
        const std::string name = c.enciphered ? "enciphered" : "plain";
        auto model = open(c.enciphered, name);
        EXPECT_EQ(TempDataFolder::read(folder.file(name)), c.content) << name;
        EXPECT_TRUE(model->document().IsObject());
        EXPECT_EQ(model->document().MemberCount(), 0u);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SPFileModelTest, ThePlainConstructorLoadsAPlainFile) {
    TempDataFolder::write(folder.file("given.json"), R"({"x":[1,2]})");
    // Uses the class itself rather than TestModel, so the ordinary one-argument constructor has to
    // do the load on its own.
    auto model = engine::make<SPFileModel>("given.json");
    EXPECT_EQ(model->getFileName(), "given.json");
    EXPECT_EQ(model->getFilePath(), folder.path() + "given.json");
    model->save();
    EXPECT_EQ(TempDataFolder::read(folder.file("given.json")), R"({"x":[1,2]})")
        << "read and written back alike";
}

TEST_F(SPFileModelTest, UnusableContentLoadsAsAnEmptyObjectWithTheLogLine) {
    struct Case {
        bool enciphered;
        std::string content;
    };
    // Covers wrong root types, empty and truncated text, and content in the wrong form for the
    // model. The run of 100,000 opening brackets tests depth: a parser that recurses once per
    // level could exhaust its stack there instead of reporting an error.
    const Case cases[] = {
        {false, "[1,2]"},
        {false, ""},
        {false, "not json"},
        {false, R"({"a":)"},
        {false, "42"},
        {false, "null"},
        {false, std::string(100000, '[')},
        {true, "{}"},  // plain text read by an enciphered model
        {true, R"({"puritems":[1000]})"},
        {true, SPEncryption::encryptString("[1,2]")},
        {true, SPEncryption::encryptString("{\"a\":")},
        {true, "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"},
    };
    for (const Case& c : cases) {
        TempDataFolder::write(folder.file("bad"), c.content);
        // A fresh capture for each case keeps the lines of earlier cases out of the exact
        // comparison below.
        LogCapture capture;
        auto model = open(c.enciphered, "bad");
        EXPECT_TRUE(model->document().IsObject()) << c.content.substr(0, 40);
        EXPECT_EQ(model->document().MemberCount(), 0u);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"invalida data: " + folder.file("bad")})
            << c.content.substr(0, 40);
        EXPECT_EQ(TempDataFolder::read(folder.file("bad")), c.content) << "the bad file stays until a save";
    }
}

TEST_F(SPFileModelTest, MembersKeepTheirOrderOnDiskAndAfterReload) {
    for (bool enciphered : {false, true}) {
        const std::string name = enciphered ? "ordered.enc" : "ordered";
        auto model = open(enciphered, name);
        auto& doc = model->document();
        // The keys go in as z, a, list so that neither sorting by name nor reversing the order
        // could pass. The array holds 3 before 1 for the same reason.
        doc.AddMember("z", 1, model->getAllocator());
        doc.AddMember("a", 2, model->getAllocator());
        doc.AddMember("list", rapidjson::Value(rapidjson::kArrayType), model->getAllocator());
        doc["list"].PushBack(3, model->getAllocator()).PushBack(1, model->getAllocator());
        model->save();

        const std::string expected = R"({"z":1,"a":2,"list":[3,1]})";
        const std::string onDisk = TempDataFolder::read(folder.file(name));
        EXPECT_EQ(enciphered ? SPEncryption::decryptString(onDisk) : onDisk, expected);
        if (enciphered) {
            // Comparing with a fresh encryption of the same text also requires the cipher to give
            // equal output for equal input.
            EXPECT_EQ(onDisk, SPEncryption::encryptString(expected));
        }

        auto reloaded = open(enciphered, name);
        auto it = reloaded->document().MemberBegin();
        ASSERT_EQ(reloaded->document().MemberCount(), 3u);
        EXPECT_STREQ((it++)->name.GetString(), "z");
        EXPECT_STREQ((it++)->name.GetString(), "a");
        EXPECT_STREQ(it->name.GetString(), "list");
    }
}

// The library's quick number parse lands some doubles a unit off, so a document loaded and
// saved unchanged drifted; its full-precision parse misreads zeros with an exponent. Every
// number reads as the C library reads it, and a save and reload keeps it to the bit.
TEST_F(SPFileModelTest, NumbersReadExactlySoASaveAndReloadKeepsThem) {
    // The values sit on edges of the number formats. 9007199254740993 is 2^53 + 1, which no double
    // holds, so it reads as 9007199254740992. 18446744073709551615 is the largest unsigned 64-bit
    // integer and the next entry is one past it, so that one has to become a double. 1e-400 is too
    // small for a double and reads as zero.
    const char* const numbers[] = {
        "0.30000000000000004",
        "2.2250738585072011e-308",
        "1.7976931348623157e308",
        "5e-324",
        "9007199254740993",
        "123456789012345678901234567890",
        "10200e30",
        "0e-51",
        "0e51",
        "-0e-330",
        "0e-324",
        "0.0e-330",
        "1e-400",
        "4.9406564584124654e-324",
        "-2147483649",
        "4294967296",
        "18446744073709551615",
        "18446744073709551616",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        TempDataFolder::write(folder.file("numbers.json"), std::string(R"({"n":)") + number + "}");
        auto model = open(false, "numbers.json");
        // Stops the test before the lookup below, since rapidjson's operator[] asserts when the
        // member is missing.
        ASSERT_TRUE(model->document().HasMember("n"));
        const rapidjson::Value& n = model->document()["n"];
        ASSERT_TRUE(n.IsNumber());
        const double wanted = std::strtod(number, nullptr);
        EXPECT_EQ(n.GetDouble(), wanted);
        // Equality treats -0.0 and 0.0 as the same, so "-0e-330" needs its sign compared
        // separately.
        EXPECT_EQ(std::signbit(n.GetDouble()), std::signbit(wanted));
        model->save();
        const std::string once = TempDataFolder::read(folder.file("numbers.json"));
        auto reloaded = open(false, "numbers.json");
        EXPECT_EQ(reloaded->document()["n"].GetDouble(), wanted) << once;
        reloaded->save();
        // The first save may spell a number differently from the input, so the second save is
        // compared with the first one's text: once written, the spelling must no longer change.
        EXPECT_EQ(TempDataFolder::read(folder.file("numbers.json")), once);
    }
}

TEST_F(SPFileModelTest, WholeNumbersKeepTheirIntegerTypes) {
    // Apart from 7 and -7, each value is the limit of a type: c is the largest unsigned 32-bit
    // integer, d the smallest signed 64-bit one and e the largest unsigned 64-bit one. A detour
    // through double would lose the last digits of e.
    TempDataFolder::write(
        folder.file("whole.json"),
        R"({"a":7,"b":-7,"c":4294967295,"d":-9223372036854775808,"e":18446744073709551615})");
    auto model = open(false, "whole.json");
    const auto& doc = model->document();
    EXPECT_TRUE(doc["a"].IsInt());
    EXPECT_EQ(doc["a"].GetInt(), 7);
    EXPECT_EQ(doc["b"].GetInt(), -7);
    EXPECT_TRUE(doc["c"].IsUint());
    // 4294967295 is above the signed 32-bit maximum of 2147483647, so it must report as unsigned
    // and not as int.
    EXPECT_FALSE(doc["c"].IsInt());
    EXPECT_EQ(doc["c"].GetUint(), 4294967295u);
    EXPECT_TRUE(doc["d"].IsInt64());
    EXPECT_EQ(doc["d"].GetInt64(), INT64_MIN);
    EXPECT_TRUE(doc["e"].IsUint64());
    EXPECT_EQ(doc["e"].GetUint64(), UINT64_MAX);
    model->save();
    EXPECT_EQ(TempDataFolder::read(folder.file("whole.json")),
              R"({"a":7,"b":-7,"c":4294967295,"d":-9223372036854775808,"e":18446744073709551615})");
}

// A number past the double range would load as an infinity that no save can write: every later
// save of the shop would be refused. It makes the file unusable instead, kept aside at the save.
TEST_F(SPFileModelTest, ANumberBeyondTheDoubleRangeMakesTheFileUnusable) {
    using namespace std::string_literals;
    // The largest double is about 1.798e308, so 1541e308, 1e309 and -2e308 all lie outside the
    // range. The last text has a zero byte where the value belongs; the s suffix takes the
    // literal's full length, so that byte and the closing brace reach the file.
    for (const std::string& text :
         {R"({"puritems":[1000,1541e308]})"s, R"({"n":1e309})"s, R"({"n":-2e308})"s, "{\"n\":\0}"s}) {
        SCOPED_TRACE(text);
        TempDataFolder::write(folder.file("big.json"), text);
        LogCapture capture;
        auto model = open(false, "big.json");
        EXPECT_EQ(model->document().MemberCount(), 0u);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"invalida data: " + folder.file("big.json")});
        // The empty object left by the failed load must still accept members and save normally.
        model->document().AddMember("puritems", 3, model->getAllocator());
        model->save();
        EXPECT_EQ(TempDataFolder::read(folder.file("big.json")), R"({"puritems":3})");
    }
}

// An escape naming half a surrogate pair reads, but an enciphered file (ASCII only) cannot write
// it: such a file would refuse every later save, so it is unusable, kept aside at the next save.
TEST_F(SPFileModelTest, AnEncipheredDocumentThatCannotBeWrittenBackIsUnusable) {
    // The raw strings leave the escapes for the JSON parser to read. One lone surrogate is in a
    // member name and the other in an array element, so both places are checked.
    for (const char* json : {R"({"puritems":[1],"x\uDE03":1})", R"({"puritems":["\uDFa6"]})"}) {
        SCOPED_TRACE(json);
        TempDataFolder::write(folder.file("shop"), SPEncryption::encryptString(json));
        LogCapture capture;
        auto model = open(true, "shop");
        EXPECT_EQ(model->document().MemberCount(), 0u);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"invalida data: " + folder.file("shop")});
        model->document().AddMember("puritems", 3, model->getAllocator());
        model->save();
        EXPECT_EQ(SPEncryption::decryptString(TempDataFolder::read(folder.file("shop"))),
                  R"({"puritems":3})");
    }
}

TEST_F(SPFileModelTest, ASaveInterruptedAnywhereLeavesTheOldFileLoadable) {
    for (bool enciphered : {false, true}) {
        const std::string name = enciphered ? "shop.enc" : "shop";
        auto model = open(enciphered, name);
        auto& alloc = model->getAllocator();
        model->document().AddMember("puritems", rapidjson::Value(rapidjson::kArrayType), alloc);
        model->document()["puritems"].PushBack(1000, alloc);
        model->save();
        const std::string before = TempDataFolder::read(folder.file(name));

        // These two values exist only in memory while the saves below are being cut short. The
        // file must go on holding the single 1000.
        model->document()["puritems"].PushBack(2000, alloc).PushBack(2001, alloc);
        const std::string newText = R"({"puritems":[1000,2000,2001]})";
        const size_t newSize = enciphered ? SPEncryption::encryptString(newText).size() : newText.size();
        // Tries each possible length, both ends included. The plain text is 29 bytes, so cuts 0 to
        // 29 give 30 saves. At the last cut all the bytes are out, yet the old file must still be
        // in place.
        for (size_t cut = 0; cut <= newSize; ++cut) {
            engine::FileUtils::setAtomicWriteInterruptForTesting(cut);
            model->save();
            // The interrupt is set through a static call and not on the model, so it is cleared
            // after each save to let later writes finish.
            engine::FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);
            ASSERT_EQ(TempDataFolder::read(folder.file(name)), before) << "cut after " << cut << " bytes";
        }
        EXPECT_GT(filesInFolder(), 1u) << "the interrupted saves left their temporaries";

        LogCapture capture;
        auto reloaded = open(enciphered, name);
        // Other lines are allowed here; what matters is that the old file was not judged unusable.
        for (const auto& line : capture.lines()) EXPECT_EQ(line.find("invalida data"), std::string::npos);
        ASSERT_TRUE(reloaded->document().HasMember("puritems"));
        EXPECT_EQ(reloaded->document()["puritems"].Size(), 1u);
        // The enciphered pass runs second in the same folder, where the plain pass has left
        // "shop", hence two files instead of one.
        EXPECT_EQ(filesInFolder(), enciphered ? 2u : 1u) << "the reload cleared its own temporaries";

        // The first model still holds all three numbers, so one uninterrupted save is enough to
        // bring the file up to date.
        model->save();
        const std::string after = TempDataFolder::read(folder.file(name));
        EXPECT_EQ(enciphered ? SPEncryption::decryptString(after) : after, newText);
    }
}

TEST_F(SPFileModelTest, NonAsciiTextSurvivesAnEncipheredFile) {
    auto model = open(true, "names");
    model->document().AddMember("name", rapidjson::Value("Jos\xC3\xA9", model->getAllocator()),
                                model->getAllocator());
    model->save();
    const std::string deciphered = SPEncryption::decryptString(TempDataFolder::read(folder.file("names")));
    // The two UTF-8 bytes C3 A9 are the character U+00E9, written as an escape so that the text
    // handed to the cipher is plain ASCII. The plain file further down keeps the raw bytes.
    EXPECT_EQ(deciphered, R"({"name":"Jos\u00E9"})");
    auto reloaded = open(true, "names");
    EXPECT_STREQ(reloaded->document()["name"].GetString(), "Jos\xC3\xA9");

    auto plain = open(false, "names.plain");
    plain->document().AddMember("name", rapidjson::Value("Jos\xC3\xA9", plain->getAllocator()),
                                plain->getAllocator());
    plain->save();
    EXPECT_EQ(TempDataFolder::read(folder.file("names.plain")), "{\"name\":\"Jos\xC3\xA9\"}");
}

TEST_F(SPFileModelTest, ADocumentJsonCannotWriteIsNotSaved) {
    auto model = open(false, "nan");
    // JSON has no spelling for NaN, so writing the document fails. The file keeps the "{}" it got
    // when the model was opened.
    model->document().AddMember("x", std::numeric_limits<double>::quiet_NaN(), model->getAllocator());
    LogCapture capture;
    model->save();
    EXPECT_EQ(TempDataFolder::read(folder.file("nan")), "{}");
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(SPFileModelTest, WithoutAFileNameNothingIsReadOrWritten) {
    // Starts before the model is opened, so the two expected lines cover the load as well as the
    // save.
    LogCapture capture;
    auto model = open(false, "");
    EXPECT_TRUE(model->document().IsObject());
    model->document().AddMember("a", 1, model->getAllocator());
    model->save();
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"Yo forgot to set file name", "Yo forgot to set file name"}));
    EXPECT_EQ(filesInFolder(), 0u);
}

// One passing read error must not destroy the file: the first save keeps it aside, under a
// number no earlier copy holds, and later saves keep nothing more.
TEST_F(SPFileModelTest, AnUnusableFileIsKeptAsideBeforeTheFirstSaveReplacesIt) {
    struct Case {
        bool enciphered;
        std::string content;
    };
    // The last content is given with an explicit length of 6, because its final zero byte would
    // otherwise be taken as the end of the string and dropped.
    const Case cases[] = {
        {false, "not json"},
        {false, ""},
        {true, "{\"plain\":1}"},
        {true, std::string("KAKA\xff\x00", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Empties the folder between cases so that the file count below starts from nothing.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        TempDataFolder::write(folder.file("m"), c.content);
        // Occupies number 1, so the copy has to move on to number 2 and leave this one unchanged.
        TempDataFolder::write(folder.file("m.damaged-1"), "an earlier copy");
        auto model = open(c.enciphered, "m");
        EXPECT_EQ(TempDataFolder::read(folder.file("m")), c.content) << "loading alone changes nothing";

        model->document().AddMember("a", 1, model->getAllocator());
        model->save();
        EXPECT_EQ(TempDataFolder::read(folder.file("m.damaged-1")), "an earlier copy");
        EXPECT_EQ(TempDataFolder::read(folder.file("m.damaged-2")), c.content);
        model->save();
        // The three files are the new "m", the earlier copy and the one kept at the first save. A
        // fourth would mean the second save had kept the good file aside too.
        EXPECT_EQ(filesInFolder(), 3u);
        EXPECT_EQ(open(c.enciphered, "m")->document()["a"].GetInt(), 1);
    }
}

TEST_F(SPFileModelTest, AGoodFileIsNeverKeptAside) {
    TempDataFolder::write(folder.file("m"), "{\"a\":1}");
    auto model = open(false, "m");
    model->save();
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(SPFileModelTest, HeldSavesGoOutAsOneWriteWhenReleased) {
    // In place before the model exists, so a write made while loading would be counted as well.
    testing_support::RecordingFileSystemCalls calls;
    auto model = engine::make<TestModel>("m", true, true);
    for (int i = 0; i < 5; ++i) {
        // Passing the allocator makes rapidjson copy the text. The string from std::to_string is
        // gone at the end of this statement, and a key that merely pointed to it would dangle.
        rapidjson::Value key(std::to_string(i).c_str(), model->getAllocator());
        model->document().AddMember(key, rapidjson::Value(i), model->getAllocator());
        model->save();
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("m"))) << "nothing is written while held";
    model->releaseSaves();
    // Six writes are held back, the creation of the missing file and five saves, and releasing
    // them must replace the file once, with the final state.
    EXPECT_EQ(calls.replacements("m"), 1);
    EXPECT_EQ(open(true, "m")->document().MemberCount(), 5u);
}

}  // namespace

TEST_F(SPFileModelTest, AFailedSaveIsTriedAgainUntilItLandsWithOneLogLine) {
    auto model = open(true, "shop.enc");
    auto& alloc = model->getAllocator();
    model->document().AddMember("puritems", rapidjson::Value(rapidjson::kArrayType), alloc);
    model->document()["puritems"].PushBack(1003, alloc);
    const std::string saved = SPEncryption::encryptString(R"({"puritems":[1003]})");

    // The retries run on the scheduler, a quarter of a second apart.
    auto& scheduler = engine::Director::getInstance()->getScheduler();
    testing_support::RecordingFileSystemCalls calls;
    // Set after the model was opened, so creating the file does not use up a failure. The save
    // takes the first of the three and the first two retries take the others, which leaves the
    // third retry to succeed.
    calls.failWrites("shop.enc", 3, ENOSPC);
    model->save();
    EXPECT_NE(TempDataFolder::read(folder.file("shop.enc")), saved) << "the disk was full";

    // Sixty frames make one second. Three retries a quarter of a second apart need about 45
    // frames, so the limit leaves some slack, and the loop stops as soon as the file matches.
    for (int frame = 0; frame < 60 && TempDataFolder::read(folder.file("shop.enc")) != saved; ++frame)
        scheduler.update(1.f / 60.f);
    EXPECT_EQ(TempDataFolder::read(folder.file("shop.enc")), saved);
    // Zero left shows that the retries really ran into the failing writes before one landed.
    EXPECT_EQ(calls.failsLeft(), 0);
    size_t failures = 0;
    // The comparison adds 1 for each line that reports a failed save and 0 for other lines.
    for (const auto& line : log.lines()) failures += line.find("not saved") != std::string::npos;
    EXPECT_EQ(failures, 1u) << "one line for the whole failing stretch";
    EXPECT_FALSE(scheduler.isScheduled("SPFileModel.retry", model.get())) << "no retry after success";
}

/*
 * Covers the text format that drives a run: one command per line, led by the frame it belongs to.
 * Parsing either yields a script or fills an error string that names the offending line. A parsed
 * script can be queried by frame, asked whether it writes output, and have its output paths
 * confined to one folder. The last tests read from disk, where a folder, an endless device and a
 * missing file must each end in an error.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

namespace {

using K = ScriptCommand::Kind;

TEST(InputScriptTest, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    std::string error;
    auto script = InputScript::parse(
        "# a run\n"
        "\n"
        "10 tap 540 960\n"
        "12 down 1.5 2\r\n"
        "13 move 3 4\n"
        "14 up 5 6\n"
        "20 key back\n"
        "30 background\n"
        "40 foreground\n"
        "50 screenshot out/a.png\n"
        "50 dump out/a.json\n"
        "60 quit\n",
        error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    // Twelve lines go in, and the comment and the blank one produce nothing, which leaves ten. The
    // \r\n ending on the "down" line must not spoil its last number.
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0].kind, K::Tap);
    EXPECT_EQ(c[0].frame, 10);
    EXPECT_FLOAT_EQ(c[0].x, 540.f);
    EXPECT_FLOAT_EQ(c[0].y, 960.f);
    EXPECT_EQ(c[1].kind, K::Down);
    EXPECT_FLOAT_EQ(c[1].x, 1.5f);
    EXPECT_EQ(c[4].kind, K::KeyBack);
    EXPECT_EQ(c[5].kind, K::Background);
    EXPECT_EQ(c[6].kind, K::Foreground);
    EXPECT_EQ(c[7].kind, K::Screenshot);
    EXPECT_EQ(c[7].path, "out/a.png");
    EXPECT_EQ(c[8].kind, K::Dump);
    EXPECT_EQ(c[9].kind, K::Quit);

    // Commands that share a frame come back in the order they were written, so the screenshot is
    // taken up before the dump.
    auto at50 = script->commandsAt(50);
    ASSERT_EQ(at50.size(), 2u);
    EXPECT_EQ(at50[0].kind, K::Screenshot);
    EXPECT_EQ(at50[1].kind, K::Dump);
}

TEST(InputScriptTest, MalformedLinesAreRejectedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* needle;
    } const cases[] = {
        {"x tap 1 2", "line 1"},   {"-1 tap 1 2", "line 1"},   {"1 tap 1", "line 1"},
        {"1 tap 1 two", "line 1"}, {"# ok\n2 jump", "line 2"}, {"1 key home", "line 1"},
        {"1 quit now", "line 1"},  {"1 screenshot", "line 1"}, {"1", "line 1"},
        {"1 ad", "line 1"},        {"1 ad dance", "line 1"},   {"1 ad show-video now", "line 1"},
        {"1 share", "line 1"},     {"1 wheel 1 2", "line 1"},  {"1 wheel 1 2 up", "line 1"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A fresh error string for each case keeps the message of an earlier failure from
        // satisfying the check that follows.
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.needle), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(InputScriptTest, ReadsTheAdAndShareCommands) {
    using A = ScriptCommand::AdAction;
    std::string error;
    auto script = InputScript::parse(
        "1 ad fetch-video\n2 ad show-video\n3 ad interstitial\n4 ad banner-on\n5 ad banner-off\n"
        "6 share /tmp/card.png My  best: 42\n7 share /tmp/card.png\n",
        error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 7u);
    // Listed in the order of the script's first five lines, so the index serves both lists.
    const A actions[] = {A::FetchVideo, A::ShowVideo, A::Interstitial, A::BannerOn, A::BannerOff};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].kind, K::Ad);
        EXPECT_EQ(c[i].ad, actions[i]) << i;
    }
    EXPECT_EQ(c[5].kind, K::Share);
    EXPECT_EQ(c[5].path, "/tmp/card.png");
    // The caption is the rest of the line taken word by word, so the double space after "My" comes
    // back as a single one.
    EXPECT_EQ(c[5].text, "My best: 42");
    // The caption is optional; without it the text is empty and the line is still valid.
    EXPECT_EQ(c[6].text, "");
}

TEST(InputScriptTest, WheelTakesAPointAndNotches) {
    std::string error;
    auto script = InputScript::parse("5 wheel 540 960 -1.5\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands().size(), 1u);
    const ScriptCommand& c = script->commands()[0];
    EXPECT_EQ(c.kind, K::Wheel);
    EXPECT_FLOAT_EQ(c.x, 540.f);
    EXPECT_FLOAT_EQ(c.y, 960.f);
    // Notches may be fractional and negative, so both the sign and the half must survive parsing.
    EXPECT_FLOAT_EQ(c.notches, -1.5f);
}

// A script may come from elsewhere (a handed recording): its line is quoted with every byte
// outside printable ASCII escaped, so no control code reaches a terminal.
TEST(InputScriptTest, AMalformedLineIsQuotedPrintable) {
    std::string error;
    EXPECT_FALSE(InputScript::parse("1 tap 1 2\n2 \x1b]0;t\x07\xff\\ go\n", error));
    EXPECT_EQ(error,
              "script line 2: unknown command '\\x1b]0;t\\x07\\xff\\\\': 2 \\x1b]0;t\\x07\\xff\\\\ go");
}

TEST(InputScriptTest, OutputsAreConfinedToAFolderByFileName) {
    std::string error;
    auto script = InputScript::parse(
        "1 dump /etc/state.json\n2 screenshot ../../shot.png\n3 dump plain.json\n4 share /tmp/card.png hi\n",
        error);
    ASSERT_TRUE(script) << error;
    EXPECT_TRUE(script->writesOutput());
    // Confining keeps only the last component of a path and puts the folder in front, so
    // "../../shot.png" becomes "/replay/output/shot.png". The folder is passed with its trailing
    // slash.
    ASSERT_TRUE(script->confineOutputTo("/replay/output/", error)) << error;
    const auto& c = script->commands();
    EXPECT_EQ(c[0].path, "/replay/output/state.json");
    EXPECT_EQ(c[1].path, "/replay/output/shot.png");
    EXPECT_EQ(c[2].path, "/replay/output/plain.json");
    EXPECT_EQ(c[3].path, "/tmp/card.png") << "a share reads its picture; it writes nothing there";

    for (const char* text : {"5 dump /tmp/\n", "5 dump ..\n", "5 screenshot a/.\n"}) {
        auto bad = InputScript::parse(text, error);
        // These lines parse without complaint; it is the confining step that refuses them. Nothing
        // follows the slash in "/tmp/", and ".." and "." name folders, so no file name is left to
        // keep.
        ASSERT_TRUE(bad) << error;
        EXPECT_FALSE(bad->confineOutputTo("/replay/output/", error)) << text;
        EXPECT_NE(error.find("script line 1: no file name"), std::string::npos) << error;
    }
    auto quiet = InputScript::parse("1 tap 1 2\n", error);
    EXPECT_FALSE(quiet->writesOutput());
}

TEST(InputScriptTest, AFolderOrAnEndlessFileIsNoScript) {
    std::string error;
    EXPECT_FALSE(InputScript::load("/tmp", error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    // This file opens and reads like any other but has no end, so load has to stop at a length
    // limit; reading on to the end would never return.
    EXPECT_FALSE(InputScript::load("/dev/zero", error));
    EXPECT_NE(error.find("is longer than"), std::string::npos) << error;
}

TEST(InputScriptTest, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::load("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}

}  // namespace

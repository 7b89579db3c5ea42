/*
 * Tests how the content folder is found: candidates come either from the executable's path plus a
 * list of layouts or from folders named outright, and the first one holding the marker file is
 * returned, or an empty string when none does. Some tests check only the path text, while others
 * build real folders in a temporary directory.
 */
#include "app/ContentLocator.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The order is the priority. Both are relative to the executable's folder, so from /opt/games the
// first climbs to /opt/share and the second stays below /opt/games.
const std::vector<std::string> kLayouts = {"../share/poseling-dash/content", "content"};

void makePack(const std::string& folder) {
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the marker is on disk before a
    // search starts.
    std::ofstream(folder + "/" + ContentLocator::kPackMarker) << "art x.png\n";
}

TEST(ContentLocatorTest, LayoutsAreTakenFromTheExecutablesOwnFolder) {
    const auto locator = ContentLocator::nextTo("/opt/games/poseling-dash", kLayouts);
    EXPECT_EQ(locator.candidates(),
              (std::vector<std::string>{"/opt/share/poseling-dash/content/", "/opt/games/content/"}));
    // Without its own path the program has nowhere to look, and says so.
    const auto lost = ContentLocator::nextTo("", kLayouts);
    // An empty path must not turn the layouts into folders relative to the current directory.
    EXPECT_TRUE(lost.candidates().empty());
    EXPECT_EQ(lost.find(), "");
    EXPECT_NE(lost.notFoundMessage().find("/proc/self/exe"), std::string::npos);
}

TEST(ContentLocatorTest, TheFirstLayoutHoldingAPackWins) {
    testing_support::TempDir dir;
    const std::string prefix = dir.path() + "prefix";
    const std::string exe = prefix + "/games/poseling-dash";
    const std::string installed = prefix + "/share/poseling-dash/content/";
    const std::string build = prefix + "/games/content/";
    struct Case {
        const char* name;
        bool installedPack;
        bool buildPack;
        std::string expected;
    } const cases[] = {
        {"installed tree", true, false, installed},
        {"build folder", false, true, build},
        {"both", true, true, installed},
        {"neither", false, false, ""},
    };
    for (const auto& c : cases) {
        // Cases share one tree. Without this, the marker left by "installed tree" would win in
        // "build folder", and those left by "both" would be found in "neither".
        fs::remove_all(prefix);
        fs::create_directories(prefix + "/games");
        // A folder of that name without the marker is not a pack.
        fs::create_directories(installed);
        if (c.installedPack) makePack(installed);
        if (c.buildPack) makePack(build);
        EXPECT_EQ(ContentLocator::nextTo(exe, kLayouts).find(), c.expected) << c.name;
    }
}

TEST(ContentLocatorTest, TheMessageNamesEveryFolderTriedOnOneLine) {
    const auto locator = ContentLocator::nextTo("/usr/games/poseling-dash", kLayouts);
    const std::string message = locator.notFoundMessage();
    // Matching the joined text fixes the order and the separator too, and shows that
    // /usr/games/../share was reduced to /usr/share.
    EXPECT_NE(message.find("/usr/share/poseling-dash/content/ or /usr/games/content/"), std::string::npos)
        << message;
    EXPECT_NE(message.find("--content-dir"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
}

TEST(ContentLocatorTest, ANamedFolderIsTheOnlyOneTriedAndMayBeRelative) {
    testing_support::TempDir dir;
    makePack(dir.path() + "pack");
    const fs::path before = fs::current_path();
    fs::current_path(dir.fsPath());
    const auto named = ContentLocator({"pack"});
    const auto missing = ContentLocator({"elsewhere"});
    // Restored before the searches, so "pack" is found only if the constructor already made it
    // absolute. The current directory belongs to the whole process, and a failed expectation must
    // not leave it changed.
    fs::current_path(before);
    EXPECT_EQ(named.find(), dir.path() + "pack/");
    EXPECT_EQ(missing.find(), "");
    EXPECT_EQ(missing.candidates(), std::vector<std::string>{dir.path() + "elsewhere/"});
}

TEST(ContentLocatorTest, ThisProgramsPathIsTheRunningFile) {
    const std::string exe = ContentLocator::executablePath();
    // Stops here on an empty path, since fs::equivalent throws when it cannot resolve a file.
    ASSERT_FALSE(exe.empty());
    // Compared with how the program was started, not with a stat of /proc/self/exe: under an
    // emulator (qemu-user) that stat names the emulator, while the link names the program.
    EXPECT_TRUE(fs::path(exe).is_absolute()) << exe;
    // Compares the files rather than the spelling, so a relative or linked start name still
    // matches.
    EXPECT_TRUE(fs::equivalent(exe, program_invocation_name)) << exe << " vs " << program_invocation_name;
}

}  // namespace

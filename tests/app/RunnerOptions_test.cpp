/*
 * Pins down how command-line arguments become RunnerOptions. parse returns either a full set of
 * options or nothing plus a one-line error. Some settings depend on others: the frame limit and
 * the world time source fall back to different defaults with and without --headless, and a
 * lateness for autoplay switches autoplay on. Most tests are tables of arguments with the expected
 * outcome, and the boundary values in them sit on both sides of each limit.
 */
#include "app/RunnerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RunnerOptionsTest, DefaultsAndEveryFlag) {
    std::string error;
    auto plain = RunnerOptions::parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->headless);
    // Without --headless and --frames there is no limit, which is reported as -1.
    EXPECT_EQ(plain->frameLimit(), -1);

    auto o =
        RunnerOptions::parse({"--headless", "--size", "720x1280", "--data-dir", "/tmp/d", "--content-dir",
                              "/tmp/c", "--seed", "42", "--clock", "1700000000.5", "--frames", "90",
                              "--script", "s.txt", "--screenshot", "a.png", "--dump-state", "a.json"},
                             error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->contentDir, "/tmp/c");
    EXPECT_EQ(o->seed, 42u);
    // The clock is optional, so it is dereferenced here; the fraction of a second must be kept.
    EXPECT_DOUBLE_EQ(*o->clock, 1700000000.5);
    EXPECT_EQ(o->frameLimit(), 90);
    EXPECT_EQ(o->scriptFile, "s.txt");
    EXPECT_EQ(o->screenshotFile, "a.png");
    EXPECT_EQ(o->dumpStateFile, "a.json");

    auto headless = RunnerOptions::parse({"--headless"}, error);
    // A headless run that names no frame count gets a finite default, where a windowed one gets
    // -1.
    EXPECT_EQ(headless->frameLimit(), RunnerOptions::kHeadlessDefaultFrames);
}

TEST(RunnerOptionsTest, WorldTimeSourceAndItsDefaults) {
    struct Case {
        std::vector<std::string> args;
        const char* source;  // nullptr: refused
    };
    // An explicit --world-time wins over the default that --headless brings. Besides the two
    // words, http and https addresses are taken as they stand, while another scheme, an unknown
    // word or a missing value is refused.
    const Case cases[] = {
        {{"--headless"}, "clock"},
        {{}, ""},  // a window asks the built-in endpoints
        {{"--world-time", "offline"}, "offline"},
        {{"--headless", "--world-time", "offline"}, "offline"},
        {{"--world-time", "clock"}, "clock"},
        {{"--headless", "--world-time", "http://127.0.0.1:8080/"}, "http://127.0.0.1:8080/"},
        {{"--world-time", "https://example.org/"}, "https://example.org/"},
        {{"--world-time", "ftp://127.0.0.1/"}, nullptr},
        {{"--world-time", "sometimes"}, nullptr},
        {{"--world-time"}, nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = RunnerOptions::parse(c.args, error);
        // back() on an empty vector is undefined, and one case has no arguments, so that case
        // needs a label of its own.
        const std::string shown = c.args.empty() ? "(none)" : c.args.back();
        if (!c.source) {
            EXPECT_FALSE(o) << shown;
            EXPECT_NE(error.find("--world-time"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->worldTimeSource(), c.source) << shown;
    }
}

TEST(RunnerOptionsTest, BadFlagsGiveOneLineMessages) {
    // The groups are unknown flags and stray words, flags whose value is missing or empty, values
    // that don't parse or are out of range, and --record together with --replay, which exclude
    // each other. "0x10" is a width of zero, not a hexadecimal number.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--size"},
        {"--size", "1080"},
        {"--size", "0x10"},
        {"--size", "axb"},
        {"--seed", "-3"},
        {"--frames", "ten"},
        {"--clock", "-1"},
        {"extra"},
        {"--record"},
        {"--replay", ""},
        {"--record", "a", "--replay", "b"},
        {"--network", "maybe"},
        {"--network"},
        {"--ads", "full"},
        {"--ads", ""},
    };
    for (const auto& args : cases) {
        std::string error;
        // args[0] is valid because no case in the table is empty.
        EXPECT_FALSE(RunnerOptions::parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The largest frame the software renderer is asked to hold: 8192 a side, 8192 x 4096 in all.
TEST(RunnerOptionsTest, TheFrameSizeHasALimit) {
    // Both limits have to hold. 8192x4096 is 33,554,432 pixels, exactly the maximum, and one more
    // row exceeds it. 8193x1 is tiny in area but fails on its side. 8192x8192 passes on each side
    // and fails on area. 7680x4320 is 33,177,600 pixels and just fits.
    const struct {
        const char* size;
        bool accepted;
    } cases[] = {
        {"1x9", true},        {"8192x4096", true},     {"4096x8192", true},    {"7680x4320", true},
        {"8192x4097", false}, {"8193x1", false},       {"16384x16384", false}, {"99999x99999", false},
        {"8192x8192", false}, {"2147483647x1", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = RunnerOptions::parse({"--size", c.size}, error);
        EXPECT_EQ(o.has_value(), c.accepted) << c.size << ": " << error;
    }
}

TEST(RunnerOptionsTest, RecordReplayAndStats) {
    std::string error;
    auto o = RunnerOptions::parse({"--record", "/tmp/r", "--stats"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->recordDir, "/tmp/r");
    EXPECT_TRUE(o->stats);
    // Each parse starts from the defaults, so --stats from the call before must not carry over.
    o = RunnerOptions::parse({"--replay", "/tmp/r"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->replayDir, "/tmp/r");
    EXPECT_FALSE(o->stats);
}

TEST(RunnerOptionsTest, TheHostFlagsDefaultToAFollowedNetworkAndAdsThatFill) {
    const struct {
        std::vector<std::string> args;
        // Three states: no value when the flag is absent, otherwise the on or off that was asked
        // for.
        std::optional<bool> network;
        bool adsFill;
    } cases[] = {
        {{}, std::nullopt, true},
        {{"--network", "off"}, false, true},
        {{"--network", "on", "--ads", "none"}, true, false},
        {{"--ads", "fill", "--network", "off"}, false, true},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = RunnerOptions::parse(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->network, c.network) << c.args.size();
        EXPECT_EQ(o->adsFill, c.adsFill) << c.args.size();
    }
}

// The seed turns the clock's whole seconds into an unsigned integer; a clock past what a signed
// 64-bit device clock holds would make that conversion undefined.
TEST(RunnerOptionsTest, TheClockMustBeFiniteAndFitADeviceClock) {
    // Near 2^63 a double can't hold every integer: the neighbour just below is 2^63 - 1024, the
    // largest accepted value here. 2^63 itself is one more than a signed 64-bit integer can hold.
    // "inf" and "nan" are spellings that the usual number parsers accept, so they need a check
    // after parsing.
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {
        {"0", true},
        {"1700000000.25", true},
        {"9223372036854774784", true},    // the largest double below 2^63
        {"9223372036854775808", false},   // 2^63
        {"18446744073709551616", false},  // 2^64
        {"1e30", false},
        {"inf", false},
        {"infinity", false},
        {"nan", false},
        {"-0.5", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = RunnerOptions::parse({"--clock", c.value}, error);
        EXPECT_EQ(o.has_value(), c.accepted) << c.value;
        if (c.accepted) {
            EXPECT_TRUE(error.empty()) << c.value;
        } else {
            // The whole message is compared, so the value must be quoted exactly as typed.
            EXPECT_EQ(error, std::string("bad value for --clock: '") + c.value + "'");
        }
    }
}

}  // namespace

namespace {

// Giving a lateness turns autoplay on without --autoplay. It may run from 0 to 60, so 60 passes
// and 61 fails. A run limit of 0 is the default, and a negative one is refused.
TEST(RunnerOptionsTest, AutoplayFlagsAndTheirBounds) {
    const struct {
        std::vector<std::string> args;
        bool ok, autoplay;
        int lateness;
        long runLimit;
    } cases[] = {
        {{}, true, false, 0, 0},
        {{"--autoplay"}, true, true, 0, 0},
        {{"--autoplay-lateness", "3"}, true, true, 3, 0},
        {{"--autoplay", "--autoplay-run-limit", "1800"}, true, true, 0, 1800},
        {{"--autoplay-lateness", "60"}, true, true, 60, 0},
        {{"--autoplay-lateness", "61"}, false, false, 0, 0},
        {{"--autoplay-lateness", "-1"}, false, false, 0, 0},
        {{"--autoplay-lateness", "two"}, false, false, 0, 0},
        {{"--autoplay-lateness"}, false, false, 0, 0},
        {{"--autoplay-run-limit", "-5"}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        auto o = RunnerOptions::parse(c.args, error);
        // The case without arguments again needs the guard before back().
        ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args.back()) << ": " << error;
        if (!o) {
            EXPECT_EQ(error.find('\n'), std::string::npos);
            // A refused case has no options to look at, and reading them would dereference an
            // empty optional.
            continue;
        }
        EXPECT_EQ(o->autoplay, c.autoplay);
        EXPECT_EQ(o->autoplayLateness, c.lateness);
        EXPECT_EQ(o->autoplayRunLimit, c.runLimit);
    }
}

}  // namespace

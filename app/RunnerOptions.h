#pragma once
// The command line of poseling-dash. Every flag also works with a window where it makes sense.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunnerOptions {
    bool headless = false;
    // Headless: the frame size in pixels; in a window: the window size (the game is the
    // portrait box inside it).
    int width = 1080;
    int height = 1920;
    bool sizeGiven = false;
    std::string dataDir;     // empty: the per-user data folder
    std::string contentDir;  // empty: the pack next to the executable (ContentLocator)
    std::optional<unsigned long long> seed;
    std::optional<double> clock;  // device clock start, seconds; none: the real clock
    std::optional<long> frames;   // none: headless runs 600, a window runs until closed
    std::string scriptFile;
    std::string screenshotFile;
    std::string dumpStateFile;
    std::string recordDir;     // keep the session there for a replay
    std::string replayDir;     // replay the session kept there (headless)
    bool stats = false;        // frame statistics at exit and in the dump
    bool autoplay = false;     // the bot plays, through a player's input
    int autoplayLateness = 0;  // its taps in a run land 0 to this many frames late
    static constexpr int kMaxLateness = 60;
    // After this many frames of a run the bot stops tapping and lets the run end (0: never),
    // so a long session goes round the screens more often.
    long autoplayRunLimit = 0;
    // Where the world clock is read: "clock" (the device clock, answered through the same
    // response path), "offline" (every request fails), or an http(s) URL for both endpoints.
    // Empty: "clock" headless, the built-in endpoints in a window.
    std::string worldTime;
    std::string worldTimeSource() const { return !worldTime.empty() ? worldTime : headless ? "clock" : ""; }
    // --network on|off forces what the desktop host's network check answers; without it the
    // check follows the world clock's requests.
    std::optional<bool> network;
    bool adsFill = true;  // --ads fill|none: whether rewarded videos ever become available

    static constexpr long kHeadlessDefaultFrames = 600;
    // The largest frame: a side of 8192 pixels and 8192 x 4096 in all (an 8K display fits), so
    // the software renderer's frame and the textures made at its size stay within a few hundred
    // megabytes.
    static constexpr int kMaxFrameSide = 8192;
    static constexpr int64_t kMaxFramePixels = int64_t{8192} * 4096;
    // --dump-state - writes the dump to the standard output.
    static constexpr const char* kStandardOutput = "-";
    // A device clock counts seconds in a signed 64-bit integer; --clock must stay below 2^63.
    static constexpr double kClockLimit = 9223372036854775808.0;
    long frameLimit() const { return frames ? *frames : (headless ? kHeadlessDefaultFrames : -1); }

    // On a bad flag returns none and sets `error` to a one-line message.
    static std::optional<RunnerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};

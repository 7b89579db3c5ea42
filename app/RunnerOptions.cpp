/*
 * Turns the argument list into a RunnerOptions, or into one error message at the first argument
 * that does not fit. parse() handles the plain switches first, then checks that a flag is known
 * and has a value, and then converts that value by the flag's own rule. The number and size
 * helpers accept a value only if the whole text fits. RecordedSession::parse() sends its values
 * through here too, so a change to a rule also changes which recorded sessions can be read.
 */
#include "app/RunnerOptions.h"

#include <charconv>
#include <cmath>

namespace {

// Accepts the text only if all of it is one number in the range of T. "12x" stops before the x and
// fails, as do an empty text, a leading blank and a plus sign. An unsigned T refuses a minus sign
// as well, so a seed of -1 is an error and does not wrap round.
template <class T>
bool parseWhole(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && !s.empty();
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    // Splits at the first x, so "10x20x30" fails because "20x30" is not a number. The side and
    // area limits are separate: 8192x4096 passes both, while 8192x8192 passes the side limit and
    // fails the area one. The product is taken in 64 bits.
    return parseWhole(s.substr(0, x), w) && parseWhole(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= RunnerOptions::kMaxFrameSide && h <= RunnerOptions::kMaxFrameSide &&
           int64_t{w} * h <= RunnerOptions::kMaxFramePixels;
}

}  // namespace

const char* RunnerOptions::usage() {
    return "usage: poseling-dash [--headless] [--size WxH] [--data-dir DIR] [--content-dir DIR] [--seed N]\n"
           "                     [--clock T] [--frames N] [--script FILE] [--screenshot PATH] [--dump-state "
           "PATH]\n"
           "                     [--record DIR] [--replay DIR] [--stats] [--autoplay] [--autoplay-lateness "
           "N]\n"
           "                     [--autoplay-run-limit FRAMES]\n"
           "                     [--world-time clock|offline|URL] [--network on|off] [--ads fill|none]";
}

// Walks the arguments once from left to right. When a flag is repeated, the later value replaces
// the earlier one. Fields may already hold a rejected value when an error is found, but the whole
// object is then dropped.
std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--headless") {
            o.headless = true;
            continue;
        }
        if (flag == "--stats") {
            o.stats = true;
            continue;
        }
        if (flag == "--autoplay") {
            o.autoplay = true;
            continue;
        }
        // A new flag with a value needs an entry here and a branch below. With only the entry, its
        // value would be accepted and ignored; with only the branch, the flag would be reported as
        // unknown.
        static const char* const kValueFlags[] = {"--size",
                                                  "--data-dir",
                                                  "--content-dir",
                                                  "--seed",
                                                  "--clock",
                                                  "--frames",
                                                  "--script",
                                                  "--screenshot",
                                                  "--dump-state",
                                                  "--record",
                                                  "--replay",
                                                  "--network",
                                                  "--ads",
                                                  "--world-time",
                                                  "--autoplay-lateness",
                                                  "--autoplay-run-limit"};
        bool known = false;
        for (const char* f : kValueFlags) known = known || flag == f;
        // Comes before the test for a value, so a misspelt last flag is called unknown and not
        // short of a value.
        if (!known) {
            error = "unknown flag: " + flag;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        // Steps over the value so that the loop does not read it as a flag. Whatever comes next is
        // taken: "--script --stats" names a script file called --stats.
        const std::string& value = args[++i];
        bool ok = true;
        if (flag == "--size") {
            ok = parseSize(value, o.width, o.height);
            o.sizeGiven = true;
        } else if (flag == "--data-dir") {
            o.dataDir = value;
        } else if (flag == "--content-dir") {
            o.contentDir = value;
        } else if (flag == "--seed") {
            // The number is parsed into a plain variable because the field is an optional, which
            // stays empty when the flag is not given.
            unsigned long long seed = 0;
            ok = parseWhole(value, seed);
            o.seed = seed;
        } else if (flag == "--clock") {
            // The number parser also accepts "inf" and "nan", hence the finite test.
            double t = 0;
            // The seed takes the clock's whole seconds as an integer, so the value must fit one.
            ok = parseWhole(value, t) && std::isfinite(t) && t >= 0 && t < RunnerOptions::kClockLimit;
            o.clock = t;
        } else if (flag == "--frames") {
            long n = 0;
            ok = parseWhole(value, n) && n >= 0;
            o.frames = n;
        } else if (flag == "--script") {
            o.scriptFile = value;
        } else if (flag == "--screenshot") {
            o.screenshotFile = value;
        } else if (flag == "--dump-state") {
            o.dumpStateFile = value;
        } else if (flag == "--record") {
            o.recordDir = value;
        } else if (flag == "--replay") {
            o.replayDir = value;
        } else if (flag == "--world-time") {
            ok = value == "clock" || value == "offline" || value.starts_with("http://") ||
                 value.starts_with("https://");
            o.worldTime = value;
        } else if (flag == "--network") {
            ok = value == "on" || value == "off";
            // Giving the flag at all fills the optional, so "off" is a forced answer and differs
            // from no flag.
            o.network = value == "on";
        } else if (flag == "--autoplay-lateness") {
            ok = parseWhole(value, o.autoplayLateness) && o.autoplayLateness >= 0 &&
                 o.autoplayLateness <= RunnerOptions::kMaxLateness;
            // Setting a detail of the bot also turns the bot on, here and for the run limit;
            // --autoplay need not be given as well.
            o.autoplay = true;
        } else if (flag == "--autoplay-run-limit") {
            ok = parseWhole(value, o.autoplayRunLimit) && o.autoplayRunLimit >= 0;
            o.autoplay = true;
        } else if (flag == "--ads") {
            ok = value == "fill" || value == "none";
            o.adsFill = value == "fill";
        }
        // The empty test covers the flags that have no check of their own, such as the paths,
        // where an empty string would look like a flag that was not given.
        if (!ok || value.empty()) {
            error = "bad value for " + flag + ": '" + value + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the two flags does not matter.
    if (!o.recordDir.empty() && !o.replayDir.empty()) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    return o;
}

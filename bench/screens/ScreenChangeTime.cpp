// poseling-screen-change-time: the worst logic step of each screen change, headless at
// 1080 x 1920 with the bot going round every screen on a fresh data folder. A change is the
// frame a screen first shows, the ten frames before it (the tap that built it) and the half
// second after it. Changes: menu -> run, run -> game over, shop open, gift pop-up open, share
// (from the tap to the picture's delivery), restart (the next hub). Exits 1 when a change's
// worst frame is over the budget (wall time, as a player waits; the processor time beside it
// leaves out what other programs took meanwhile).
//
//   poseling-screen-change-time [--minutes M] [--seed N] [--budget-ms MS]

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>

#include "app/GameRunner.h"
#include "app/RunnerOptions.h"
#include "app/autoplay/ScreenReader.h"
#include "engine/runtime/Director.h"

namespace {

constexpr int kFramesAfterChange = 30;
// A screen is told from the node tree once it shows, which can be a few frames after the tap
// that built it: the frames just before the change count too.
constexpr size_t kFramesBeforeChange = 10;

struct Change {
    int count = 0;
    double worstMs = 0.0;
    long worstFrame = 0;
    double worstCpuMs = 0.0;  // the main thread's processor time
};

const char* changeName(autoplay::Screen from, autoplay::Screen to) {
    using S = autoplay::Screen;
    if (from == S::Menu && to == S::Playing) return "menu -> run";
    if (from == S::Playing && to == S::GameOver) return "run -> game over";
    if (to == S::Shop) return "shop open";
    if (to == S::Gift) return "gift pop-up open";
    if (from == S::GameOver && (to == S::Starting || to == S::Menu)) return "restart";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    long minutes = 30;
    unsigned long long seed = 1;
    double budgetMs = 1000.0 / 60.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--minutes"))
            minutes = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--budget-ms"))
            budgetMs = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr,
                         "usage: poseling-screen-change-time [--minutes M] [--seed N] [--budget-ms MS]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "poseling_screens_XXXXXX").string();
    const char* folder = mkdtemp(pattern.data());
    if (!folder) return 1;

    RunnerOptions options;
    options.headless = true;
    options.sizeGiven = true;
    options.dataDir = folder;
    // The build's pack: the program sits in bench/, away from it.
    options.contentDir = POSELING_BENCH_CONTENT_DIR;
    options.seed = seed;
    options.clock = 1767225600.0;
    options.frames = minutes * 3600 + 120;
    options.autoplay = true;
    options.autoplayLateness = 3;
    options.autoplayRunLimit = 1800;
    int status = 0;
    {
        GameRunner runner(options);
        std::string error;
        if (!runner.boot(error)) {
            std::fprintf(stderr, "poseling-screen-change-time: %s\n", error.c_str());
            return 1;
        }
        engine::Director* director = engine::Director::getInstance();
        autoplay::ScreenReader reader;
        std::map<std::string, Change> changes;
        autoplay::Screen last = reader.current();
        const char* open = nullptr;  // the change whose frames are being watched
        long openUntil = 0;
        bool touches = true;
        struct Sample {
            long frame;
            double ms, cpuMs;
        };
        std::deque<Sample> recent;
        while (runner.step()) {
            const long frame = runner.frame();
            const double ms = director->getFrameTiming().logicSeconds * 1e3;
            const double cpuMs = director->getFrameTiming().logicCpuSeconds * 1e3;
            recent.push_back({frame, ms, cpuMs});
            if (recent.size() > kFramesBeforeChange) recent.pop_front();
            const autoplay::Screen now = reader.current();
            // A share turns touches off from the tap until the host has the picture.
            const bool touchesNow = director->isTouchDispatchEnabled();
            const char* started = nullptr;
            if (touches && !touchesNow)
                started = "share";
            else if (now != last)
                started = changeName(last, now);
            if (started) {
                if (open) ++changes[open].count;
                open = started;
                Change& change = changes[open];
                for (const Sample& before : recent) {
                    if (before.ms > change.worstMs) {
                        change.worstMs = before.ms;
                        change.worstFrame = before.frame;
                    }
                    change.worstCpuMs = std::max(change.worstCpuMs, before.cpuMs);
                }
                openUntil = frame + (std::strcmp(started, "share") == 0 ? 4 * kFramesAfterChange
                                                                        : kFramesAfterChange);
            }
            touches = touchesNow;
            last = now;
            if (!open) continue;
            Change& change = changes[open];
            if (ms > change.worstMs) {
                change.worstMs = ms;
                change.worstFrame = frame;
            }
            change.worstCpuMs = std::max(change.worstCpuMs, cpuMs);
            if (frame >= openUntil) {
                ++change.count;
                open = nullptr;
            }
        }
        for (const auto& [name, change] : changes) {
            const bool over = change.worstMs > budgetMs;
            std::printf(
                "screen change %-18s %3d times, worst frame %7.2f ms (frame %ld), %6.2f ms of processor "
                "time%s\n",
                name.c_str(), change.count, change.worstMs, change.worstFrame, change.worstCpuMs,
                over ? "  OVER BUDGET" : "");
            if (over) status = 1;
        }
        for (const char* wanted :
             {"menu -> run", "run -> game over", "shop open", "gift pop-up open", "share"})
            if (!changes.count(wanted)) std::printf("screen change %-18s never seen\n", wanted);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return status;
}

// poseling-startup-time: the time from process start to the hub's first frame (the frame
// after the splash) on a second launch, headless at 1080 x 1920 by default. Each launch is a
// fresh process of this tool, so nothing stays warm in memory between launches; the first
// launch only prepares the data folder as a first start does.
//
//   poseling-startup-time [--runs N] [--size WxH]

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/RunnerOptions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One launch in this process: prints "boot splash hub total" in milliseconds.
int launch(const std::string& dataDir, int width, int height) {
    RunnerOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.sizeGiven = true;
    options.dataDir = dataDir;
    // The tool sits in the build's bench/ folder, not where the game looks for its pack.
    options.contentDir = POSELING_BENCH_CONTENT_DIR;
    options.frames = 1000;
    GameRunner runner(options);
    std::string error;
    if (!runner.boot(error)) {
        std::fprintf(stderr, "poseling-startup-time: %s\n", error.c_str());
        return 1;
    }
    double boot = msSince(kProcessStart);
    engine::Scene* splash = engine::Director::getInstance()->getRunningScene();
    // The splash's frames, up to the one that prepares everything and asks for the hub.
    double lastFrameStart = boot;
    for (;;) {
        lastFrameStart = msSince(kProcessStart);
        if (!runner.step() || engine::Director::getInstance()->getNextScene()) break;
    }
    double splashEnd = msSince(kProcessStart);
    // The hub's first frame: the switch to it and its first step.
    while (engine::Director::getInstance()->getRunningScene() == splash && runner.step()) {
    }
    double total = msSince(kProcessStart);
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", boot, lastFrameStart - boot, splashEnd - lastFrameStart,
                total - splashEnd, total);
    std::fflush(stdout);
    return 0;
}

struct Figures {
    double boot, splash, prepare, hub, total;
};

bool runChild(const char* self, const std::string& dataDir, const std::string& size, Figures& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(self, self, "--child", dataDir.c_str(), size.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf", &out.boot, &out.splash, &out.prepare, &out.hub,
                       &out.total) == 5;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int runs = 9;
    std::string size = "1080x1920";
    if (args.size() == 3 && args[0] == "--child") {
        int w = 0, h = 0;
        if (std::sscanf(args[2].c_str(), "%dx%d", &w, &h) != 2) return 2;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return launch(args[1], w, h);
    }
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--runs") runs = std::max(1, std::atoi(args[i + 1].c_str()));
        if (args[i] == "--size") size = args[i + 1];
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "poseling_startup_XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (!made) return 1;
    std::string dataDir = made;
    Figures first{};
    if (!runChild(argv[0], dataDir, size, first)) {
        std::fprintf(stderr, "poseling-startup-time: the first launch failed\n");
        return 1;
    }
    std::printf("first launch: %.1f ms to the hub's first frame\n", first.total);
    std::vector<double> boot, splash, prepare, hub, total;
    for (int i = 0; i < runs; ++i) {
        Figures f{};
        if (!runChild(argv[0], dataDir, size, f)) {
            std::fprintf(stderr, "poseling-startup-time: launch %d failed\n", i + 2);
            return 1;
        }
        boot.push_back(f.boot);
        splash.push_back(f.splash);
        prepare.push_back(f.prepare);
        hub.push_back(f.hub);
        total.push_back(f.total);
    }
    std::printf(
        "second launch at %s, median of %d (ms): boot %.1f, splash frames %.1f, preparing the hub %.1f, "
        "hub frame %.1f, total %.1f\n",
        size.c_str(), runs, median(boot), median(splash), median(prepare), median(hub), median(total));
    std::filesystem::remove_all(dataDir);
    return 0;
}

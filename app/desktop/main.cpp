// poseling-dash: the game in a window, or headless for tests, automation and machines
// without a display (see --help for the flags).

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/RunnerOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n", RunnerOptions::usage());
            return 0;
        }
    }
    std::string error;
    auto options = RunnerOptions::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "poseling-dash: %s\n%s\n", error.c_str(), RunnerOptions::usage());
        return 2;
    }
    GameRunner runner(*options);
    if (!runner.boot(error)) {
        if (runner.anotherCopyRunning())
            std::fprintf(stderr, "%s\n", error.c_str());
        else
            std::fprintf(stderr, "poseling-dash: %s\n", error.c_str());
        // A bad command line or recorded session, like a broken installation, is not a failure of
        // the game itself.
        return runner.badInput() || runner.contentMissing() ? 2 : 1;
    }
    return runner.run();
}

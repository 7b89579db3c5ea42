// Plays scripted runs headless for a few minutes of game time and reports how long each
// frame's game step took: the median and the slowest, so a frame that builds a new pattern
// can be compared with an ordinary one.
//
// usage: poseling_frame_times [--minutes M] [--content-dir DIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/RunScene.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/world/Gameplay.h"

namespace {

template <class T>
T* findNode(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* hit = dynamic_cast<T*>(node)) return hit;
    for (const auto& child : node->getChildren())
        if (T* hit = findNode<T>(child.get())) return hit;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 3.0;
    std::string contentDir = POSELING_BENCH_CONTENT_DIR;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--minutes") minutes = std::atof(argv[i + 1]);
        if (flag == "--content-dir") contentDir = argv[i + 1];
    }
    std::filesystem::path data = std::filesystem::temp_directory_path() / "poseling-frame-times";
    std::filesystem::remove_all(data);

    RunnerOptions options;
    options.headless = true;
    options.sizeGiven = true;
    options.dataDir = data.string();
    options.contentDir = contentDir;
    options.seed = 1;
    options.clock = 1767225600.0;
    GameRunner runner(options);
    std::string error;
    if (!runner.boot(error)) {
        std::fprintf(stderr, "poseling_frame_times: %s\n", error.c_str());
        return 1;
    }

    const long totalFrames = static_cast<long>(minutes * 60.0 * 60.0);
    std::vector<double> playing;  // microseconds per frame while a run is on
    int runs = 0;
    for (long frame = 0; frame < totalFrames; ++frame) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        auto* play = findNode<Gameplay>(scene);
        auto* hub = findNode<RunScene>(scene);
        // Zig-zag up the office; restart as soon as the game lets us.
        if (play && frame % 40 == 0) {
            if (!play->getStarted()) ++runs;
            if (!play->getOver() || (hub && hub->isWaitingForRestart())) runner.host().injectTap({540, 1000});
        }
        bool measured = play && play->getStarted() && !play->getOver();
        auto start = std::chrono::steady_clock::now();
        runner.host().runOneFrame();
        auto end = std::chrono::steady_clock::now();
        if (measured) playing.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (playing.empty()) {
        std::fprintf(stderr, "poseling_frame_times: no run was played\n");
        return 1;
    }
    std::vector<double> sorted = playing;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    double p99 = sorted[sorted.size() * 99 / 100];
    double slowest = sorted.back();
    std::printf("frames played: %zu over %d runs (%.1f minutes of game time)\n", playing.size(), runs, minutes);
    std::printf("game step: median %.1f us, 99th percentile %.1f us, slowest %.1f us (%.2f x median)\n", median, p99,
                slowest, slowest / median);
    std::filesystem::remove_all(data);
    return 0;
}

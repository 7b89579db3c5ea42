// poseling-still-screen: the processor time a window costs while its picture stands still
// (a scene of sprites and nothing moving), with the still-frame skip and without it. Run it
// on the display to measure (for example Xvfb with a window manager).
//
//   poseling-still-screen [--seconds N]

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/runtime/AppHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Percent of one core over `seconds` of a still scene in a 540 x 960 window.
bool measure(bool skip, int seconds, double& percent, uint64_t& drawn) {
    engine::AppHostOptions options;
    options.width = 540;
    options.height = 960;
    options.frameLimit = static_cast<uint64_t>(seconds) * 60;
    engine::AppHost host(options);
    if (!host.init()) return false;
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::ShowAll);
    director->setClearColor({240, 200, 170, 255});
    auto scene = engine::Scene::create();
    for (int i = 0; i < 200; ++i) {
        auto sprite = engine::Sprite::create();
        sprite->setTextureRect(engine::Rect(0, 0, 60, 40));
        sprite->setColor({static_cast<uint8_t>(i), 120, 200});
        sprite->setPosition(static_cast<float>(i * 37 % 540), static_cast<float>(i * 53 % 960));
        sprite->setRotation(static_cast<float>(i * 7));
        scene->addChild(sprite);
    }
    director->runWithScene(scene.get());
    director->setSkipUnchangedFrames(skip);
    uint64_t drawnBefore = director->getDrawnFrames();
    double cpuBefore = cpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    host.run();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    percent = 100.0 * (cpuSeconds() - cpuBefore) / wall;
    drawn = director->getDrawnFrames() - drawnBefore;
    engine::Director::destroyInstance();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
    for (bool skip : {true, false}) {
        double percent = 0.0;
        uint64_t drawn = 0;
        if (!measure(skip, seconds, percent, drawn)) {
            std::fprintf(stderr, "poseling-still-screen: no window\n");
            return 1;
        }
        std::printf("%s: %.1f %% of a core, %llu of %d frames drawn\n",
                    skip ? "still frames skipped" : "every frame drawn", percent,
                    static_cast<unsigned long long>(drawn), seconds * 60);
    }
    return 0;
}

// A restart's createScene() with warm caches, as the second and later hub scenes of a launch
// are made: the loading cover and the tutorial already shown, every texture, body and label
// text block of a hub scene loaded by an earlier one. The goal is at most 1 ms, so a restart
// never costs a frame.
#include <benchmark/benchmark.h>

#include "BenchDevice.h"
#include "engine/scene/Scene.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "platform/AdManager.h"
#include "sp/SPTimers.h"
#include "sp/SPWorldTime.h"

namespace {

void BM_HubSceneCreate(benchmark::State& state) {
    BenchDevice device;
    if (!device.ok()) {
        state.SkipWithError("the content pack is incomplete");
        return;
    }
    Game::getInstance()->setDidShowLoading(true);
    Game::set_tutorial_completed(true);
    // The first scene of the launch warms the caches.
    engine::RefPtr<engine::Scene> warm = GameScene::createScene();
    if (!warm) {
        state.SkipWithError("no hub scene");
        return;
    }
    // A scene that never ran still holds its actions' targets until it is cleaned up, as the
    // Director does when a scene leaves.
    warm->cleanup();
    warm = nullptr;
    for (auto _ : state) {
        engine::RefPtr<engine::Scene> scene = GameScene::createScene();
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene->cleanup();
        scene = nullptr;
        state.ResumeTiming();
    }
    platform::AdManager::destroyInstance();
    SPWorldTime::destroyInstance();
    SPTimers::destroyInstance();
}
BENCHMARK(BM_HubSceneCreate)->Unit(benchmark::kMicrosecond);

}  // namespace

// The bot's tap plan for one frame: about 130 candidate schedules, each tried at up to three
// latenesses, 66 frames ahead, among 60 office objects. Beside it, one schedule alone, the
// unit the plan is made of. The goal is a plan well inside a frame: at most 2 ms on one core,
// so a headless session still runs many times faster than real time.

#include <benchmark/benchmark.h>

#include "app/autoplay/TapPlanner.h"
#include "engine/base/Random.h"

namespace {

using namespace autoplay;

PlayScene seededScene() {
    engine::Random random;
    random.seed(11);
    PlayScene scene;
    scene.width = 1080.f;
    scene.height = 1920.f;
    scene.containerHeight = 1911.6f;
    scene.playerWidth = 153.6f;
    scene.player.position = {540.f, 2600.f};
    scene.player.viewBottom = 2000.f;
    scene.player.scrolling = true;
    scene.body.pieces.push_back(
        BodyPiece::fromPoints({{-60.f, -70.f}, {60.f, -70.f}, {70.f, 40.f}, {0.f, 75.f}, {-70.f, 40.f}}));
    scene.field.pieces.push_back(BodyPiece::fromPoints({{0.f, 70.f}, {150.f, 480.f}, {-150.f, 480.f}}));
    scene.body.fit();
    scene.field.fit();
    const ThingKind kinds[] = {ThingKind::Obstacle, ThingKind::Character, ThingKind::Coin, ThingKind::Energy};
    for (int i = 0; i < 60; ++i) {
        Thing t;
        t.kind = kinds[random.randomInt(0, 3)];
        const float x = random.randomReal(0.f, 1080.f), y = random.randomReal(2000.f, 4400.f);
        const float w = random.randomReal(40.f, 140.f), h = random.randomReal(40.f, 140.f);
        if (x > 380.f && x < 700.f && y < 3000.f) continue;  // a way out for the player
        t.pieces.push_back(
            BodyPiece::fromPoints({{x - w, y - h}, {x + w, y - h}, {x + w, y + h}, {x - w, y + h}}));
        t.bounds.add(x - w, y - h);
        t.bounds.add(x + w, y + h);
        scene.things.push_back(std::move(t));
    }
    return scene;
}

void BM_TapPlan(benchmark::State& state) {
    const PlayScene scene = seededScene();
    const TapPlanner planner(PlanLimits{.minGap = 8, .lateness = static_cast<int>(state.range(0))});
    for (auto _ : state) benchmark::DoNotOptimize(planner.plan(scene));
}
BENCHMARK(BM_TapPlan)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_TapScheduleAlone(benchmark::State& state) {
    const PlayScene scene = seededScene();
    const TapPlanner planner;
    for (auto _ : state) benchmark::DoNotOptimize(planner.simulate(scene, {10, 30}));
}
BENCHMARK(BM_TapScheduleAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

// Building the objects a new pattern places: one coin, one office character and one copy
// machine, each with its nodes, body and animation, from caches filled as at start-up. Patterns
// create up to thirteen objects at once, so this is the per-object cost behind pattern creation.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "app/SpaceDirector.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"
#include "game/world/GameObject.h"
#include "game/world/PhysicsShapeCache.h"

namespace {

bool fillCaches() {
    auto& files = engine::FileUtils::getInstance();
    files.setContentRoot(POSELING_BENCH_CONTENT_DIR);
    files.setSearchPaths({"HDR"});
    auto* director = engine::Director::getInstance();
    director->setRenderer(nullptr);
    director->setFrameSize({1080.f, 1920.f});
    auto space = SpaceDirector::getInstance();
    director->setContentScaleFactor(space->getContentScaleFactor());
    const float scale = space->getPhysicsParserPtmFactor();
    const bool bodies =
        PhysicsShapeCache::getInstance()->addShapesWithFile("physics/camera_fields.plist", scale) &&
        PhysicsShapeCache::getInstance()->addShapesWithFile("physics/chars.plist", scale);
    for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
             {"spine/coin/", "coin"}, {"spine/copy_machine/", "Copy_mashine"}})
        space->preload_spine_json_data(folder, name);
    return bodies && space->get_spine_data_from_cache("coin") &&
           space->get_spine_data_from_cache("Copy_mashine");
}

void BM_GameObjectCreate(benchmark::State& state) {
    if (!fillCaches()) {
        state.SkipWithError("content pack not built");
        engine::Director::destroyInstance();
        return;
    }
    engine::Random::shared().seed(7);
    const engine::Size pattern{1080.f, 480.f};
    // The first round loads the textures, as the start-up preload would have.
    for (GAME_OBJECT_TYPE type : {GOT_COIN, GOT_MAN_1, GOT_COPY_MACHINE})
        GameObject::createWithType(type, pattern)->cleanup();
    for (auto _ : state) {
        auto coin = GameObject::createWithType(GOT_COIN, pattern);
        auto character = GameObject::createWithType(GOT_MAN_1, pattern);
        auto machine = GameObject::createWithType(GOT_COPY_MACHINE, pattern);
        benchmark::DoNotOptimize(coin.get());
        benchmark::DoNotOptimize(character.get());
        benchmark::DoNotOptimize(machine.get());
        // As when their pattern is removed: the pending start-delay actions retain the objects.
        coin->cleanup();
        character->cleanup();
        machine->cleanup();
    }
    state.SetItemsProcessed(state.iterations() * 3);
    engine::Director::destroyInstance();
}
BENCHMARK(BM_GameObjectCreate)->Unit(benchmark::kMicrosecond);

}  // namespace

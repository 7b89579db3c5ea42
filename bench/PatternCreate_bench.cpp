// A new pattern is built in the frame in which the play loop needs it, so building one must fit
// in a frame with room to spare. PT_7 is the largest layout: twelve objects and a slot, each with
// its nodes, body and animation. Every cache is filled first, as start-up fills them; the loop
// must not touch a file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchDevice.h"
#include "app/SpaceDirector.h"
#include "engine/base/Random.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObjectFrame.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"
#include "sp/SPUserDefault.h"

namespace {

// A 1080 × 1920 device in a running physics scene, with the stores in a temporary folder.
class PlayWorld {
  public:
    PlayWorld() {
        ok_ = device_.ok() &&
              engine::TextureCache::getInstance().addImage("gameplay_elements/cubicle_wall.png");
        scene_ = engine::Scene::createWithPhysics();
        container_ = engine::Node::create();
        scene_->addChild(container_);
        auto* director = engine::Director::getInstance();
        director->runWithScene(scene_);
        director->mainLoopStep();
        engine::Random::shared().seed(2024);
    }

    ~PlayWorld() {
        container_ = nullptr;
        scene_ = nullptr;
    }

    bool ok() const { return ok_; }
    engine::Node* container() const { return container_.get(); }
    // The play area as the play loop sizes a full-height pattern.
    static constexpr engine::Size kPatternSize{1080.f, 0.8f * 1920.f};

  private:
    BenchDevice device_;  // first in, last out
    bool ok_ = false;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Node> container_;
};

// Creation and adding to the running container; removal is left out of the timing.
void BM_PatternCreate(benchmark::State& state) {
    PlayWorld world;
    if (!world.ok()) {
        state.SkipWithError("content, bodies or textures did not load");
        return;
    }
    const size_t texturesBefore = engine::TextureCache::getInstance().getTextureCount();
    std::vector<Patern*> built;
    size_t objects = 0;
    for (auto _ : state) {
        auto pattern = Patern::createWithType(PT_7, PlayWorld::kPatternSize);
        world.container()->addChild(pattern);
        objects += pattern->objects.size();
        built.push_back(pattern.get());
        if (built.size() == 32) {
            state.PauseTiming();
            for (Patern* p : built) p->removeFromParent();
            built.clear();
            state.ResumeTiming();
        }
    }
    for (Patern* p : built) p->removeFromParent();
    if (engine::TextureCache::getInstance().getTextureCount() != texturesBefore)
        state.SkipWithError("an image was loaded during the loop");
    state.counters["objects"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PatternCreate)->Unit(benchmark::kMicrosecond);

// The whole recycling of one pattern: built, added, then removed with its objects.
void BM_PatternCreateAndRemove(benchmark::State& state) {
    PlayWorld world;
    if (!world.ok()) {
        state.SkipWithError("content, bodies or textures did not load");
        return;
    }
    for (auto _ : state) {
        auto pattern = Patern::createWithType(PT_7, PlayWorld::kPatternSize);
        world.container()->addChild(pattern);
        pattern->removeFromParent();
        benchmark::DoNotOptimize(pattern.get());
    }
}
BENCHMARK(BM_PatternCreateAndRemove)->Unit(benchmark::kMicrosecond);

}  // namespace

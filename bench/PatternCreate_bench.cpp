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

#include "app/SkeletonCatalogue.h"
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
        std::string pattern = (std::filesystem::temp_directory_path() / "poseling_bench_XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) folder_ = std::string(made) + "/";

        auto* director = engine::Director::getInstance();
        director->setFrameSize({1080.f, 1920.f});
        auto space = SpaceDirector::getInstance();
        director->setContentScaleFactor(space->getContentScaleFactor());
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(POSELING_BENCH_CONTENT_DIR);
        files.setSearchPaths(space->getResourceSearchPaths());
        files.setWritablePath(folder_);

        auto* bodies = PhysicsShapeCache::getInstance();
        ok_ = bodies->addShapesWithFile("physics/camera_fields.plist", space->getPhysicsParserPtmFactor()) &&
              bodies->addShapesWithFile("physics/chars.plist", space->getPhysicsParserPtmFactor());

        auto& textures = engine::TextureCache::getInstance();
        preloadGameSkeletons();
        for (const SkeletonEntry& entry : gameSkeletons()) {
            if (auto data = space->get_spine_data_from_cache(entry.name)) {
                for (const auto& page : data->getPages()) textures.addImage(page.texturePath);
            }
        }
        // Any office character may be unlocked, so all of their poses.
        for (GAME_OBJECT_TYPE type : Shop::getItems(GOTC_OFFICE_CHARACTERS, -1)) {
            for (GAME_OBJECT_FRAME frame : {GOF_A, GOF_B})
                ok_ = textures.addImage(Shop::getItemImgPath(type, frame)) && ok_;
        }
        ok_ = textures.addImage("gameplay_elements/cubicle_wall.png") && ok_;
        ShopManager::getInstance();  // reads and writes the shop file once

        scene_ = engine::Scene::createWithPhysics();
        container_ = engine::Node::create();
        scene_->addChild(container_);
        director->runWithScene(scene_);
        director->mainLoopStep();
        engine::Random::shared().seed(2024);
    }

    ~PlayWorld() {
        container_ = nullptr;
        scene_ = nullptr;
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
        SpaceDirector::destroyInstance();
        engine::Director::destroyInstance();
        engine::TextureCache::getInstance().removeAllTextures();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    bool ok() const { return ok_ && !folder_.empty(); }
    engine::Node* container() const { return container_.get(); }
    // The play area as the play loop sizes a full-height pattern.
    static constexpr engine::Size kPatternSize{1080.f, 0.8f * 1920.f};

  private:
    std::string folder_;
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

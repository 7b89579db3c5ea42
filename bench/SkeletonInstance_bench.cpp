// Skeletal props advance every frame: up to a few dozen on screen at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/skeletal/SkeletonInstance.h"

namespace {

// Eight bones in a chain, one region each, every bone rotating, moving and scaling.
std::shared_ptr<const engine::SkeletonData> makeData() {
    // Atlas, bones, slots, skin and timelines are built side by side and must agree on names: bone
    // b3 carries slot s3, which shows region r3. The regions stand in one row 20 apart, so the
    // last spans 140 to 156 and fits the 256 page.
    std::string atlas = "p.png\nsize: 256,256\n";
    std::string bones = R"({"name":"b0"})";
    std::string slots, skin, timelines;
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        atlas += "r" + n + "\nbounds: " + std::to_string(i * 20) + ",0,16,16\n";
        // The root is written before the loop because it has no parent; every later bone names the
        // one before it, which makes the chain.
        if (i > 0)
            bones += R"(,{"name":"b)" + n + R"(","parent":"b)" + std::to_string(i - 1) + R"(","x":10})";
        slots += std::string(i ? "," : "") + R"({"name":"s)" + n + R"(","bone":"b)" + n +
                 R"(","attachment":"r)" + n + R"("})";
        skin += std::string(i ? "," : "") + R"("s)" + n + R"(":{"r)" + n + R"(":{"width":16,"height":16}})";
        timelines += std::string(i ? "," : "") + R"("b)" + n +
                     R"(":{"rotate":[{"angle":0},{"time":0.5,"angle":30},{"time":1,"angle":0}],)"
                     R"("translate":[{"x":0},{"time":1,"x":5,"curve":"stepped"}],)"
                     R"("scale":[{},{"time":1,"x":1.2,"y":0.8}]})";
    }
    std::string json = R"({"bones":[)" + bones + R"(],"slots":[)" + slots + R"(],"skins":{"default":{)" +
                       skin + R"(}},"animations":{"idle":{"bones":{)" + timelines + "}}}}";
    return engine::SkeletonData::createFromJson(json, engine::Atlas::parse(atlas, "", "bench"));
}

void BM_SkeletonAdvance(benchmark::State& state) {
    auto data = makeData();
    if (data->empty()) {
        state.SkipWithError("the bench skeleton did not load");
        return;
    }
    // All instances are built from the same skeleton data, so only their own playback state
    // differs.
    std::vector<engine::SkeletonInstance> instances;
    for (int i = 0; i < 40; ++i) {
        instances.emplace_back(data);
        instances.back().setAnimation(0, "idle", true);
        // Start times are staggered so the instances are not all in the same pose: the last begins
        // at 39 * 0.013 = 0.507 seconds of the one-second loop.
        instances.back().advance(0.013f * static_cast<float>(i));
    }
    for (auto _ : state) {
        // One iteration advances all 40 instances, so the reported time covers 320 bones, not one
        // skeleton.
        for (auto& s : instances) s.advance(1.f / 60.f);
        benchmark::DoNotOptimize(instances.back().getQuads().data());
    }
}
BENCHMARK(BM_SkeletonAdvance);

}  // namespace

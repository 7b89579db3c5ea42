// One frame of the shop's grid scrolling under a moving finger, in a 1080 x 1920 view: the
// touch move (drag point, rubber band at the ends), the scroll view's frame step with the
// showing of the cells the move brought in and, every third frame, the visibility pass over
// the twenty cells. No drawing. Goal: at most 50 us.
//
// The finger sweeps 40 points a frame up and down over 0.8 of the grid's height, starting at
// the top end, so rows keep entering and leaving the window and the top's rubber band is hit.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchDevice.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/shop/ShopLayer.h"
#include "sp/SPCollectionView.h"

namespace {

void BM_CollectionViewScroll(benchmark::State& state) {
    BenchDevice device;
    if (!device.ok()) {
        state.SkipWithError("the content pack did not load");
        return;
    }
    auto* director = engine::Director::getInstance();
    {
        auto scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
        auto shop = ShopLayer::create();
        scene->addChild(shop);
        SPCollectionView* grid = shop->getCollectionView();
        const engine::Vec2 centre = grid->getParent()->convertToWorldSpace(grid->getPosition());
        const float reach = 0.4f * grid->getContentSize().height;
        auto& events = director->getEventDispatcher();
        events.dispatchTouchBegan(0, centre);
        float y = centre.y - reach;
        float step = 40.f;
        float lowest = grid->getContainer()->getPositionY(), highest = lowest;
        for (auto _ : state) {
            y += step;
            if (y > centre.y + reach || y < centre.y - reach) step = -step;
            events.dispatchTouchMoved(0, {centre.x, y});
            director->mainLoopStep();
            const float at = grid->getContainer()->getPositionY();
            lowest = std::min(lowest, at);
            highest = std::max(highest, at);
        }
        // How far the content ran, to show the frames really scrolled.
        state.counters["travel"] = highest - lowest;
        events.dispatchTouchEnded(0, {centre.x, y});
        benchmark::DoNotOptimize(grid->getContainer()->getPositionY());
        scene->removeAllChildren();
    }
    engine::Director::destroyInstance();
}

}  // namespace

BENCHMARK(BM_CollectionViewScroll)->Unit(benchmark::kMicrosecond);

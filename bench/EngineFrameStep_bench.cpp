// One frame of the engine's logic with nothing drawn: 500 untextured sprites, each running a
// sequence of move, rotate and fade forever. The goal is at most 100 us per frame on one core.

#include <benchmark/benchmark.h>

#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

void BM_EngineFrameStep(benchmark::State& state) {
    using namespace engine;
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->setRenderer(nullptr);
    Random::shared().seed(1);
    {
        auto scene = Scene::create();
        for (int i = 0; i < count; ++i) {
            auto sprite = Sprite::create();
            sprite->setTextureRect(Rect(0, 0, 24, 24));
            sprite->setPosition(randomReal(0.f, 1080.f), randomReal(0.f, 1920.f));
            // Different lengths so the rounds do not line up.
            float d = randomReal(0.3f, 1.2f);
            sprite->runAction(RepeatForever::create(Sequence::create({
                MoveBy::create(d, {40, -25}),
                RotateBy::create(d * 0.5f, 90.f),
                FadeTo::create(d * 0.7f, 80),
                MoveBy::create(d, {-40, 25}),
                FadeTo::create(d * 0.3f, 255),
            })));
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
    }
    director->mainLoopStep();
    for (auto _ : state) director->mainLoopStep();
    state.SetItemsProcessed(state.iterations() * count);
    Director::destroyInstance();
}

BENCHMARK(BM_EngineFrameStep)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

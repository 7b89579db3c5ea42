// The play layer's frame step together with the physics step, in a 1080 x 1920 view, mid-run:
// the stack of patterns a run has after a few seconds, the trail, pickups and filming as they
// come. The goal is a median of at most 150 us (under 1 % of a 60 Hz frame), and over a
// scripted three-minute run the slowest step (a frame that builds a new pattern) stays under
// three times the median.
//
// The player steers itself in a zig-zag up the screen. Crash contacts are kept from the play
// layer so the run goes on; every other contact (filming, coins, energy) reaches it. The rest
// of each frame (skeleton animations, actions) runs outside the measured part.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BenchDevice.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudLayer.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObjectFrame.h"
#include "game/world/Gameplay.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Player.h"
#include "game/world/Shop.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr float kW = 1080.f;
constexpr float kH = 1920.f;
constexpr float kDt = engine::Director::kFrameTime;

bool isCrashPair(uint32_t a, uint32_t b) {
    auto pair = [&](uint32_t x, uint32_t y) { return (a == x && b == y) || (a == y && b == x); };
    return pair(CATEGORY_PLAYER, CATEGORY_OBSTACLE) || pair(CATEGORY_PLAYER, CATEGORY_CHARACTER);
}

// A hub-like scene with a run in progress, everything loaded as start-up loads it.
class RunWorld {
  public:
    RunWorld() {
        ok_ = device_.ok();
        auto* director = engine::Director::getInstance();
        SoundDirector::setSound(true);
        engine::Random::shared().seed(2024);
        // Past the tutorial, below the short "mega" patterns.
        Game::setScore(12);

        scene_ = engine::Scene::createWithPhysics();
        world_ = scene_->getPhysicsWorld();
        world_->setGravity({0.f, 0.f});
        world_->setSpeed(8.f);
        world_->setSubsteps(8);
        auto layer = Gameplay::create();
        if (!layer) {
            ok_ = false;
            return;
        }
        gameplay_ = layer.get();
        gameplay_->setPhysicsWorld(world_);
        scene_->addChild(layer);
        world_->onContactBegin = [this](engine::PhysicsContact& contact) {
            if (isCrashPair(contact.getShapeA()->getCategoryBitmask(),
                            contact.getShapeB()->getCategoryBitmask()))
                return true;
            return gameplay_->onContactBegin(contact);
        };
        auto hud = HudLayer::create();
        scene_->addChild(hud);
        gameplay_->setHud(hud.get());
        auto counter = CoinsAmmountSprite::createWithHeight(kH * 0.035f);
        scene_->addChild(counter, 10);
        hud->setCoinsCounter(counter.get());
        hud->refresh_coins(0.f);

        director->runWithScene(scene_);
        director->mainLoopStep();
        tap();
        // The measured loop calls the frame step itself.
        gameplay_->unscheduleUpdate();
    }

    ~RunWorld() {
        if (world_) world_->onContactBegin = nullptr;
        gameplay_ = nullptr;
        scene_ = nullptr;
    }

    bool ok() const { return ok_ && gameplay_ && gameplay_->getStarted(); }
    bool over() const { return gameplay_->getOver(); }
    size_t bodies() const { return world_->getBodyCount(); }
    const Gameplay& gameplay() const { return *gameplay_; }

    // Taps to zig-zag upwards around the middle of the screen.
    void steer() {
        const Player& player = *gameplay_->getPlayer();
        const float x = player.getParent()->convertToWorldSpace(player.getPosition()).x;
        const float wanted = std::clamp((kW * 0.5f - x) / kW * 120.f, -45.f, 45.f);
        const float heading = std::remainder(player.getRotation(), 360.f);
        const bool clockwise = gameplay_->getTurnDirection();
        if ((clockwise && heading > wanted + 25.f) || (!clockwise && heading < wanted - 25.f)) tap();
    }
    // What is measured: the play layer's frame step and the physics step.
    void step() {
        gameplay_->update(kDt);
        world_->step(kDt);
    }
    // The rest of the frame.
    static void rest() {
        auto* director = engine::Director::getInstance();
        director->getScheduler().update(kDt);
        director->getActionManager().update(kDt);
    }

  private:
    void tap() {
        engine::Touch touch;
        touch.setTouchInfo(0, {kW * 0.5f, kH * 0.5f}, true);
        gameplay_->onTouchBegan(&touch, nullptr);
    }

    BenchDevice device_;  // first in, last out
    bool ok_ = false;
    engine::RefPtr<engine::Scene> scene_;
    engine::PhysicsWorld* world_ = nullptr;
    Gameplay* gameplay_ = nullptr;
};

double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

void BM_GameplayFrameStep(benchmark::State& state) {
    RunWorld run;
    if (!run.ok()) {
        state.SkipWithError("the run could not be set up (content pack?)");
        return;
    }
    // Five seconds in: the first patterns have scrolled by and been rebuilt.
    for (int i = 0; i < 300 && !run.over(); ++i) {
        run.steer();
        run.step();
        RunWorld::rest();
    }
    std::vector<double> samples;
    for (auto _ : state) {
        if (run.over()) {
            state.SkipWithError("the player left the screen");
            break;
        }
        run.steer();
        const auto start = std::chrono::steady_clock::now();
        run.step();
        const double us = microseconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(us * 1e-6);
        samples.push_back(us);
        RunWorld::rest();
    }
    state.counters["median_us"] = median(samples);
    state.counters["max_us"] = samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
    state.counters["score"] = run.gameplay().getScore();
    state.counters["bodies"] = static_cast<double>(run.bodies());
}

BENCHMARK(BM_GameplayFrameStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Three minutes of play, frame by frame; the slowest step against the median.
void BM_GameplayScriptedRun(benchmark::State& state) {
    constexpr int kFrames = 3 * 60 * 60;
    for (auto _ : state) {
        RunWorld run;
        if (!run.ok()) {
            state.SkipWithError("the run could not be set up (content pack?)");
            return;
        }
        std::vector<double> samples;
        samples.reserve(kFrames);
        // Frames that built a new pattern, and all the others.
        std::vector<double> building, others;
        for (int i = 0; i < kFrames && !run.over(); ++i) {
            run.steer();
            const Patern* top = run.gameplay().getPatterns().back();
            const auto start = std::chrono::steady_clock::now();
            run.step();
            const double us = microseconds(std::chrono::steady_clock::now() - start);
            samples.push_back(us);
            (run.gameplay().getPatterns().back() != top ? building : others).push_back(us);
            RunWorld::rest();
        }
        state.counters["building_frames"] = static_cast<double>(building.size());
        state.counters["building_median_us"] = median(building);
        state.counters["building_max_us"] =
            building.empty() ? 0.0 : *std::max_element(building.begin(), building.end());
        state.counters["other_max_us"] =
            others.empty() ? 0.0 : *std::max_element(others.begin(), others.end());
        const double mid = median(samples);
        const double slowest = samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
        state.counters["frames"] = static_cast<double>(samples.size());
        state.counters["median_us"] = mid;
        state.counters["max_us"] = slowest;
        state.counters["max_over_median"] = mid > 0.0 ? slowest / mid : 0.0;
        state.counters["score"] = run.gameplay().getScore();
        if (run.over()) state.SkipWithError("the player left the screen before three minutes");
    }
}

BENCHMARK(BM_GameplayScriptedRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

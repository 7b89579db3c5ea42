#pragma once
// A running 1080 x 1920 scene with the content pack, a temporary data folder, silent audio with
// effects switched on and a seeded random helper: what the HUD and the coin counter need.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/Game.h"
#include "sp/TempDataFolder.h"

class HudTestScene : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        SoundDirector::setSoundEffectsOn(true);
        engine::Random::shared().seed(7);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        SoundDirector::destroyInstance();
        SpaceDirector::destroyInstance();
        Game::destroyInstance();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoopStep();
    }
    // Whole frames in `seconds`, rounded up: the frame in which an action of that length ends.
    static int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.f - 1e-3f)); }
    static int plays(const std::string& sound) {
        auto counts = engine::AudioEngine::getInstance().state().effectPlayCounts;
        auto it = counts.find(SoundDirector::fullSoundPath(sound));
        return it == counts.end() ? 0 : it->second;
    }

    TempDataFolder folder;
    engine::RefPtr<engine::Scene> scene;
};

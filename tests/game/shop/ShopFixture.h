#pragma once
// A headless scene for the shop's screens: a chosen frame, the HDR art of the content pack, a
// fresh data folder (settings store and shop file), a silent audio engine with the sounds on
// and recording plug-ins. `restart()` drops the stores and the shop state as a new launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/System.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "platform/Plugins.h"
#include "sp/SPUserDefault.h"
#include "support/RecordingPlugins.h"
#include "support/TempDir.h"

class ShopFixture : public ::testing::Test {
  protected:
    void SetUp() override { startOn({1080.f, 1920.f}); }
    void TearDown() override {
        scene = nullptr;
        engine::Director::destroyInstance();
        SpaceDirector::destroyInstance();
        SoundDirector::destroyInstance();
        Game::destroyInstance();
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::System::clearOpenedUrls();
        platform::Plugins::reset();
    }

    void startOn(engine::Size frame) {
        scene = nullptr;
        engine::Director::destroyInstance();
        SpaceDirector::destroyInstance();
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        SoundDirector::setSound(true);
        auto analyticsPlugin = std::make_unique<testing_support::RecordingAnalytics>();
        analytics = analyticsPlugin.get();
        platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                                   std::move(analyticsPlugin));
        engine::System::clearOpenedUrls();
        director()->setFrameSize(frame);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
    }
    // A first launch on an empty data folder.
    void freshInstall() {
        scene = nullptr;
        engine::Director::destroyInstance();
        Game::destroyInstance();
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        startOn({1080.f, 1920.f});
    }
    // A second launch on the same data folder.
    void restart() {
        Game::destroyInstance();
        startOn(director()->getFrameSize());
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    static void tap(engine::Vec2 point) {
        director()->getEventDispatcher().dispatchTouchBegan(0, point);
        director()->getEventDispatcher().dispatchTouchEnded(0, point);
    }
    static engine::Vec2 worldCentre(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static int played(int sound) {
        auto counts = engine::AudioEngine::getInstance().state().effectPlayCounts;
        auto it = counts.find(SoundDirector::fullSoundPath(SoundDirector::gSoundName(sound)));
        return it == counts.end() ? 0 : it->second;
    }
    static bool showsImage(const engine::Sprite* sprite, const std::string& image) {
        const engine::Texture* texture = sprite ? sprite->getTexture() : nullptr;
        const std::string key = texture ? texture->getKey() : std::string();
        return key.size() >= image.size() && key.compare(key.size() - image.size(), image.size(), image) == 0;
    }

    // A listener behind every scene-graph listener that records whether a touch got to it.
    struct Behind {
        engine::RefPtr<engine::EventListenerTouchOneByOne> listener =
            engine::EventListenerTouchOneByOne::create();
        int touches = 0;
        Behind() {
            listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
                ++touches;
                return true;
            };
            director()->getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
        }
        ~Behind() {
            if (auto* d = engine::Director::getInstanceIfAlive())
                d->getEventDispatcher().removeEventListener(listener);
        }
    };

    testing_support::TempDir dir;
    engine::RefPtr<engine::Scene> scene;
    testing_support::RecordingAnalytics* analytics = nullptr;
};

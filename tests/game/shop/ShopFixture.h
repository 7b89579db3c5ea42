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
#include "game/screens/ScreensFixture.h"
#include "game/shop/ShopManager.h"
#include "platform/Plugins.h"
#include "sp/SPUserDefault.h"
#include "support/RecordingPlugins.h"
#include "support/TempDir.h"

class ShopFixture : public ScreensFixture {
  protected:
    void SetUp() override { startOn({1080.f, 1920.f}); }
    void TearDown() override {
        ScreensFixture::TearDown();
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::System::clearOpenedUrls();
        platform::Plugins::reset();
    }

    // The screens' hub with the shop's stores dropped and recording plug-ins installed.
    void startOn(engine::Size frame) {
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        auto analyticsPlugin = std::make_unique<testing_support::RecordingAnalytics>();
        analytics = analyticsPlugin.get();
        platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                                   std::move(analyticsPlugin));
        engine::System::clearOpenedUrls();
        ScreensFixture::startOn(frame);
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

    testing_support::RecordingAnalytics* analytics = nullptr;
};

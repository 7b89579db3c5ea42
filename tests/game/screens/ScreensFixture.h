#pragma once
// A headless hub for the screen tests: a running scene on a chosen frame, the HDR art of the
// content pack, a fresh settings folder and a silent audio engine.

#include <gtest/gtest.h>

#include <memory>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "support/TempDir.h"

class ScreensFixture : public ::testing::Test {
  protected:
    void SetUp() override { startOn({1080.f, 1920.f}); }
    void TearDown() override {
        scene = nullptr;
        engine::Director::destroyInstance();
        SpaceDirector::destroyInstance();
        SoundDirector::destroyInstance();
        Game::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
    }

    // Restarts the hub on a frame of `frame` pixels (the layers are the frame's size).
    void startOn(engine::Size frame) {
        scene = nullptr;
        engine::Director::destroyInstance();
        SpaceDirector::destroyInstance();
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        SoundDirector::setSound(true);
        director()->setFrameSize(frame);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) director()->mainLoopStep();
    }
    static void tap(engine::Vec2 point) {
        director()->getEventDispatcher().dispatchTouchBegan(0, point);
        director()->getEventDispatcher().dispatchTouchEnded(0, point);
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
};

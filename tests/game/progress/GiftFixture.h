/*
 * Puts the singletons the gift code relies on into a known state before each test and drops them
 * afterwards. The clock, content paths, random seed and host are set before the Director runs the
 * scene, and frames() then advances everything one loop step at a time. Gift count and timer start
 * go straight into SPUserDefault, so a test can begin in any situation without playing up to it.
 */
#pragma once
// A running 1080 x 1920 scene with the content pack and a fresh settings folder, the world
// clock set by hand (no requests) and a host whose network check answers what the test says.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SpaceDirector.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/progress/Gift.h"
#include "platform/HostBridge.h"
#include "platform/NativeHelper.h"
#include "sp/SPTimers.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"
#include "sp/TempDataFolder.h"

class NetworkHost : public platform::HostBridge {
  public:
    // Keeps a pointer, so a test can switch the network on or off at any time and the next check
    // sees it. The bool must outlive the host.
    explicit NetworkHost(bool* network) : network_(network) {}
    bool callVoid(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return true;
    }
    bool callBool(const std::string& name) override {
        return name == "checkForInternetConnection" && *network_;
    }

  private:
    bool* network_;
};

class GiftFixture : public ::testing::Test {
  protected:
    static constexpr int kWorldStart = 1'800'000'000;

    void SetUp() override {
        clock.install();
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::Random::shared().seed(11);
        platform::NativeHelper::setHost(std::make_unique<NetworkHost>(&network));
        SPWorldTime::destroyInstance();
        SPTimers::destroyInstance();
        // The timers were just dropped, so the new instance has to be told again that the gift
        // timer follows world time.
        SPTimers::getInstance()->set_timer_sync_world(Gift::kTimerKey);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
    }
    void TearDown() override {
        // The fixture's own reference goes before the Director is destroyed.
        scene = nullptr;
        engine::Director::destroyInstance();
        SPWorldTime::destroyInstance();
        SPTimers::destroyInstance();
        SpaceDirector::destroyInstance();
        // The host points at the member network and the clock source belongs to this fixture, so
        // both are unhooked before the fixture is destroyed.
        platform::NativeHelper::setHost(nullptr);
        engine::Clock::shared().setSource({});
    }

    static std::shared_ptr<SPWorldTime> world() { return SPWorldTime::getInstance(); }
    static void setGiftsCollected(int count) {
        SPUserDefault::getInstance()->setIntegerForKey(Gift::kCountKey, count);
    }
    // The gift timer as if started `ago` seconds before the current world time.
    static void startedAgo(int ago) {
        // Set the world time first, as the start is worked out from it: at kWorldStart, 1800 s ago
        // is stored as kWorldStart - 1800.
        SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, world()->get_time() - ago);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoopStep();
    }

    TempDataFolder folder;
    engine::ManualClock clock{1'700'000'000};
    bool network = false;
    engine::RefPtr<engine::Scene> scene;
};

#pragma once
// A world clock under test: a fresh store, an injected device clock that moves with the
// frames, a Director for the scheduler, and helpers that step frames or wait for the network.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "TempDataFolder.h"
#include "engine/base/Clock.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "sp/SPTimers.h"
#include "sp/SPWorldTime.h"

class WorldTimeFixture : public ::testing::Test {
  protected:
    static constexpr double kDeviceStart = 1'700'000'000;

    void SetUp() override {
        clock.install();
        engine::MainThreadQueue::shared().drain();
        SPWorldTime::destroyInstance();
        SPTimers::destroyInstance();
    }
    void TearDown() override {
        SPWorldTime::destroyInstance();
        SPTimers::destroyInstance();
        engine::HttpClient::destroyInstance();
        engine::MainThreadQueue::shared().drain();
        engine::Director::destroyInstance();
        engine::Clock::shared().setSource({});
    }

    static std::shared_ptr<SPWorldTime> world() { return SPWorldTime::getInstance(); }

    // Frames of 1/60 s, the device clock moving with them.
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            clock.advance(engine::Director::kFrameTime);
            engine::Director::getInstance()->stepFrame(engine::Director::kFrameTime);
        }
    }

    // Real waiting without game time passing: drains the main-thread queue as a frame would
    // until `done` or the deadline.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::shared().drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        engine::MainThreadQueue::shared().drain();
        return done();
    }

    // The report of the request in flight has arrived.
    static bool waitForReport() {
        return waitFor([] { return world()->pendingRequestCount() == 0; });
    }

    TempDataFolder folder;
    engine::ManualClock clock{kDeviceStart};
};

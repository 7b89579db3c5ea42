#pragma once
// Boots the whole game headless, as the executable does, in a fresh data folder with a
// seeded random helper and a clock that starts at a fixed time and moves with the frames.
// Tests then tap, press keys, step frames and read the node tree, the stores and frames.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "engine/base/Types.h"
#include "support/RecordingPlugins.h"
#include "support/TempDir.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class GameScene;

namespace testing_support {

struct HarnessOptions {
    int width = 1080;
    int height = 1920;
    unsigned long long seed = 1;
    double clock = 1767225600.0;  // 2026-01-01 00:00:00 UTC
    // The runner's --world-time; empty: its headless default, the device clock.
    std::string worldTime;
    // Another launch on the data folder of an earlier harness (a second app start).
    std::string dataDir;
    // The runner's --network: what the desktop host's network check answers; none follows the
    // world clock's requests.
    std::optional<bool> network = true;
};

class GameHarness {
  public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();

    // Boots; fails the current test (and returns false) when the game cannot start.
    bool boot();
    void stepFrames(long frames);
    // Steps until the predicate holds or `maxFrames` have run; true when it held.
    bool stepUntil(const std::function<bool()>& predicate, long maxFrames);
    // Frame pixels, origin top-left, as on a screenshot.
    void tap(float x, float y);
    void keyBack();
    // Taps the centre of a node (a button) where it is on the frame.
    void tapNode(const engine::Node& node);

    // Steps until the hub scene runs with its loading cover gone, then closes the first
    // launch's tutorial with the back key; the hub, or none (a failure) after 20 s.
    GameScene* reachMenu();
    // The running hub scene, or none (during the splash or a fade).
    GameScene* hub() const;

    engine::Scene* runningScene() const;
    // The first node of the running scene (depth first) whose class is `className`.
    engine::Node* findNode(const std::string& className) const;
    std::string dumpState();

    GameRunner& runner() { return *runner_; }
    const std::string& dataDir() const { return dataDir_; }
    RecordingAnalytics& analytics() { return *analytics_; }
    RecordingGameServices& gameServices() { return *gameServices_; }

  private:
    HarnessOptions options_;
    std::unique_ptr<TempDir> ownDir_;
    std::string dataDir_;
    std::unique_ptr<GameRunner> runner_;
    RecordingAnalytics* analytics_ = nullptr;
    RecordingGameServices* gameServices_ = nullptr;
};

}  // namespace testing_support

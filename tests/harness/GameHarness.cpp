#include "harness/GameHarness.h"

#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "game/hub/GameScene.h"
#include "platform/Plugins.h"

namespace testing_support {

GameHarness::GameHarness(HarnessOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty()) {
        ownDir_ = std::make_unique<TempDir>();
        dataDir_ = ownDir_->path();
    } else {
        dataDir_ = options_.dataDir;
    }
}

GameHarness::~GameHarness() {
    runner_.reset();
    platform::Plugins::reset();
}

bool GameHarness::boot() {
    auto analytics = std::make_unique<RecordingAnalytics>();
    auto services = std::make_unique<RecordingGameServices>();
    analytics_ = analytics.get();
    gameServices_ = services.get();
    platform::Plugins::install(std::move(services), std::move(analytics));

    RunnerOptions o;
    o.headless = true;
    o.width = options_.width;
    o.height = options_.height;
    o.sizeGiven = true;
    o.dataDir = dataDir_;
    o.contentDir = POSELING_TEST_CONTENT_DIR;
    o.seed = options_.seed;
    o.clock = options_.clock;
    o.worldTime = options_.worldTime;
    o.network = options_.network;
    runner_ = std::make_unique<GameRunner>(o);
    std::string error;
    bool ok = runner_->boot(error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

void GameHarness::stepFrames(long frames) {
    for (long i = 0; i < frames; ++i) runner_->host().runOneFrame();
}

bool GameHarness::stepUntil(const std::function<bool()>& predicate, long maxFrames) {
    for (long i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        runner_->host().runOneFrame();
    }
    return predicate();
}

void GameHarness::tap(float x, float y) {
    runner_->host().injectTap({x, y});
}
void GameHarness::keyBack() {
    runner_->host().injectKeyBack();
}

GameScene* GameHarness::hub() const {
    return dynamic_cast<GameScene*>(findNode("GameScene"));
}

GameScene* GameHarness::reachMenu() {
    bool ready = stepUntil(
        [&] {
            GameScene* scene = hub();
            return scene && !scene->getChildByTag(GameScene::kLoadingTag);
        },
        60 * 20);
    EXPECT_TRUE(ready) << "the menu never showed";
    if (!ready) return nullptr;
    if (hub()->getTutorialLayer()) {
        keyBack();
        stepFrames(1);
    }
    return hub();
}

void GameHarness::tapNode(const engine::Node& node) {
    const engine::Size& size = node.getContentSize();
    engine::Vec2 world = node.convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    engine::Vec2 pixel = engine::Director::getInstance()->convertToUI(world);
    tap(pixel.x, pixel.y);
}

engine::Scene* GameHarness::runningScene() const {
    return engine::Director::getInstance()->getRunningScene();
}

engine::Node* GameHarness::findNode(const std::string& className) const {
    engine::Node* found = nullptr;
    std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
        if (found || !node) return;
        if (StateDump::className(*node) == className) {
            found = node;
            return;
        }
        for (const auto& child : node->getChildren()) visit(child.get());
    };
    visit(runningScene());
    return found;
}

std::string GameHarness::dumpState() {
    return runner_->dumpState();
}

}  // namespace testing_support

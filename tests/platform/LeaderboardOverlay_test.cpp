/*
 * Drives the leaderboard sheet inside a running director: the fixture starts an empty scene, the
 * desktop game services put the sheet on it, and synthetic touches dismiss it. The sheet is looked
 * up by node name among the scene's children, so the checks read the live scene graph. Touches go
 * straight to the event dispatcher, without a window.
 */
#include "platform/desktop/LeaderboardOverlay.h"

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "platform/desktop/DesktopGameServices.h"
#include "support/TempDir.h"

namespace {

class LeaderboardOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        director()->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
    }
    void TearDown() override {
        // The fixture gives up its own reference first, so this pointer does not keep the scene
        // alive past the director.
        scene = nullptr;
        engine::Director::destroyInstance();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void tap() {
        // The point is the middle of the 1080 by 1920 frame: 1080 / 2 = 540 and 1920 / 2 = 960.
        director()->getEventDispatcher().dispatchTouchBegan(0, {540.f, 960.f});
        director()->getEventDispatcher().dispatchTouchEnded(0, {540.f, 960.f});
    }
    engine::Node* overlay() const { return scene->getChildByName(platform::LeaderboardOverlay::kName); }

    testing_support::TempDir dir;
    engine::RefPtr<engine::Scene> scene;
};

TEST_F(LeaderboardOverlayTest, ListsEveryBoardWithItsBestScore) {
    EXPECT_EQ(platform::LeaderboardOverlay::boardText({}), "No scores yet");
    EXPECT_EQ(platform::LeaderboardOverlay::boardText({{"a", 3}, {"poseling_highscore", 42}}),
              "a: 3\nposeling_highscore: 42");
}

TEST_F(LeaderboardOverlayTest, ShowingTheBoardsCoversTheSceneUntilATapClosesIt) {
    platform::DesktopGameServices services;
    services.submitScore("poseling_highscore", 17);
    int behind = 0;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++behind;
        return true;
    };
    // The listener ranks by the scene's place in the graph, so the sheet, a child of the scene, is
    // asked first. The counter moves only for touches that the sheet lets through.
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);

    services.showAllLeaderboards();
    services.showAllLeaderboards();  // a second request replaces the first sheet
    ASSERT_NE(overlay(), nullptr);
    int sheets = 0;
    for (const auto& child : scene->getChildren())
        sheets += child->getName() == platform::LeaderboardOverlay::kName;
    EXPECT_EQ(sheets, 1);
    director()->mainLoopStep();

    tap();
    EXPECT_EQ(behind, 0) << "the sheet takes the tap";
    EXPECT_EQ(overlay(), nullptr);
    tap();
    EXPECT_EQ(behind, 1);
}

}  // namespace

// The launch as a player sees it: the splash, the hub scene after it, and what the start-up
// leaves in the stores and tells the plug-ins.

#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/hub/Game.h"
#include "harness/GameHarness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

constexpr long kSplashFrames = 120;  // 2.0 s at 60 frames per second

TEST(StartUpTest, SplashStaysTwoSecondsThenTheHubSceneRuns) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames - 1);
    EXPECT_NE(game.findNode("PreloadScreen"), nullptr) << "still the splash just before 2.0 s";
    game.stepFrames(2);
    EXPECT_EQ(game.findNode("PreloadScreen"), nullptr);
    EXPECT_NE(game.findNode("GameScene"), nullptr);
}

TEST(StartUpTest, SplashSwallowsTouches) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(10);
    int reached = 0;
    auto behind = engine::EventListenerTouchOneByOne::create();
    behind->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++reached;
        return true;
    };
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher.addEventListenerWithFixedPriority(behind, 1);
    game.tap(540, 960);
    EXPECT_EQ(reached, 0);
    dispatcher.removeEventListener(behind);
}

TEST(StartUpTest, FirstCompleteLaunchCountsTwoSessionsAndSignsInOnlyWithTheFlag) {
    testing_support::TempDir data;
    {
        HarnessOptions o;
        o.dataDir = data.path();
        GameHarness first(o);
        ASSERT_TRUE(first.boot());
        EXPECT_EQ(Game::getSession(), 1) << "counted before the splash";
        first.stepFrames(kSplashFrames + 1);
        EXPECT_EQ(Game::getSession(), 2);
        EXPECT_EQ(first.analytics().initCalls, 1);
        const auto& calls = first.gameServices().calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "init"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "signIn"), 0);
        Game::set_gplay_connected(true);
    }
    HarnessOptions o;
    o.dataDir = data.path();
    GameHarness second(o);
    ASSERT_TRUE(second.boot());
    second.stepFrames(kSplashFrames + 1);
    EXPECT_EQ(Game::getSession(), 4);
    const auto& calls = second.gameServices().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "signIn"), 1);
}

TEST(StartUpTest, DumpDescribesTheScreenAndThePlayer) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    game.stepFrames(kSplashFrames + 2);
    std::string dump = game.dumpState();
    for (const char* needle :
         {"\"frame\":122", "\"size_class\":3", "\"search_paths\":[\"HDR\",\".\"]", "\"font_scale\":2.25",
          "\"scene\":\"Scene\"", "\"layers\":[\"GameScene\"]", "\"coins\":0", "\"sessions\":2",
          "\"selected_skin\":1000", "\"owned\":[1000,2000,2001,2002,2007,2009,1010,1011]"})
        EXPECT_NE(dump.find(needle), std::string::npos) << needle << " in " << dump;
}

}  // namespace

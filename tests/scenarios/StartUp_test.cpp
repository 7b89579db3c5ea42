// The launch as a player sees it: the splash, the hub scene after it, and what the start-up
// leaves in the stores and tells the plug-ins.

#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/hub/Game.h"
#include "game/world/BodyDef.h"
#include "game/world/FixtureData.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Polygon.h"
#include "harness/GameHarness.h"

namespace {

using testing_support::GameHarness;
using testing_support::HarnessOptions;

// Boots the game in a GameHarness, steps it a set number of frames and then looks at the node
// tree, the recorded plug-in calls or the dumped state. Time here is counted in stepped frames, so
// kSplashFrames is the border between the splash and the hub, and the tests step to just before or
// just past it. A test of two launches gives two harnesses the same data folder, one after the
// other, so that the second starts from what the first stored.
constexpr long kSplashFrames = 120;  // 2.0 s at 60 frames per second

TEST(StartUpTest, SplashStaysTwoSecondsThenTheHubSceneRuns) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // The checks sit on both sides of the border: 119 frames must still show the splash, and 121
    // must not. Frame 120 itself is left open.
    game.stepFrames(kSplashFrames - 1);
    EXPECT_NE(game.findNode("PreloadScreen"), nullptr) << "still the splash just before 2.0 s";
    game.stepFrames(2);
    EXPECT_EQ(game.findNode("PreloadScreen"), nullptr);
    EXPECT_NE(game.findNode("GameScene"), nullptr);
}

TEST(StartUpTest, SplashSwallowsTouches) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // Ten frames are well inside the 120 of the splash, so the tap below lands while it is still
    // up.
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
    // The dispatcher belongs to the director and the callback holds a reference to the local
    // counter, so the listener has to go before the test returns.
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
        // Set only after the count of zero sign-ins and before the first harness is destroyed, so
        // the second launch finds the flag in the shared folder.
        Game::set_gplay_connected(true);
    }
    HarnessOptions o;
    o.dataDir = data.path();
    GameHarness second(o);
    ASSERT_TRUE(second.boot());
    second.stepFrames(kSplashFrames + 1);
    // Each launch counts once at boot and once after the splash: 1 and 2 in the first, 3 and 4 in
    // the second.
    EXPECT_EQ(Game::getSession(), 4);
    const auto& calls = second.gameServices().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "signIn"), 1);
}

TEST(StartUpTest, DumpDescribesTheScreenAndThePlayer) {
    GameHarness game;
    ASSERT_TRUE(game.boot());
    // 120 + 2 gives the frame number 122 that the dump must show.
    game.stepFrames(kSplashFrames + 2);
    std::string dump = game.dumpState();
    // Each needle is searched for on its own, so the order of the sections is free, while the text
    // inside a needle must match exactly. The game-over needle stops after its first field and
    // leaves the rest of that object open.
    for (const char* needle :
         {"\"frame\":122", "\"size_class\":3", "\"search_paths\":[\"HDR\",\".\"]", "\"font_scale\":2.25",
          "\"scene\":\"Scene\"", "\"layers\":[\"GameScene\"]", "\"coins\":0", "\"sessions\":2",
          "\"selected_skin\":1000", "\"owned\":[1000,2000,2001,2002,2007,2009,1010,1011]",
          "\"menu\":{\"visible\":true,\"active\":[\"leaderboards\",\"gift\",\"shop\",\"help\"],\"shop_"
          "pulse\":false}",
          "\"game_over\":{\"visible\":false,",
          "\"checkpoint\":{\"score\":0,\"index\":0,\"target\":25,\"unlock_count\":0}",
          "\"ads\":{\"since_full_screen\":0,\"full_screen_shown\":0}",
          "\"popups\":[\"tutorial\",\"loading\"]"})
        EXPECT_NE(dump.find(needle), std::string::npos) << needle << " in " << dump;
}

// The body files are drawn at the largest class; smaller devices load them at a larger scale
// (4 and 2 times the content scale), or every body would be out of proportion with its art.
TEST(StartUpTest, BodiesLoadAtTheScaleOfTheDevicesSizeClass) {
    struct Case {
        int width, height;
        float classFactor;
    } const cases[] = {{320, 568, 4.f}, {720, 1280, 2.f}, {1080, 1920, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        HarnessOptions options;
        options.width = c.width;
        options.height = c.height;
        GameHarness game(options);
        ASSERT_TRUE(game.boot());
        game.stepFrames(kSplashFrames + 1);
        BodyDef* field = PhysicsShapeCache::getInstance()->getBodyDef("camera_field_1");
        // These three assertions guard the indexing below: a body without fixtures or polygons
        // ends the test here.
        ASSERT_NE(field, nullptr);
        ASSERT_FALSE(field->fixtures.empty());
        ASSERT_FALSE(field->fixtures[0]->polygons.empty());
        // The file's first vertex is (-300, -400).
        const float scale = engine::Director::getInstance()->getContentScaleFactor() * c.classFactor;
        // Both factors divide the file's coordinates. With a content scale of 1 and a class factor
        // of 2, for example, the vertex (-300, -400) would load as (-150, -200).
        const engine::Vec2 first = field->fixtures[0]->polygons[0]->vertices.at(0);
        EXPECT_NEAR(first.x, -300.f / scale, 1e-3f);
        EXPECT_NEAR(first.y, -400.f / scale, 1e-3f);
    }
}

}  // namespace

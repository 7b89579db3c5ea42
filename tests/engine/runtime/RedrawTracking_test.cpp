// A window skips frames that cannot show anything new; every way game code changes the
// picture must still reach the screen on the frame it happens.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

// Counts drawFrame calls instead of drawing, so `frames` tells how many steps the director chose
// to draw. The other overrides are there to satisfy the interface.
class CountingRenderer : public Renderer {
  public:
    void drawFrame(Scene&) override { ++frames; }
    void drawQuad(const Texture*, const std::array<Vec2, 4>&, const std::array<Vec2, 4>&, Color4B,
                  BlendMode) override {}
    void pushClip(const PixelRect&) override {}
    void popClip() override {}
    PixelRect getClip() const override { return {}; }
    PixelRect toTargetPixels(const Rect&) const override { return {}; }
    float getPixelDensity() const override { return 1.f; }
    int frames = 0;
};

// Its update changes nothing, yet frames are expected to be drawn while it is scheduled: it is the
// running of an update that counts, not its effect.
class Ticker : public Node {
  public:
    void update(float) override {}
};

class RedrawTrackingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        director->setRenderer(&renderer);
        director->setSkipUnchangedFrames(true);
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene switch draws; after that the scene is still.
        director->mainLoopStep();
        director->mainLoopStep();
        // Frames drawn while starting up are forgotten, so tests count only those they cause.
        renderer.frames = 0;
    }
    // The director goes here, while the renderer it was given, a member of the fixture, still
    // exists.
    void TearDown() override { Director::destroyInstance(); }

    // Frames drawn over `frames` steps.
    int drawnOver(int frames) {
        int before = renderer.frames;
        for (int i = 0; i < frames; ++i) director->mainLoopStep();
        return renderer.frames - before;
    }

    CountingRenderer renderer;
    Director* director = nullptr;
    RefPtr<Scene> scene;
};

TEST_F(RedrawTrackingTest, AStillSceneIsNotDrawnAgain) {
    EXPECT_EQ(drawnOver(120), 0);
}

TEST_F(RedrawTrackingTest, EachKindOfChangeDrawsTheFrameItHappensIn) {
    struct Case {
        const char* what;
        std::function<void(Director&, Scene&)> change;
    };
    // Order matters: "a new scene" takes the fixture's scene off the stage, so a case placed after
    // it cannot rely on changes to that scene being shown.
    const Case cases[] = {
        {"a touch",
         [](Director& d, Scene&) {
             d.getEventDispatcher().dispatchTouchBegan(0, {1, 1});
         }},
        {"a key", [](Director& d, Scene&) { d.getEventDispatcher().dispatchKey(KeyCode::Back, false); }},
        {"a finished load", [](Director&, Scene&) { MainThreadQueue::shared().post([] {}); }},
        {"a callback", [](Director&, Scene& s) { s.scheduleOnce([](float) {}, 0.f, "once"); }},
        {"a resize",
         [](Director& d, Scene&) {
             d.setFrameSize({300, 500});
         }},
        {"a new scene", [](Director& d, Scene&) { d.replaceScene(Scene::create().get()); }},
        {"the host asking", [](Director& d, Scene&) { d.setNeedsRedraw(); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(drawnOver(3), 0) << "still before " << c.what;
        // Exactly one of three frames must be drawn. None would mean a lost change, and more than
        // one a change that keeps the window drawing after it has been shown.
        c.change(*director, *scene);
        // A callback scheduled now runs at the next frame; either way one frame shows it.
        EXPECT_EQ(drawnOver(3), 1) << c.what;
    }
}

TEST_F(RedrawTrackingTest, AnActionDrawsEveryFrameUntilItEnds) {
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(0.5f, {10, 0}));
    EXPECT_EQ(drawnOver(20), 20);
    // The move lasts 0.5 s, or 30 steps of 1/60 s. The first 20 frames lie wholly inside it, these
    // 20 contain its end and are not counted, and the last 20 must be still.
    drawnOver(20);
    EXPECT_EQ(drawnOver(20), 0);
}

TEST_F(RedrawTrackingTest, APerFrameUpdateDrawsEveryFrameAndATimerOnlyWhenItRuns) {
    auto ticker = make<Ticker>();
    ASSERT_TRUE(ticker->init());
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    EXPECT_EQ(drawnOver(30), 30);
    ticker->unscheduleUpdate();
    // One frame passes uncounted after the update is unscheduled, so only the still stretch is
    // measured.
    drawnOver(1);
    EXPECT_EQ(drawnOver(30), 0);

    scene->schedule([](float) {}, 0.25f, "quarter");
    // Sixty steps make one second, which holds four periods of 0.25 s, so only four frames are
    // drawn.
    EXPECT_EQ(drawnOver(60), 4);
}

// Actions that cannot show (under a hidden parent, or a transparent leaf swapping textures)
// cost no frames; one that brings its node into view draws the frame it does so.
TEST_F(RedrawTrackingTest, ActionsThatCannotShowDrawNothing) {
    struct Case {
        const char* what;
        std::function<void(Node& parent, Node& child)> prepare;
        int drawn;
    };
    const Case cases[] = {
        {"under a hidden parent", [](Node& parent, Node&) { parent.setVisible(false); }, 0},
        {"on a hidden node", [](Node&, Node& child) { child.setVisible(false); }, 0},
        {"on a transparent leaf", [](Node&, Node& child) { child.setOpacity(0); }, 0},
        {"on a visible leaf", [](Node&, Node&) {}, 20},
    };
    for (const Case& c : cases) {
        auto parent = Node::create();
        auto child = Node::create();
        parent->addChild(child);
        scene->addChild(parent);
        c.prepare(*parent, *child);
        // Adding and preparing the nodes are changes themselves; two frames let them be drawn
        // before the action is measured.
        drawnOver(2);
        // The action never ends, so it is active in every counted frame. The visible leaf, with 20
        // frames out of 20, shows that the zeros come from the node's state and not from the
        // action.
        child->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
        EXPECT_EQ(drawnOver(20), c.drawn) << c.what;
        // Clean-up also stops the endless action, so the next case starts from a still scene.
        parent->removeFromParentAndCleanup(true);
        drawnOver(2);
    }

    auto hidden = Node::create();
    hidden->setOpacity(0);
    scene->addChild(hidden);
    drawnOver(2);
    // The node begins as a transparent leaf, the kind whose actions cost no frames above. This
    // action changes that very state, so it must not be passed over. The exact number of frames is
    // left open.
    hidden->runAction(FadeTo::create(0.1f, 255));
    EXPECT_GE(drawnOver(20), 1) << "a fade in from nothing shows";
}

TEST_F(RedrawTrackingTest, AQuietTimerDrawsNothing) {
    int runs = 0;
    scene->schedule([&runs](float) { ++runs; }, 0.25f, "model clock");
    // The timer is found by its key and target, so it is scheduled first. Being quiet affects
    // drawing only: the callback still runs at its four due times in 60 frames.
    director->getScheduler().setQuiet("model clock", scene.get());
    EXPECT_EQ(drawnOver(60), 0);
    EXPECT_EQ(runs, 4) << "it still runs";
}

// The scene is as still as in the first test, so the 30 frames come from the setting alone.
TEST_F(RedrawTrackingTest, WithoutSkippingEveryFrameIsDrawn) {
    director->setSkipUnchangedFrames(false);
    EXPECT_EQ(drawnOver(30), 30);
}

}  // namespace
}  // namespace engine::test

/*
 * Drives a Director by hand, one mainLoopStep call per frame, and looks at its state between the
 * steps. Scenes are only queued by runWithScene and replaceScene; the next step swaps them in,
 * advances actions, runs work posted from other threads and calls the after-frame hook. The
 * Director is a singleton, so each test fetches it afresh and destroys it at the end. The later
 * tests turn frame pixels into design points and back under the ShowAll policy and check the
 * resulting view sizes.
 */
#include "engine/runtime/Director.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

// Writes its name and each stage of its life into a log shared by the test's scenes, so that one
// list shows their order. It keeps a reference, so the log must outlive the scene.
class RecordingScene : public Scene {
  public:
    static RefPtr<RecordingScene> create(std::vector<std::string>& log, const std::string& name) {
        auto scene = make<RecordingScene>(log, name);
        return scene->init() ? scene : nullptr;
    }
    RecordingScene(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        // The base class goes first, so an entry means that the stage has been completed.
        Scene::onEnter();
        log_.push_back(name_ + ":enter");
    }
    void onExit() override {
        Scene::onExit();
        log_.push_back(name_ + ":exit");
    }
    void cleanup() override {
        Scene::cleanup();
        log_.push_back(name_ + ":cleanup");
    }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { director = Director::getInstance(); }
    // Ends a scene that is still running, which writes to the log; the log is a member of the
    // fixture and is still alive here.
    void TearDown() override { Director::destroyInstance(); }
    Director* director = nullptr;
    std::vector<std::string> log;
};

TEST_F(DirectorTest, SceneReplacementHappensAtTheNextFrame) {
    auto first = RecordingScene::create(log, "first");
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    director->mainLoopStep();
    EXPECT_EQ(director->getRunningScene(), first.get());
    EXPECT_TRUE(first->isRunning());

    auto child = Node::create();
    first->addChild(child);
    // At 10 seconds the action cannot run out within this test, so finding none later means the
    // switch removed it.
    child->runAction(MoveBy::create(10.f, {100, 0}));
    int ticks = 0;
    // Scheduled after the first step, so the step that switches scenes is the only one that could
    // call it.
    child->schedule([&](float) { ++ticks; }, "tick");

    auto second = RecordingScene::create(log, "second");
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first.get());
    EXPECT_EQ(director->getNextScene(), second.get());
    director->mainLoopStep();
    EXPECT_EQ(director->getRunningScene(), second.get());
    // The old scene is left and cleaned up before the new one enters, so the two never run side by
    // side.
    EXPECT_EQ(log, (std::vector<std::string>{"first:enter", "first:exit", "first:cleanup", "second:enter"}));
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(ticks, 0);  // the old scene's callbacks never ran after the switch
}

TEST_F(DirectorTest, DestroyInstanceEndsTheRunningScene) {
    auto scene = RecordingScene::create(log, "s");
    director->runWithScene(scene);
    director->mainLoopStep();
    Director::destroyInstance();
    EXPECT_EQ(log, (std::vector<std::string>{"s:enter", "s:exit", "s:cleanup"}));
    // Asks without creating one, unlike getInstance.
    EXPECT_EQ(Director::getInstanceIfAlive(), nullptr);
    // The fixture's pointer went stale with the old instance, so it is fetched again; the new one
    // starts with no scene and no frames.
    director = Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, FramesAreCountedAndStoppedAnimationRunsNone) {
    auto scene = Scene::create();
    director->runWithScene(scene);
    auto node = Node::create();
    scene->addChild(node);
    // Long enough to be still under way after ten frames; a finished move could not show that
    // motion resumes at the end.
    node->runAction(MoveBy::create(1.f, {60, 0}));
    for (int i = 0; i < 10; ++i) director->mainLoopStep();
    EXPECT_EQ(director->getTotalFrames(), 10u);

    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    float x = node->getPositionX();
    // Steps taken while stopped neither count as frames nor move the node.
    for (int i = 0; i < 10; ++i) director->mainLoopStep();
    EXPECT_EQ(director->getTotalFrames(), 10u);
    EXPECT_EQ(node->getPositionX(), x);

    director->startAnimation();
    director->mainLoopStep();
    EXPECT_EQ(director->getTotalFrames(), 11u);
    EXPECT_GT(node->getPositionX(), x);
}

TEST_F(DirectorTest, MainThreadQueueIsDrainedEachFrame) {
    std::vector<int> ran;
    std::thread worker([&] { MainThreadQueue::shared().post([&] { ran.push_back(1); }); });
    // Once joined, the thread has certainly posted its work, so the empty list shows that posting
    // alone runs nothing.
    worker.join();
    EXPECT_TRUE(ran.empty());
    director->mainLoopStep();
    EXPECT_EQ(ran, (std::vector<int>{1}));

    // Work posted while draining waits for the next frame.
    MainThreadQueue::shared().post([&] {
        ran.push_back(2);
        MainThreadQueue::shared().post([&] { ran.push_back(3); });
    });
    director->mainLoopStep();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    director->mainLoopStep();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(DirectorTest, AfterFrameHookRunsAfterTheLogic) {
    auto scene = Scene::create();
    director->runWithScene(scene);
    auto node = Node::create();
    scene->addChild(node);
    // Lasts one frame at 60 per second, so the first step both enters the scene and completes the
    // move. The hook would see less than 5 if it ran before the actions.
    node->runAction(MoveBy::create(1.f / 60.f, {5, 0}));
    float seen = -1.f;
    director->setAfterFrameHook([&] { seen = node->getPositionX(); });
    director->mainLoopStep();
    EXPECT_FLOAT_EQ(seen, 5.f);
}

struct ViewCase {
    std::string name;
    Size frame;
    Size design;
    Vec2 pixel;     // frame pixel, origin top-left
    Vec2 expected;  // design point, origin bottom-left
};

// GoogleTest finds this by its name and prints the case's name in place of its raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectorViewTest : public DirectorTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(DirectorViewTest, ConvertToGLLetterboxesWithShowAll) {
    const ViewCase& c = GetParam();
    director->setFrameSize(c.frame);
    director->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::ShowAll);
    // For TallCentre the scale is the smaller of 1080 / 720 = 1.5 and 2400 / 1280 = 1.875. The
    // bands are (2400 - 1920) / 2 = 240, x is 540 / 1.5 = 360 and y, which flips, is 1280 - (1200
    // - 240) / 1.5 = 640.
    Vec2 gl = director->convertToGL(c.pixel);
    EXPECT_NEAR(gl.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(gl.y, c.expected.y, 1e-3f);
    // The way back has to give the original pixel, also for points inside a band.
    Vec2 back = director->convertToUI(gl);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
}

// Points in a band are not clamped: the top left pixel lies 240 / 1.5 = 160 points above the
// design, at y 1440.
const ViewCase kViews[] = {
    // 1080 x 2400 shows 720 x 1280 at 1.5 px per point: 1080 x 1920, bands of 240 px above and below.
    {"TallCentre", {1080, 2400}, {720, 1280}, {540, 1200}, {360, 640}},
    {"TallTopLeftOfDesign", {1080, 2400}, {720, 1280}, {0, 240}, {0, 1280}},
    {"TallBottomRightOfDesign", {1080, 2400}, {720, 1280}, {1080, 2160}, {720, 0}},
    {"TallInTheTopBand", {1080, 2400}, {720, 1280}, {0, 0}, {0, 1440}},
    {"ExactFit", {720, 1280}, {720, 1280}, {100, 1180}, {100, 100}},
    // 1440 x 1280 shows it at 1 px per point with 360 px bands left and right.
    {"WidePillarbox", {1440, 1280}, {720, 1280}, {360, 1280}, {0, 0}},
    {"WideCentre", {1440, 1280}, {720, 1280}, {720, 640}, {360, 640}},
};

// Names the tests after their cases; GoogleTest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Views, DirectorViewTest, ::testing::ValuesIn(kViews),
                         [](const auto& param) { return param.param.name; });

TEST_F(DirectorTest, ViewMetricsOfALetterboxedFrame) {
    director->setFrameSize({1080, 2400});
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(director->getViewScale(), 1.5f);
    EXPECT_EQ(director->getWinSize(), Size(720, 1280));
    EXPECT_EQ(director->getVisibleSize(), Size(720, 1280));
    // In frame pixels, unlike the two sizes above: 720 x 1280 times 1.5, moved in by the 240-pixel
    // band.
    EXPECT_EQ(director->getViewportRect(), Rect(0, 240, 1080, 1920));
}

TEST_F(DirectorTest, ScenesTakeTheDesignSize) {
    director->setFrameSize({1080, 2400});
    director->setDesignResolutionSize(720, 1280, ResolutionPolicy::ShowAll);
    // Made after the design size is set, as the scene takes its size from the Director.
    auto scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(720, 1280));
}

}  // namespace
}  // namespace engine::test

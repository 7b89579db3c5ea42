/*
 * Checks when timers and per-frame updates run, and with what time step. The table-driven cases
 * and the two plain tests drive a Scheduler of their own in steps of 1/60 s and record frame
 * numbers, run counts or elapsed times. The director-based tests go through Node and the main loop
 * instead, to cover the order within a frame, pausing, and changes made from inside callbacks.
 * There a node must be in the running scene before its callbacks run.
 */
#include "engine/runtime/Scheduler.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// `repeat` counts the runs after the first, so 2 gives three runs and 0 gives one.
struct TimerCase {
    std::string name;
    float interval;
    unsigned repeat;
    float delay;
    float timeScale;
    std::vector<int> runFrames;  // frames (from 1) in which the callback runs, within 200
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class SchedulerTimerTest : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerTest, RunsOnItsFrames) {
    const TimerCase& c = GetParam();
    Scheduler scheduler;
    scheduler.setTimeScale(c.timeScale);
    int frame = 0;
    std::vector<int> ran;
    // Only the address is used, as the target that identifies the timer together with its name.
    int key = 0;
    scheduler.schedule([&](float) { ran.push_back(frame); }, &key, c.interval, c.repeat, c.delay, false, "t");
    // The callback captures the outer `frame` by reference, so the loop must count in that
    // variable; a new one declared here would leave every recorded number at 0.
    for (frame = 1; frame <= 200; ++frame) scheduler.update(kFrame);
    EXPECT_EQ(ran, c.runFrames);
    bool finite = c.repeat != Scheduler::kRepeatForever;
    // Each finite case has its last run by frame 90, so a timer still scheduled after 200 frames
    // has failed to remove itself.
    if (finite) {
        EXPECT_FALSE(scheduler.isScheduled("t", &key));
    }
}

// Counts from `first` in steps of `step`, with `last` included if it is hit: every(30, 30) gives
// 30, 60 and so on up to 180.
std::vector<int> every(int first, int step, int last = 200) {
    std::vector<int> v;
    for (int f = first; f <= last; f += step) v.push_back(f);
    return v;
}

// A due frame is the time in seconds times 60, divided by the time scale. A delay of 1 s followed
// by one repeat after 0.5 s gives frames 60 and 90; a delay of 2 s at scale 4 gives 120 / 4 = 30.
// With no delay, a timer that has an interval waits one full interval before its first run.
const TimerCase kTimers[] = {
    {"EveryFrame", 0.f, Scheduler::kRepeatForever, 0.f, 1.f, every(1, 1)},
    {"EverySecondKeepsItsPeriod", 1.f, Scheduler::kRepeatForever, 0.f, 1.f, {60, 120, 180}},
    {"EveryHalfSecond", 0.5f, Scheduler::kRepeatForever, 0.f, 1.f, every(30, 30)},
    {"ThreeFramePeriod", 0.05f, Scheduler::kRepeatForever, 0.f, 1.f, every(3, 3)},
    {"RepeatTwiceRunsThreeTimes", 0.25f, 2, 0.f, 1.f, {15, 30, 45}},
    {"DelayThenInterval", 0.5f, 1, 1.f, 1.f, {60, 90}},
    {"OneShotAfterADelay", 0.f, 0, 0.5f, 1.f, {30}},
    {"OneShotWithoutDelayRunsNextFrame", 0.f, 0, 0.f, 1.f, {1}},
    {"TimeScaleFourQuartersThePeriod", 1.f, Scheduler::kRepeatForever, 0.f, 4.f, every(15, 15)},
    {"TimeScaleFourDelay", 0.f, 0, 2.f, 4.f, {30}},
};

INSTANTIATE_TEST_SUITE_P(Timers, SchedulerTimerTest, ::testing::ValuesIn(kTimers),
                         [](const auto& param) { return param.param.name; });

TEST(Scheduler, IntervalShorterThanTheScaledFrameRunsSeveralTimesAFrame) {
    Scheduler scheduler;
    scheduler.setTimeScale(4.f);
    int runs = 0;
    float total = 0.f;
    int key = 0;
    scheduler.schedule(
        [&](float dt) {
            ++runs;
            total += dt;
        },
        &key, 0.05f, Scheduler::kRepeatForever, 0.f, false, "fast");
    // Each update advances 4/60 s, about 0.067, which is more than the interval of 0.05, so some
    // frames must run the callback twice. Over 4 scaled seconds that makes 4 / 0.05 = 80 runs, and
    // their steps must add up to the full 4 seconds.
    for (int i = 0; i < 60; ++i) scheduler.update(kFrame);  // 4 scaled seconds
    EXPECT_EQ(runs, 80);
    EXPECT_NEAR(total, 4.f, 1e-3f);
}

TEST(Scheduler, CallbacksReceiveTheTimeSinceTheirLastRun) {
    Scheduler scheduler;
    std::vector<float> got;
    int a = 0, b = 0;
    scheduler.schedule([&](float dt) { got.push_back(dt); }, &a, 0.f, 1, 0.f, false, "frame");
    // "frame" runs in frames 1 and 2 with one frame's time each. This timer runs once, in frame
    // 30, and receives the whole half second since it was scheduled, so it comes last in `got`.
    scheduler.schedule([&](float dt) { got.push_back(dt); }, &b, 0.5f, 0, 0.f, false, "half");
    for (int i = 0; i < 30; ++i) scheduler.update(kFrame);
    // An assertion that ends the test, because the checks after it index the vector.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FLOAT_EQ(got[0], kFrame);
    EXPECT_FLOAT_EQ(got[1], kFrame);
    EXPECT_NEAR(got[2], 0.5f, 1e-4f);
}

// Writes its name to the log on every update. The log is held by reference, so it must outlive the
// node.
class OrderNode : public Node {
  public:
    OrderNode(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void update(float) override { log_.push_back(name_); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

class SchedulerDirectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
    }
    void TearDown() override {
        scene = nullptr;
        Director::destroyInstance();
    }
    Node* add(const std::string& name) {
        auto n = make<OrderNode>(log, name);
        scene->addChild(n);
        return n.get();
    }
    Director* director = nullptr;
    RefPtr<Scene> scene;
    std::vector<std::string> log;
};

// Updates run in rising priority: b at -1, then c and d at 0 in the order they were scheduled,
// then a at 1. Timers follow after all updates, even "t1", which was registered before any of
// them.
TEST_F(SchedulerDirectorTest, UpdatesRunByPriorityThenRegistrationThenTimers) {
    Node* a = add("a");
    Node* b = add("b");
    Node* c = add("c");
    Node* d = add("d");
    d->schedule([&](float) { log.push_back("timer1"); }, "t1");
    c->scheduleUpdate(0);
    a->scheduleUpdate(1);
    b->scheduleUpdate(-1);
    d->scheduleUpdate(0);
    a->schedule([&](float) { log.push_back("timer2"); }, "t2");
    director->mainLoopStep();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d", "a", "timer1", "timer2"}));
}

// "own" was scheduled first and so runs first in a frame. In the third frame it removes "other"
// before its turn, which leaves three runs against two.
TEST_F(SchedulerDirectorTest, UnschedulingInsideACallback) {
    Node* n = add("n");
    int own = 0, other = 0;
    n->schedule(
        [&](float) {
            if (++own == 3) {
                n->unschedule("own");
                n->unschedule("other");  // later in this frame: must not run any more
            }
        },
        "own");
    n->schedule([&](float) { ++other; }, "other");
    for (int i = 0; i < 10; ++i) director->mainLoopStep();
    EXPECT_EQ(own, 3);
    EXPECT_EQ(other, 2);
    EXPECT_FALSE(n->isScheduled("own"));
}

TEST_F(SchedulerDirectorTest, ScheduledInsideACallbackStartsNextFrame) {
    Node* n = add("n");
    int late = 0;
    // The new timer has no interval and would be due at once, but it must wait for the next frame
    // and not run in the one that created it.
    n->scheduleOnce([&](float) { n->schedule([&](float) { ++late; }, "late"); }, 0.f, "first");
    director->mainLoopStep();
    EXPECT_EQ(late, 0);
    director->mainLoopStep();
    EXPECT_EQ(late, 1);
}

TEST_F(SchedulerDirectorTest, RescheduleReplacesTheInterval) {
    Node* n = add("n");
    int runs = 0;
    n->schedule([&](float) { ++runs; }, 1.f, "k");
    // The same key on the same node replaces the timer. Five runs in five frames show the new
    // interval of 0 at work; with the old one of 1 s there would be none.
    n->schedule([&](float) { ++runs; }, 0.f, "k");
    for (int i = 0; i < 5; ++i) director->mainLoopStep();
    EXPECT_EQ(runs, 5);
}

TEST_F(SchedulerDirectorTest, PausedNodesCallbacksWaitAndResume) {
    Node* n = add("n");
    int runs = 0;
    n->schedule([&](float) { ++runs; }, 0.f, "k");
    n->scheduleUpdate();
    director->mainLoopStep();
    n->pause();
    for (int i = 0; i < 5; ++i) director->mainLoopStep();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.size(), 1u);
    // Frames missed during the pause are not made up: after five of them, the timer and the update
    // each run just once more.
    n->resume();
    director->mainLoopStep();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(log.size(), 2u);
}

// Scheduling on a node outside the scene is accepted and kept waiting. The callback runs in the
// first step after the node is added.
TEST_F(SchedulerDirectorTest, CallbacksOfANodeOutsideTheSceneWait) {
    auto loose = make<OrderNode>(log, "loose");
    int runs = 0;
    loose->schedule([&](float) { ++runs; }, "k");
    director->mainLoopStep();
    EXPECT_EQ(runs, 0);
    scene->addChild(loose);
    director->mainLoopStep();
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerDirectorTest, TimeScaleReachesUpdates) {
    float seen = 0.f;
    struct DtNode : Node {
        float* seen;
        void update(float dt) override { *seen = dt; }
    };
    auto dtNode = make<DtNode>();
    dtNode->seen = &seen;
    scene->addChild(dtNode);
    dtNode->scheduleUpdate();
    // The main loop steps by 1/60 s, so at scale 4 an update must receive 4/60 s.
    director->getScheduler().setTimeScale(4.f);
    director->mainLoopStep();
    EXPECT_FLOAT_EQ(seen, 4.f / 60.f);
}

}  // namespace
}  // namespace engine::test

#include "sp/SPScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "sp/SPScrollViewContainerDelegate.h"
#include "sp/SPScrollViewEventsDelegate.h"

namespace {

using engine::Vec2;

struct EventLog : SPScrollViewEventsDelegate, SPScrollViewContainerDelegate {
    void scrollViewTouchBegan(SPScrollView*, engine::Touch*) override { events.push_back("began"); }
    void scrollViewTouchMoved(SPScrollView*, engine::Touch*) override { events.push_back("moved"); }
    void scrollViewTouchEnded(SPScrollView*, engine::Touch*) override { events.push_back("ended"); }
    void scrollViewTap(SPScrollView*, engine::Touch*) override { events.push_back("tap"); }
    void scrollViewContainerMoved(SPScrollView*, const Vec2& p) override { moves.push_back(p); }
    std::vector<std::string> events;
    std::vector<Vec2> moves;
};

// A vertical window 600 x 1000 centred at (540, 960) on a 1080 x 1920 screen, over a
// container 3000 high, resting at its top end (container y = 1000).
class SPScrollViewTest : public ::testing::Test {
  protected:
    static constexpr float kH = 1000.f;
    static constexpr float kCh = 3000.f;
    static constexpr Vec2 kCentre{540.f, 960.f};

    void SetUp() override {
        director()->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        director()->mainLoopStep();
        view = SPScrollView::createWithSize({600.f, kH});
        ASSERT_TRUE(view);
        view->setPosition(kCentre);
        view->setContainerSize({600.f, kCh});
        view->scrollToTop();
        scene->addChild(view);
    }
    void TearDown() override {
        view = nullptr;
        scene = nullptr;
        engine::Director::destroyInstance();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void began(Vec2 p) { director()->getEventDispatcher().dispatchTouchBegan(0, p); }
    static void moved(Vec2 p) { director()->getEventDispatcher().dispatchTouchMoved(0, p); }
    static void ended(Vec2 p) { director()->getEventDispatcher().dispatchTouchEnded(0, p); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoopStep();
    }
    float containerY() const { return view->getContainer()->getPositionY(); }

    // A slow drag: `dy` points in steps of at most 20, a frame between steps, then the finger
    // rests 6 frames (0.1 s) before it lifts, which leaves no inertia.
    void slowDrag(Vec2 from, float dy) {
        began(from);
        Vec2 at = from;
        int steps = static_cast<int>(std::ceil(std::abs(dy) / 20.f));
        for (int i = 1; i <= steps; ++i) {
            at = from + Vec2(0.f, dy * static_cast<float>(i) / static_cast<float>(steps));
            moved(at);
            frames(1);
        }
        frames(6);
        ended(at);
    }

    // Container y steps of the next `n` frames (positive: the content goes up).
    std::vector<float> trace(int n) {
        std::vector<float> steps;
        float previous = containerY();
        for (int i = 0; i < n; ++i) {
            frames(1);
            steps.push_back(containerY() - previous);
            previous = containerY();
        }
        return steps;
    }
    // One quick move of `dy` (finger up is positive) from the centre, lifted at once.
    static void flick(float dy) {
        began(kCentre);
        moved(kCentre + Vec2(0.f, dy));
        ended(kCentre + Vec2(0.f, dy));
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<SPScrollView> view;
};

std::string joined(const std::vector<float>& steps) {
    std::string out;
    for (float step : steps) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.1f", out.empty() ? "" : " ", step);
        out += text;
    }
    return out;
}

TEST_F(SPScrollViewTest, GeometryAndLimits) {
    engine::Sprite* container = view->getContainer();
    EXPECT_EQ(container->getParent(), view.get());
    EXPECT_EQ(container->getAnchorPoint(), Vec2(0.f, 1.f));
    EXPECT_EQ(container->getOpacity(), 0);
    EXPECT_EQ(container->getPosition(), Vec2(0.f, kH));
    EXPECT_FLOAT_EQ(view->getMaxTop(), kH);
    EXPECT_FLOAT_EQ(view->getMaxBottom(), kCh);
    EXPECT_FLOAT_EQ(view->getMaxRight(), 0.f);
    EXPECT_EQ(view->getClipRect(), engine::Rect(0.f, 0.f, 600.f, kH));
    EXPECT_EQ(view->getScreenSize(), engine::Size(1080.f, 1920.f));

    // Made before its size is set, the drag point starts at the origin, not at the top end.
    auto fresh = SPScrollView::createWithSize({600.f, kH});
    EXPECT_EQ(fresh->getDragNode()->getPosition(), Vec2());
    EXPECT_EQ(fresh->getDragNode()->getLocalZOrder(), 100);
}

TEST_F(SPScrollViewTest, ContainerSizeRaisesOnlyOneSide) {
    struct Case {
        engine::Size asked, expected;
    };
    const Case cases[] = {
        {{100.f, 200.f}, {600.f, 200.f}},  // both short: only the width is raised
        {{800.f, 200.f}, {800.f, kH}},
        {{600.f, 5000.f}, {600.f, 5000.f}},
    };
    for (const Case& c : cases) {
        view->setContainerSize(c.asked);
        EXPECT_EQ(view->getContainer()->getContentSize(), c.expected)
            << c.asked.width << "x" << c.asked.height;
    }
}

TEST_F(SPScrollViewTest, SlowDragFollowsTheFinger) {
    view->scrollToHeight(2000.f);
    began(kCentre);
    float y = kCentre.y;
    for (int i = 0; i < 10; ++i) {
        float before = containerY();
        y += 15.f;  // finger up: the content goes up with it
        moved({kCentre.x, y});
        frames(1);
        EXPECT_FLOAT_EQ(containerY() - before, 15.f) << "move " << i;
    }
    frames(6);
    ended({kCentre.x, y});
    float lifted = containerY();
    EXPECT_FLOAT_EQ(lifted, 2150.f);
    frames(60);
    EXPECT_FLOAT_EQ(containerY(), lifted) << "a finger that rested before lifting leaves no inertia";
}

TEST_F(SPScrollViewTest, FlickGlidesAndSlowsDown) {
    view->scrollToHeight(2000.f);
    // One quick move of 4.75 points down gives inertia 2 x 4.75 + 0.5 = 10, times 20 at the lift.
    began(kCentre);
    moved(kCentre - Vec2(0.f, 4.75f));
    ended(kCentre - Vec2(0.f, 4.75f));
    EXPECT_FLOAT_EQ(view->getInertionPoint().y, 200.f);
    float start = containerY();

    std::vector<float> steps;
    float previous = start;
    for (int i = 0; i < 200; ++i) {
        frames(1);
        steps.push_back(previous - containerY());
        previous = containerY();
    }
    EXPECT_NEAR(steps[0], 7.f, 1e-3f);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << "frame " << i;
    EXPECT_EQ(steps.back(), 0.f) << "the glide ends";
    // It glides from 200 down to the resting inertia (2 / 0.035) in 3.5 % steps.
    EXPECT_NEAR(start - containerY(), 200.f - 2.f / 0.035f, 3.f);
}

TEST_F(SPScrollViewTest, FlickInertiaIsLimitedByTheScreenHeight) {
    view->scrollToHeight(2000.f);
    began(kCentre);
    moved(kCentre - Vec2(0.f, 300.f));
    ended(kCentre - Vec2(0.f, 300.f));
    EXPECT_FLOAT_EQ(view->getInertionPoint().y, 2.f * 1920.f);

    auto across = SPScrollView::createWithSize({600.f, kH});
    across->setDirection(SPSCROLLVIEW::DIR_HORIZONTAL);
    across->setPosition(kCentre);
    across->setContainerSize({6000.f, kH});
    across->setContainerPosition({-3000.f, kH});
    across->getDragNode()->setPosition({-3000.f, kH});
    scene->addChild(across, 1);
    began(kCentre);
    moved(kCentre - Vec2(300.f, 0.f));
    ended(kCentre - Vec2(300.f, 0.f));
    EXPECT_FLOAT_EQ(across->getInertionPoint().x, 1.5f * 1920.f);
}

TEST_F(SPScrollViewTest, RubberBandShowsAFractionOfTheOvershootUpToTheCap) {
    struct Case {
        float pull;  // finger travel past an end, points
        bool top;
        float expected;
    };
    const Case cases[] = {
        {400.f, true, kH - 140.f},
        {4000.f, true, kH - 1000.f},
        {400.f, false, kCh + 140.f},
        {4000.f, false, kCh + 1000.f},
    };
    for (const Case& c : cases) {
        view->scrollToHeight(c.top ? kH : kCh);
        began(kCentre);
        // Pulling past the top is a finger going down, past the bottom one going up.
        Vec2 at = kCentre + Vec2(0.f, c.top ? -c.pull : c.pull);
        moved(at);
        EXPECT_NEAR(containerY(), c.expected, 0.01f) << (c.top ? "top " : "bottom ") << c.pull;
        ended(at);
    }
}

TEST_F(SPScrollViewTest, PullPastEitherEndSpringsBack) {
    for (bool top : {true, false}) {
        view->scrollToHeight(top ? kH : kCh);
        slowDrag(kCentre, top ? -300.f : 300.f);
        float end = top ? kH : kCh;
        float gap = std::abs(containerY() - end);
        EXPECT_GT(gap, 50.f);
        for (int i = 0; i < 90; ++i) {
            frames(1);
            float now = std::abs(containerY() - end);
            EXPECT_LE(now, gap + 1e-3f) << (top ? "top" : "bottom") << " frame " << i;
            gap = now;
        }
        EXPECT_LT(gap, 0.5f) << (top ? "top" : "bottom");
        // It settles on its own side of the end: a spring back does not overshoot.
        if (top) {
            EXPECT_LE(containerY(), kH + 1e-3f);
        } else {
            EXPECT_GE(containerY(), kCh - 1e-3f);
        }
    }
}

TEST_F(SPScrollViewTest, FlickOverTheTopThatBeganThereOnlySpringsBack) {
    began(kCentre);
    moved(kCentre - Vec2(0.f, 60.f));
    ended(kCentre - Vec2(0.f, 60.f));
    EXPECT_EQ(view->getInertionPoint(), Vec2());
    float gap = kH - containerY();
    EXPECT_GT(gap, 0.f);
    frames(60);
    EXPECT_LT(kH - containerY(), 0.5f);
}

// Where the touch began and where it lifted decide what the last move's inertia becomes: a
// drag in moves about 40 points long, a frame apart, lifted right after its last move.
TEST_F(SPScrollViewTest, InertiaAtTheLiftDependsOnWhereTheTouchBeganAndEnded) {
    struct Case {
        const char* name;
        float start;   // container y when the finger lands
        float travel;  // finger travel, up positive: the content goes with it
        int hold;      // frames the finger rests before it moves
        float gain;    // the lift's factor on the last move's inertia
    };
    const float mid = 2000.f;
    const Case cases[] = {
        {"top, beyond the top", kH, -150.f, 0, 0.f},
        {"top, beyond the bottom", kH, 2150.f, 0, 3.75f},
        {"top, inside", kH, 500.f, 0, 20.f},
        {"bottom, beyond the top", kCh, -2150.f, 0, 3.75f},
        {"bottom, beyond the bottom", kCh, 150.f, 0, 0.f},
        {"bottom, inside", kCh, -500.f, 0, 20.f},
        {"middle, beyond the top", mid, -1150.f, 0, 3.75f},
        {"middle, beyond the bottom", mid, 1150.f, 0, 3.75f},
        {"middle, inside", mid, 300.f, 0, 20.f},
        // Touches longer than a second: beyond an end the inertia stays as it was.
        {"long, top, beyond the top", kH, -150.f, 70, 0.f},
        {"long, bottom, beyond the top", kCh, -2150.f, 70, 1.f},
        {"long, middle, beyond the top", mid, -1150.f, 70, 1.f},
        {"long, middle, beyond the bottom", mid, 1150.f, 70, 1.f},
        {"long, middle, inside", mid, 300.f, 70, 20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->scrollToHeight(c.start);
        frames(1);
        began(kCentre);
        frames(c.hold);
        const int moves = static_cast<int>(std::ceil(std::abs(c.travel) / 40.f));
        Vec2 at = kCentre;
        for (int i = 1; i <= moves; ++i) {
            if (i > 1) frames(1);
            at.y = kCentre.y + c.travel * static_cast<float>(i) / static_cast<float>(moves);
            moved(at);
        }
        EXPECT_NEAR(view->getDragNode()->getPositionY(), c.start + c.travel, 0.05f);
        const Vec2 before = view->getInertionPoint();
        ASSERT_GT(std::abs(before.y), 50.f);
        ended(at);
        EXPECT_FLOAT_EQ(view->getInertionPoint().x, before.x * c.gain);
        EXPECT_FLOAT_EQ(view->getInertionPoint().y, before.y * c.gain);
    }
}

// A glide into an end, frame by frame: each step no longer than the one before until the
// rubber band turns it round, the band's own slowing (x 0.645 a frame), then the spring back
// (the gap x 0.869 a frame) onto the end itself.
TEST_F(SPScrollViewTest, AGlideIntoEitherEndSlowsDownFrameByFrame) {
    for (bool top : {true, false}) {
        for (float move : {45.f, 52.f, 60.f, 68.f}) {
            SCOPED_TRACE(std::string(top ? "top " : "bottom ") + std::to_string(move));
            view->scrollToHeight(2000.f);
            frames(1);
            flick(top ? -move : move);
            const float end = top ? kH : kCh;
            const float outward = top ? -1.f : 1.f;
            std::vector<float> at{containerY()};
            for (int i = 0; i < 240; ++i) {
                frames(1);
                at.push_back(containerY());
            }
            std::vector<float> steps;
            for (size_t i = 1; i < at.size(); ++i) steps.push_back(at[i] - at[i - 1]);
            SCOPED_TRACE("steps " + joined(std::vector<float>(steps.begin(), steps.begin() + 40)));
            auto over = [&](size_t i) { return outward * (at[i] - end); };

            size_t turn = 0;
            while (turn < steps.size() && outward * steps[turn] > 0.f) ++turn;
            ASSERT_GT(turn, 3u);
            ASSERT_LT(turn, 100u);
            for (size_t i = 1; i < turn; ++i)
                EXPECT_LE(std::abs(steps[i]), std::abs(steps[i - 1]) + 1e-3f) << "frame " << i;
            EXPECT_GT(over(turn), 10.f) << "the glide runs into the rubber band";

            int inBand = 0;
            for (size_t i = 1; i + 1 < turn; ++i) {
                if (over(i - 1) <= 0.f || std::abs(steps[i]) < 2.f) continue;
                EXPECT_NEAR(steps[i + 1] / steps[i], 0.645f, 0.01f) << "frame " << i + 1;
                ++inBand;
            }
            EXPECT_GE(inBand, 2);

            for (size_t i = turn; i + 1 < at.size() && over(i) > 1.f; ++i)
                EXPECT_NEAR(over(i + 1) / over(i), 1.f - 0.35f * 22.5f / 60.f, 0.002f) << "frame " << i + 1;
            EXPECT_EQ(containerY(), end);
        }
    }
}

// A glide that starts in the rubber band and heads back inside (a wheel turn while the
// content springs back): it slows down frame by frame as it leaves the band too.
TEST_F(SPScrollViewTest, AGlideOutOfTheRubberBandDoesNotLeap) {
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        const float end = top ? kH : kCh;
        const float inward = top ? 1.f : -1.f;
        view->getDragNode()->setPosition({0.f, end - inward * 300.f});
        view->setContainerPosition(view->getDragNode()->getPosition());
        frames(1);
        // A positive inertia moves the content towards the top end.
        view->setInertionPoint({0.f, -inward * 2000.f});
        const float start = containerY();
        auto steps = trace(120);
        SCOPED_TRACE(joined(std::vector<float>(steps.begin(), steps.begin() + 20)));
        ASSERT_GT(inward * steps[0], 0.f);
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_LE(std::abs(steps[i]), std::abs(steps[i - 1]) + 1e-3f) << "frame " << i;
        EXPECT_GT(inward * (containerY() - end), 50.f) << "it glided on inside";
        EXPECT_GT(inward * (containerY() - start), 0.f);
    }
}

TEST_F(SPScrollViewTest, AHorizontalGlideIntoEitherEndSlowsDownToo) {
    auto across = SPScrollView::createWithSize({600.f, kH});
    across->setDirection(SPSCROLLVIEW::DIR_HORIZONTAL);
    across->setPosition(kCentre);
    across->setContainerSize({4000.f, kH});
    scene->addChild(across, 1);
    auto x = [&] { return across->getContainer()->getPositionX(); };
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        across->getDragNode()->setPosition({-2000.f, kH});
        across->setContainerPosition({-2000.f, kH});
        frames(1);
        // A finger going right shows what is further left: the container moves right.
        const float move = left ? 60.f : -60.f;
        began(kCentre);
        moved(kCentre + Vec2(move, 0.f));
        ended(kCentre + Vec2(move, 0.f));
        std::vector<float> steps;
        float previous = x();
        for (int i = 0; i < 240; ++i) {
            frames(1);
            steps.push_back(x() - previous);
            previous = x();
        }
        SCOPED_TRACE(joined(std::vector<float>(steps.begin(), steps.begin() + 40)));
        const float outward = left ? 1.f : -1.f;
        size_t turn = 0;
        while (turn < steps.size() && outward * steps[turn] > 0.f) ++turn;
        ASSERT_GT(turn, 3u);
        for (size_t i = 1; i < turn; ++i)
            EXPECT_LE(std::abs(steps[i]), std::abs(steps[i - 1]) + 1e-3f) << "frame " << i;
        EXPECT_EQ(x(), left ? 0.f : 600.f - 4000.f);
        EXPECT_EQ(across->getInertionPoint().x, 0.f);
    }
    EXPECT_FLOAT_EQ(containerY(), kH) << "the vertical view behind got nothing";
}

TEST_F(SPScrollViewTest, ATouchDuringAGlideStopsItAndATapAddsNothing) {
    struct Case {
        const char* name;
        int glide;  // frames between the flick and the touch
        int held;   // frames the finger stays down
    };
    const Case cases[] = {
        {"tap during a glide", 10, 0},
        {"short press during a glide", 10, 3},
        {"press during a glide", 10, 30},
        {"tap after the glide came to rest", 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->scrollToHeight(1500.f);
        frames(1);
        flick(20.f);  // inertia 810: about 750 points towards the bottom, all inside
        frames(c.glide);
        const float at = containerY();
        began(kCentre);
        EXPECT_EQ(view->getInertionPoint(), Vec2()) << "the finger stops the glide";
        frames(c.held);
        ended(kCentre);
        EXPECT_EQ(view->getInertionPoint(), Vec2());
        auto steps = trace(120);
        EXPECT_FLOAT_EQ(containerY(), at) << joined(steps);
    }
}

TEST_F(SPScrollViewTest, ALongPressLeavesNoGlide) {
    // Ten seconds down, then a lift with a 4-point move across the axis.
    view->scrollToHeight(2000.f);
    frames(1);
    began(kCentre);
    frames(600);
    moved(kCentre + Vec2(4.f, 0.f));
    ended(kCentre + Vec2(4.f, 0.f));
    auto steps = trace(120);
    EXPECT_FLOAT_EQ(containerY(), 2000.f) << joined(steps);

    // A move along the axis before the lift glides as far as the same move of a quick flick.
    auto glide = [&](int held) {
        view->scrollToHeight(2000.f);
        frames(1);
        began(kCentre);
        frames(held);
        moved(kCentre - Vec2(0.f, 10.f));
        ended(kCentre - Vec2(0.f, 10.f));
        frames(300);
        return 2000.f - containerY();
    };
    const float quick = glide(0);
    EXPECT_GT(quick, 300.f);
    EXPECT_NEAR(glide(600), quick, 0.05f * quick);
}

// Springing back from a pull the container lands on the end exactly, so the wheel then moves
// it as it moves a view that never left the end.
TEST_F(SPScrollViewTest, ASpringBackComesToRestOnTheEnd) {
    auto wheel = [](float notches) {
        director()->getEventDispatcher().dispatchMouseScroll({kCentre, {0.f, notches}});
    };
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        const float end = top ? kH : kCh;
        view->scrollToHeight(end);
        slowDrag(kCentre, top ? -300.f : 300.f);
        frames(240);
        EXPECT_EQ(containerY(), end);
        EXPECT_EQ(view->getDragNode()->getPositionY(), end);
        EXPECT_EQ(view->getInertionPoint(), Vec2());

        const float away = top ? -1.f : 1.f;  // a notch that scrolls away from the end
        wheel(away);
        auto afterSpring = trace(30);
        view->scrollToHeight(end);
        frames(1);
        wheel(away);
        auto fresh = trace(30);
        SCOPED_TRACE(joined(afterSpring) + " / " + joined(fresh));
        for (size_t i = 0; i < fresh.size(); ++i) EXPECT_NEAR(afterSpring[i], fresh[i], 1e-3f) << i;
    }
}

TEST_F(SPScrollViewTest, ShortContainerStaysPinnedAtTheTop) {
    view->setContainerSize({100.f, 400.f});  // both short: only the width is raised
    ASSERT_FLOAT_EQ(view->getMaxBottom(), 400.f);
    view->scrollToTop();
    slowDrag(kCentre, -250.f);  // D goes to 750, between Ch and H
    EXPECT_FLOAT_EQ(containerY(), kH);
}

TEST_F(SPScrollViewTest, ATapIsATapAndADragIsNot) {
    EventLog log;
    view->setScrollViewEventsDelegate(&log);
    view->setScollViewContainerDelegate(&log);
    began(kCentre);
    ended(kCentre);
    EXPECT_EQ(log.events, (std::vector<std::string>{"began", "ended", "tap"}));

    log.events.clear();
    began(kCentre);
    moved(kCentre + Vec2(0.f, 1.f));
    ended(kCentre + Vec2(0.f, 1.f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_FALSE(log.moves.empty());
    EXPECT_EQ(log.moves.back(), view->getContainer()->getPosition());

    // Outside the window, or a second finger: not the view's touch.
    log.events.clear();
    began({100.f, 100.f});
    ended({100.f, 100.f});
    director()->getEventDispatcher().dispatchTouchBegan(1, kCentre);
    director()->getEventDispatcher().dispatchTouchEnded(1, kCentre);
    EXPECT_TRUE(log.events.empty());
    view->setScrollViewEventsDelegate(nullptr);
    view->setScollViewContainerDelegate(nullptr);
}

TEST_F(SPScrollViewTest, WheelGlidesWithTheSameInertiaAndRubberBand) {
    view->scrollToHeight(2000.f);
    auto wheel = [](Vec2 at, float notches) {
        director()->getEventDispatcher().dispatchMouseScroll({at, {0.f, notches}});
    };
    // Wheel down shows what is further down: the container rises, over several frames.
    wheel(kCentre, -1.f);
    frames(1);
    float afterOne = containerY();
    EXPECT_GT(afterOne, 2000.f);
    frames(120);
    float travel = containerY() - 2000.f;
    EXPECT_GT(containerY(), afterOne) << "a notch glides rather than jumps";
    EXPECT_NEAR(travel, SPScrollView::kWheelTravelPerNotch * 1920.f, 5.f);

    // A touchpad's small step still moves the content a little, the same way.
    float before = containerY();
    wheel(kCentre, 0.05f);
    frames(60);
    EXPECT_LT(containerY(), before);
    EXPECT_GT(containerY(), before - 20.f);

    // Past the top the rubber band takes it and it springs back.
    view->scrollToTop();
    wheel(kCentre, 3.f);
    float lowest = kH;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        lowest = std::min(lowest, containerY());
    }
    EXPECT_LT(lowest, kH - 1.f);
    EXPECT_GT(lowest, kH - 1000.f);
    EXPECT_NEAR(containerY(), kH, 0.5f);

    // Outside the window nothing moves.
    view->scrollToHeight(2000.f);
    wheel({100.f, 100.f}, -1.f);
    frames(30);
    EXPECT_FLOAT_EQ(containerY(), 2000.f);
}

TEST_F(SPScrollViewTest, WheelScrollsAHorizontalViewToo) {
    auto across = SPScrollView::createWithSize({600.f, kH});
    across->setDirection(SPSCROLLVIEW::DIR_HORIZONTAL);
    across->setPosition(kCentre);
    across->setContainerSize({6000.f, kH});
    across->getDragNode()->setPosition({-3000.f, kH});
    across->setContainerPosition({-3000.f, kH});
    scene->addChild(across, 1);
    struct Case {
        Vec2 notches;
        float sign;  // of the container's move along x
    };
    for (Case c : {Case{{0.f, -1.f}, -1.f}, Case{{0.f, 1.f}, 1.f}, Case{{1.f, 0.f}, -1.f}}) {
        float before = across->getContainer()->getPositionX();
        director()->getEventDispatcher().dispatchMouseScroll({kCentre, c.notches});
        frames(120);
        float moved = across->getContainer()->getPositionX() - before;
        EXPECT_NEAR(moved, c.sign * SPScrollView::kWheelTravelPerNotch * 1920.f, 5.f)
            << c.notches.x << "," << c.notches.y;
    }
    EXPECT_FLOAT_EQ(containerY(), kH) << "the vertical view behind got nothing";
}

TEST_F(SPScrollViewTest, WheelOverAViewBehindAStoppingListenerDoesNothing) {
    view->scrollToHeight(2000.f);
    auto cover = engine::Node::create();
    auto blocker = engine::EventListenerMouse::create();
    blocker->onMouseScroll = [](const engine::MouseScroll&, engine::Event* e) { e->stopPropagation(); };
    scene->addChild(cover, 10);
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(blocker, cover);
    director()->getEventDispatcher().dispatchMouseScroll({kCentre, {0.f, -1.f}});
    frames(30);
    EXPECT_FLOAT_EQ(containerY(), 2000.f);
}

TEST_F(SPScrollViewTest, NoMotionWhileAnAncestorIsHiddenOrUpdatesAreOff) {
    view->scrollToHeight(2000.f);
    view->setInertionPoint({0.f, 400.f});
    view->setDisableContentUpdate(true);
    frames(10);
    EXPECT_FLOAT_EQ(containerY(), 2000.f);

    auto holder = engine::Node::create();
    scene->addChild(holder);
    view->removeFromParentAndCleanup(false);
    holder->addChild(view);
    view->scheduleUpdate();
    view->setDisableContentUpdate(false);
    holder->setVisible(false);
    frames(10);
    EXPECT_FLOAT_EQ(containerY(), 2000.f);
    holder->setVisible(true);
    frames(1);
    EXPECT_LT(containerY(), 2000.f);
}

// A window skips the frames of a view at rest; a glide draws every frame until it rests.
TEST_F(SPScrollViewTest, OnlyAMovingContainerCostsAWindowFrames) {
    auto renderer = engine::SdlRenderer::createSoftware(108, 192);
    ASSERT_TRUE(renderer);
    director()->setRenderer(renderer.get());
    director()->setSkipUnchangedFrames(true);
    view->scrollToHeight(2000.f);
    frames(5);
    auto drawnOver = [](int n) {
        const uint64_t before = director()->getDrawnFrames();
        frames(n);
        return director()->getDrawnFrames() - before;
    };
    EXPECT_EQ(drawnOver(60), 0u) << "at rest";
    director()->getEventDispatcher().dispatchMouseScroll({kCentre, {0.f, -1.f}});
    EXPECT_EQ(drawnOver(10), 10u) << "gliding";
    frames(240);
    EXPECT_EQ(drawnOver(60), 0u) << "at rest again";
    director()->setRenderer(nullptr);
}

// The clip follows the view's whole transform: under a parent scaled by 0.5 the window drawn
// is half as large, not a quarter or the full size.
TEST(SPScrollViewClipTest, ClipsToTheWindowThroughEveryScale) {
    auto renderer = engine::SdlRenderer::createSoftware(200, 200);
    ASSERT_TRUE(renderer);
    auto* director = engine::Director::getInstance();
    director->setFrameSize({200.f, 200.f});
    director->setRenderer(renderer.get());
    director->setClearColor({0, 0, 0, 255});
    auto scene = engine::Scene::create();
    auto parent = engine::Node::create();
    parent->setScale(0.5f);
    parent->setPosition(100.f, 100.f);
    scene->addChild(parent);
    auto view = SPScrollView::createWithSize({200.f, 200.f});
    view->setPosition(0.f, 0.f);  // centred on the parent's origin: world (50..150)
    view->setContainerSize({200.f, 600.f});
    view->scrollToTop();
    parent->addChild(view);
    // Content far larger than the window.
    auto fill = engine::Sprite::create();
    fill->setTextureRect({0.f, 0.f, 1000.f, 1000.f});
    fill->setPosition(100.f, 300.f);
    fill->setColor({255, 0, 0});
    view->getContainer()->addChild(fill);
    renderer->drawFrame(*scene);

    auto red = [&](int x, int y) {
        SDL_Surface* s = renderer->getSurface();
        Uint32 value = 0;
        SDL_LockSurface(s);
        std::memcpy(&value,
                    static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        uint8_t r, g, b, a;
        SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
        return r > 200 && g < 50;
    };
    EXPECT_TRUE(red(100, 100));
    EXPECT_TRUE(red(55, 55));
    EXPECT_TRUE(red(145, 145));
    EXPECT_FALSE(red(45, 100));
    EXPECT_FALSE(red(155, 100));
    EXPECT_FALSE(red(100, 45));
    EXPECT_FALSE(red(100, 155));

    view->setClippingEnabled(false);
    renderer->drawFrame(*scene);
    EXPECT_TRUE(red(45, 100)) << "without clipping the content shows outside the window";
    engine::Director::destroyInstance();
}

}  // namespace

#include "sp/SPScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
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

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<SPScrollView> view;
};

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

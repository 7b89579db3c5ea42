// Render textures, the colour fade between scenes, the host and the system services.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "RenderFixture.h"
#include "engine/base/Clock.h"
#include "engine/runtime/AppHost.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/System.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/FileUtils.h"

namespace render_test {
namespace {
using namespace engine;

TEST_F(RenderTest, RenderTextureSavesAPngWithAlphaAndCallsBack) {
    // The bare file name given to saveToFile is resolved against this folder.
    FileUtils::getInstance().setWritablePath(dir_.path());
    auto rt = RenderTexture::create(40, 20);
    ASSERT_TRUE(rt);
    auto card = Sprite::create();
    card->setTextureRect(Rect(0, 0, 20, 10));
    card->setAnchorPoint({0, 0});
    card->setColor({255, 0, 0});
    rt->render(card);

    bool called = false, ok = false;
    std::string savedPath;
    rt->saveToFile("snapshot.png", [&](bool success, const std::string& path) {
        called = true;
        ok = success;
        savedPath = path;
    });
    // Waiting finishes the write but does not run the callback, which is queued for the main
    // thread. The callback writes to locals of this test, so the queue must be drained before they
    // go out of scope.
    RenderTexture::waitForPendingSaves();
    EXPECT_FALSE(called);  // only on the main thread's queue
    MainThreadQueue::shared().drain();
    ASSERT_TRUE(called);
    EXPECT_TRUE(ok);
    EXPECT_EQ(savedPath, dir_.path() + "snapshot.png");

    SDL_Surface* image = IMG_Load(savedPath.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 40);
    EXPECT_EQ(image->h, 20);
    // The card covers 20 x 10 points from the bottom left, which is rows 10 to 19 of the 20 high
    // image. Row 15 is therefore inside it, and (35, 5) is outside on both axes.
    EXPECT_COLOR_NEAR(readPixel(image, 5, 15), Color4B(255, 0, 0, 255));  // bottom-left corner
    EXPECT_EQ(readPixel(image, 35, 5).a, 0);                              // cleared to transparent
    SDL_FreeSurface(image);
    // Nothing but the image is left in the folder.
    size_t files = 0;
    // Counts regular files, so a temporary file left behind by the write would make it 2.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.fsPath()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

// A crash while the image is written leaves the last image whole, never a torn one.
TEST_F(RenderTest, RenderTextureSaveCutShortKeepsTheOldImage) {
    FileUtils::getInstance().setWritablePath(dir_.path());
    auto rt = RenderTexture::create(40, 20);
    // Runs one whole save and returns what the callback reported. It starts from false, so a
    // callback that never came also counts as a failure. The card covers the full target, so each
    // save replaces the colour of the one before.
    auto save = [&](Color3B colour) {
        auto card = Sprite::create();
        card->setTextureRect(Rect(0, 0, 40, 20));
        card->setAnchorPoint({0, 0});
        card->setColor(colour);
        rt->render(card);
        bool ok = false;
        rt->saveToFile("snapshot.png", [&](bool success, const std::string&) { ok = success; });
        RenderTexture::waitForPendingSaves();
        MainThreadQueue::shared().drain();
        return ok;
    };
    ASSERT_TRUE(save({255, 0, 0}));
    // The interrupt is a static setting that outlasts a single save. It is cleared right after the
    // failed one, or the last save in this test would be cut short as well.
    FileUtils::setAtomicWriteInterruptForTesting(60);
    EXPECT_FALSE(save({0, 0, 255}));
    FileUtils::setAtomicWriteInterruptForTesting(std::nullopt);

    SDL_Surface* image = IMG_Load((dir_.path() + "snapshot.png").c_str());
    ASSERT_NE(image, nullptr) << "the old image must still decode";
    EXPECT_COLOR_NEAR(readPixel(image, 20, 10), Color4B(255, 0, 0, 255));
    SDL_FreeSurface(image);
    // A save after the interrupted one must succeed, so whatever the broken write left behind may
    // not block the next.
    ASSERT_TRUE(save({0, 0, 255}));
    image = IMG_Load((dir_.path() + "snapshot.png").c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_COLOR_NEAR(readPixel(image, 20, 10), Color4B(0, 0, 255, 255));
    SDL_FreeSurface(image);
}

// Even a failed save must report through the queue. The flag `ok` starts as true, so only the
// callback can turn it false.
TEST_F(RenderTest, RenderTextureReportsAFailedSave) {
    auto rt = RenderTexture::create(4, 4);
    bool called = false, ok = true;
    rt->saveToFile(dir_.path() + "no/such/folder/x.png", [&](bool success, const std::string&) {
        called = true;
        ok = success;
    });
    RenderTexture::waitForPendingSaves();
    MainThreadQueue::shared().drain();
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    // A target without any area is refused: create returns null when the width is 0.
    EXPECT_FALSE(RenderTexture::create(0, 10));
}

// The layer fills the left half of the texture and the rest stays transparent. Drawn as a node,
// the texture covers the whole frame, so the clear colour must show through at x 75.
TEST_F(RenderTest, RenderTextureDrawnAsANodeShowsItsContent) {
    auto rt = RenderTexture::create(100, 100);
    auto square = LayerColor::create(Color4B(0, 0, 255, 255), 50, 100);
    rt->render(square);
    auto scene = newScene();
    rt->setPosition(50, 50);
    scene->addChild(rt);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(25, 50), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(pixel(75, 50), kClear);
}

// A node whose drawing waits until the test lets it go, holding the writer mid-draw.
class HeldNode : public Node {
  public:
    // Each promise can be used once only, so a HeldNode may be drawn a single time; a second draw
    // would throw. The test waits on `drawing` to know that the writer has arrived.
    std::promise<void> drawing;
    std::promise<void> letGo;

    // Runs on the writer's thread and blocks it until the test sets `letGo`. A test that forgets
    // to do so hangs in waitForPendingSaves.
    void draw(Renderer&, const DrawState&) override {
        drawing.set_value();
        letGo.get_future().wait();
    }
};

// The report of a render to file can land after the next render has started (it waited for
// the writer, not for the queue): that report must leave the next render's tree and target
// held until the writer is done with them.
TEST_F(RenderTest, ALateReportLeavesTheNextRenderToFileItsTree) {
    FileUtils::getInstance().setWritablePath(dir_.path());
    auto rt = RenderTexture::create(8, 8);
    auto first = LayerColor::create(Color4B(255, 0, 0, 255), 8, 8);
    std::vector<std::string> reports;
    auto report = [&reports](bool ok, const std::string& path) {
        reports.push_back(std::filesystem::path(path).filename().string() + (ok ? "" : " failed"));
    };
    rt->renderToFile(first, "first.png", report);
    // The first file is finished but its report stays in the queue, because nothing drains it yet.
    // This sets up the overlap with the second render.
    RenderTexture::waitForPendingSaves();

    auto held = make<HeldNode>();
    ASSERT_TRUE(held->init());
    held->setContentSize({8, 8});
    std::future<void> drawing = held->drawing.get_future();
    rt->renderToFile(held, "second.png", report);
    // Once this returns the writer is inside HeldNode::draw and stays there, so the next drain
    // delivers the first report while the second render is surely in progress.
    drawing.wait();
    MainThreadQueue::shared().drain();
    EXPECT_EQ(reports, std::vector<std::string>{"first.png"});
    // One reference is the test's own and the other is held for the writer. If the first report
    // had released the second render's tree, the count would be 1. These checks use EXPECT because
    // returning before `letGo` is set would leave the writer blocked.
    EXPECT_EQ(held->getReferenceCount(), 2u) << "the writer draws a tree nobody holds";
    EXPECT_EQ(rt->getReferenceCount(), 2u) << "the writer draws into a target nobody holds";
    held->letGo.set_value();
    RenderTexture::waitForPendingSaves();
    MainThreadQueue::shared().drain();
    EXPECT_EQ(reports, (std::vector<std::string>{"first.png", "second.png"}));
    // With the second report delivered, the extra references are gone and only the test's own
    // remain.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    EXPECT_EQ(rt->getReferenceCount(), 1u);
}

// Counts how often the scene is entered, so that a fade that enters its target twice, at the
// midpoint and again at the end, is caught.
class CountingScene : public Scene {
  public:
    static RefPtr<CountingScene> create() {
        auto scene = make<CountingScene>();
        scene->init();
        return scene;
    }
    void onEnter() override {
        ++enters;
        Scene::onEnter();
    }
    int enters = 0;
};

// The fade lasts one second and the loop counts below take 60 steps to a second: 30 steps reach
// the midpoint, 45 the third quarter and 62 are past the end. The first half covers the old scene
// with white and the second half uncovers the new one.
TEST_F(RenderTest, TransitionFadeCoversWithTheColourThenRunsTheNextScene) {
    Director* director = Director::getInstance();
    auto first = newScene();
    first->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    director->runWithScene(first);
    director->mainLoopStep();
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(255, 0, 0, 255));

    auto second = CountingScene::create();
    second->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto fade = TransitionFade::create(1.0f, second, Color3B::white());
    ASSERT_TRUE(fade);
    director->replaceScene(fade);
    // Halfway: all white.
    for (int i = 0; i < 30; ++i) director->mainLoopStep();
    // During the fade the transition itself is the running scene; the next scene takes its place
    // only at the end.
    EXPECT_EQ(director->getRunningScene(), fade.get());
    EXPECT_GT(pixel(50, 50).g, 240);
    // Three quarters: the blue scene shows through the fading white and has entered once.
    for (int i = 0; i < 15; ++i) director->mainLoopStep();
    Color4B mid = pixel(50, 50);
    // White and blue both have full blue, so that channel stays near 255 all along. Red comes from
    // the white cover alone, about half of 255 at this point, and the wide range leaves room for a
    // step more or less.
    EXPECT_GT(mid.b, 250);
    EXPECT_GT(mid.r, 60);
    EXPECT_LT(mid.r, 200);
    EXPECT_EQ(second->enters, 1);
    // Two steps more than the 15 still needed, so the end of the fade does not hang on rounding of
    // the step time.
    for (int i = 0; i < 17; ++i) director->mainLoopStep();
    EXPECT_EQ(director->getRunningScene(), second.get());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(second->enters, 1);
    EXPECT_FALSE(first->isRunning());
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(0, 0, 255, 255));
    EXPECT_FALSE(TransitionFade::create(1.f, nullptr));
}

TEST_F(RenderTest, DirectorTornDownDuringAFadeExitsBothScenes) {
    Director* director = Director::getInstance();
    director->runWithScene(newScene());
    director->mainLoopStep();
    auto next = CountingScene::create();
    director->replaceScene(TransitionFade::create(1.f, next));
    // 40 of 60 steps is past the midpoint, so the next scene has been entered while the fade still
    // runs.
    for (int i = 0; i < 40; ++i) director->mainLoopStep();
    EXPECT_TRUE(next->isRunning());
    // The test's own reference keeps `next` alive after this, so its state can still be read. The
    // `director` pointer must not be used any more.
    Director::destroyInstance();
    EXPECT_FALSE(next->isRunning());
}

AppHostOptions headlessFrame(int width, int height) {
    AppHostOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    return options;
}

// The HostTest cases do not use the fixture, so each one that starts a Director destroys it
// itself. The frame limit is what ends run(), which then returns 0.
TEST(HostTest, HeadlessRunStepsFramesAndWritesTheScreenshot) {
    testing_support::TempDir dir;
    AppHostOptions options = headlessFrame(90, 160);
    options.frameLimit = 5;
    options.screenshotPath = dir.path() + "shot.png";
    {
        // The inner scope ends the host before the screenshot is opened, while the Director lives
        // on until the end of the test.
        AppHost host(options);
        ASSERT_TRUE(host.init());
        Director* director = Director::getInstance();
        EXPECT_EQ(director->getFrameSize(), Size(90, 160));
        director->setClearColor({0, 255, 0, 255});
        director->runWithScene(Scene::create());
        uint64_t hooked = 0;
        host.setFrameHook([&](uint64_t frame) { hooked = frame; });
        EXPECT_EQ(host.run(), 0);
        EXPECT_EQ(host.getFramesRun(), 5u);
        // The last number passed to the hook equals the count of frames run.
        EXPECT_EQ(hooked, 5u);
        EXPECT_EQ(director->getTotalFrames(), 5u);
    }
    SDL_Surface* shot = IMG_Load(options.screenshotPath.c_str());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 90);
    EXPECT_COLOR_NEAR(readPixel(shot, 45, 80), Color4B(0, 255, 0, 255));
    SDL_FreeSurface(shot);
    Director::destroyInstance();
}

// A tap that builds a screen costs the frame it lands in: the step after input counts the
// time the listeners took, in wall and processor time, and the next step does not.
TEST(HostTest, TheStepAfterInputCountsTheTimeItsListenersTook) {
    AppHost host(headlessFrame(100, 100));
    ASSERT_TRUE(host.init());
    Director* director = Director::getInstance();
    auto scene = Scene::create();
    director->runWithScene(scene);
    host.runOneFrame();
    // Spins on the thread's processor clock instead of sleeping, because a sleep would add wall
    // time but hardly any processor time, and both are checked below.
    auto busy = [] {
        const double until = threadCpuSeconds() + 0.03;
        while (threadCpuSeconds() < until) {
        }
    };
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return true; };
    listener->onTouchEnded = [&](Touch*, Event*) { busy(); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { busy(); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);

    // The tap reaches the listeners before the frame is run, so the 0.03 seconds are spent outside
    // the step. The step after it has to add them.
    host.injectTap({50, 50});
    host.runOneFrame();
    EXPECT_GE(director->getFrameTiming().logicCpuSeconds, 0.03);
    EXPECT_GE(director->getFrameTiming().logicSeconds, 0.03);
    host.runOneFrame();
    // Only processor time is checked here, since wall time can pass 0.03 seconds on a busy machine
    // without any listener running.
    EXPECT_LT(director->getFrameTiming().logicCpuSeconds, 0.03) << "counted again";
    host.injectKeyBack();
    host.runOneFrame();
    EXPECT_GE(director->getFrameTiming().logicCpuSeconds, 0.03);
    Director::destroyInstance();
}

// The frame is 200 x 100 and the design area 100 x 100, so the scale is 1 with a bar of 50 on each
// side. A point maps to (x - 50, 100 - y): frame (60, 90) becomes (10, 10), and (150, 0) becomes
// (100, 100), the top right corner.
TEST(HostTest, InjectedTouchesArriveInDesignPointsAndBackgroundStopsTheLoop) {
    AppHost host(headlessFrame(200, 100));
    ASSERT_TRUE(host.init());
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(100, 100, ResolutionPolicy::ShowAll);  // viewport x 50..150
    auto scene = Scene::create();
    director->runWithScene(scene);
    host.runOneFrame();

    std::vector<std::string> seen;
    auto listener = EventListenerTouchOneByOne::create();
    // Writes an event as text, such as "began0@10,10", so that kind, touch id, place and order are
    // all compared in one go. Coordinates are rounded first to keep float error out of the text.
    auto record = [&](const char* what, Touch* t) {
        seen.push_back(std::string(what) + std::to_string(t->getId()) + "@" +
                       std::to_string(static_cast<int>(std::lround(t->getLocation().x))) + "," +
                       std::to_string(static_cast<int>(std::lround(t->getLocation().y))));
    };
    listener->onTouchBegan = [&](Touch* t, Event*) {
        record("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { record("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { record("ended", t); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    int backs = 0;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode key, Event*) { backs += key == KeyCode::Back; };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);

    host.injectTouchDown(0, {60, 90});  // design (10, 10)
    host.injectTouchMove(0, {100, 50});
    host.injectTouchUp(0, {100, 50});
    host.injectTap({150, 0});
    host.injectKeyBack();
    std::vector<MouseScroll> scrolls;
    auto wheel = EventListenerMouse::create();
    wheel->onMouseScroll = [&](const MouseScroll& s, Event*) { scrolls.push_back(s); };
    director->getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel, scene);
    // The location is converted to design points like a touch, while the scroll delta arrives
    // unchanged. The result is checked with no frame run in between, so injected input is
    // delivered at once.
    host.injectWheel({60, 90}, {0.f, -1.5f});
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].location, Vec2(10, 10));
    EXPECT_EQ(scrolls[0].delta, Vec2(0.f, -1.5f));
    EXPECT_EQ(seen, (std::vector<std::string>{"began0@10,10", "moved0@50,50", "ended0@50,50",
                                              "began0@100,100", "ended0@100,100"}));
    EXPECT_EQ(backs, 1);

    int background = 0, foreground = 0;
    host.setBackgroundCallback([&] { ++background; });
    host.setForegroundCallback([&] { ++foreground; });
    host.enterBackground();
    // The second call must change nothing, so the callback is expected once.
    host.enterBackground();
    EXPECT_FALSE(director->isAnimating());
    uint64_t frames = director->getTotalFrames();
    // In the background a frame may be asked for, but the Director's frame count must not move.
    host.runOneFrame();
    EXPECT_EQ(director->getTotalFrames(), frames);
    host.enterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    Director::destroyInstance();
}

TEST(HostTest, WindowAndHeadlessFramesDrawTheSamePixels) {
    // SDL's dummy video driver gives a window with a software back buffer.
    auto drawOnce = [](bool headless) {
        AppHostOptions options;
        options.headless = headless;
        options.width = 60;
        options.height = 80;
        // The game's frame fills the window: the same 60 x 80 pixels as headless.
        options.portraitAspect = 60.f / 80.f;
        options.minWindowWidth = 0;
        options.minWindowHeight = 0;
        AppHost host(options);
        std::vector<uint32_t> pixels;
        // An empty result means that the host could not start, which the caller turns into a skip
        // for the window case.
        if (!host.init()) return pixels;
        Director* director = Director::getInstance();
        director->setClearColor({20, 40, 60, 255});
        auto scene = Scene::create();
        auto sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, 30, 20));
        // Rotation and partial opacity produce slanted edges and blended pixels, where two ways of
        // drawing would differ first.
        sprite->setRotation(30);
        sprite->setOpacity(150);
        sprite->setPosition(30, 40);
        scene->addChild(sprite);
        director->runWithScene(scene);
        // Without a renderer the step brings the scene up but draws nothing. The frame is then
        // drawn by hand and read back right after endDraw, in the same way for both kinds of host.
        director->setRenderer(nullptr);
        director->mainLoopStep();
        SdlRenderer* renderer = host.getRenderer();
        renderer->beginDraw(director->getViewportRect(), director->getViewScale());
        renderer->clear(director->getClearColor());
        renderer->drawNode(*scene, DrawState{});
        renderer->endDraw();
        SDL_Surface* frame = renderer->readPixels();
        for (int y = 0; y < frame->h; ++y)
            for (int x = 0; x < frame->w; ++x) {
                Color4B c = readPixel(frame, x, y);
                // Packs a pixel as 0xRRGGBB and leaves alpha out, so the clear colour (20, 40, 60)
                // becomes 0x14283C.
                pixels.push_back((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
            }
        SDL_FreeSurface(frame);
        Director::destroyInstance();
        return pixels;
    };
    auto window = drawOnce(false);
    if (window.empty()) GTEST_SKIP() << "no window on this video driver";
    // Compared exactly, without the tolerance used elsewhere: both hosts must give the same values
    // pixel for pixel.
    EXPECT_EQ(window, drawOnce(true));
}

// The aspect is width over height. For 900 x 600 at 9/16 the height limits the box: 600 * 9 / 16 =
// 337.5, rounded to 338, and x = (900 - 338) / 2 = 281. For 540 x 1200 the width limits it: 540 *
// 16 / 9 = 960 and y = 120. At 1 x 1000 the height 1.78 rounds to 2, and an empty window gives an
// empty box.
TEST(HostTest, TheGameFrameIsTheLargestCentredBoxOfItsAspect) {
    struct Case {
        int width, height;
        float aspect;
        PixelRect box;
    };
    for (Case c :
         {Case{900, 600, 9.f / 16.f, {281, 0, 338, 600}}, Case{540, 960, 9.f / 16.f, {0, 0, 540, 960}},
          Case{540, 1200, 9.f / 16.f, {0, 120, 540, 960}}, Case{600, 600, 0.5f, {150, 0, 300, 600}},
          Case{1, 1000, 9.f / 16.f, {0, 499, 1, 2}}, Case{0, 0, 9.f / 16.f, {0, 0, 0, 0}}}) {
        PixelRect box = AppHost::fitAspect(c.width, c.height, c.aspect);
        EXPECT_EQ(box, c.box) << c.width << "x" << c.height << " got " << box.x << "," << box.y << " "
                              << box.w << "x" << box.h;
    }
}

TEST(SystemTest, OnlyHttpAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme is matched without regard to case and must stand at the very start, with
    // something after it. A space or a line break anywhere refuses the address.
    for (Case c : {Case{"https://example.org/page?a=1", true}, Case{"HTTP://example.org", true},
                   Case{"http://", false}, Case{"javascript:alert(1)", false},
                   Case{"file:///etc/passwd", false}, Case{"https://x.org/a b", false},
                   Case{"https://x.org/\n--x", false}, Case{"", false}, Case{"-https://x.org", false}}) {
        EXPECT_EQ(System::isOpenableUrl(c.url), c.ok) << c.url;
    }
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The list of opened addresses is static and may hold entries from earlier tests, so it is
    // cleared before and after use.
    System::clearOpenedUrls();
    EXPECT_FALSE(System::openURL("file:///etc/passwd"));
    EXPECT_TRUE(System::openURL("https://example.org"));  // headless: logged, nothing started
    EXPECT_EQ(System::getOpenedUrls(), std::vector<std::string>{"https://example.org"})
        << "refused ones go unrecorded";
    System::clearOpenedUrls();
    System::showMessageBox("Warning", "Please check your\ninternet connection");
    // The sink refers to the local `lines`, so it is removed before the ASSERT that could leave
    // the test early.
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 3u);
    // The message box was called last, so its text is in the third and final line.
    EXPECT_NE(lines[2].find("Warning"), std::string::npos);
}

// In a window the address goes to an opener program; a player who clicks a link on a machine
// without one (or without a browser) must find the address in the log, once.
TEST(SystemTest, AWindowLogsAnOpenerThatFailsOnceWithTheAddress) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("urls", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // With a window set, openURL starts the opener program instead of only logging the address.
    System::setWindow(window);
    // The failure of an opener can be logged from another thread while the test reads the lines,
    // so both sides take this lock.
    std::mutex mutex;
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    auto linesWith = [&](const std::string& text) {
        std::lock_guard lock(mutex);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };

    auto waitForLineWith = [&](const std::string& text) {
        // Polls for at most 500 * 10 ms = 5 seconds and gives up silently; the count checked
        // afterwards decides whether the test fails.
        for (int i = 0; i < 500 && linesWith(text) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };

    // A missing opener is refused at once where the C library can tell (false); under an
    // emulator the start only fails in the child, which the watcher then reports.
    System::setUrlOpener("/nonexistent/poseling-url-opener");
    if (System::openURL("https://example.org/missing")) waitForLineWith("https://example.org/missing");
    // Exactly one line, whichever way the failure came to light, so the two ways of reporting must
    // not both log.
    EXPECT_EQ(linesWith("https://example.org/missing"), 1);

    System::setUrlOpener("false");  // starts, then fails as xdg-open does without a browser
    // The program does start, so openURL returns true, and the failure is known only once it has
    // exited.
    EXPECT_TRUE(System::openURL("https://example.org/no-browser"));
    waitForLineWith("https://example.org/no-browser");
    EXPECT_EQ(linesWith("https://example.org/no-browser"), 1);
    EXPECT_EQ(linesWith("no-browser did not open: false exited with status 1"), 1);

    // The sink is removed while the mutex and the lines it refers to still exist, and System lets
    // go of the window before it is destroyed.
    setLogSink(nullptr);
    System::setUrlOpener("");
    System::setWindow(nullptr);
    System::clearOpenedUrls();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace render_test

/*
 * Checks the scene node that plays a skeleton: its bounding box, its drawing, and when its motion
 * makes the director draw a frame. Poses change through setAnimation followed by update, and the
 * results are read from the node or from a recording renderer that stands in for the screen. Most
 * tests use the hero fixtures, whose page image is missing, so the drawing test first builds a
 * temporary folder with a real image. The last test runs the whole main loop with unchanged frames
 * skipped and counts the frames drawn.
 */
#include "engine/skeletal/SkeletonAnimation.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "SkeletalTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

using engine::Rect;
using engine::SkeletonAnimation;
using skeletal_test::fixture;
using skeletal_test::LogCapture;

namespace {

constexpr float kEps = 1e-3f;

struct DrawnQuad {
    const engine::Texture* texture;
    std::array<engine::Vec2, 4> corners;
    std::array<engine::Vec2, 4> uvs;
    engine::Color4B color;
};

// Keeps the quads it is given and counts whole frames, without a window or a graphics device. The
// clip and pixel queries return empty values, so it suits just tests that do not depend on them.
class RecordingRenderer : public engine::Renderer {
  public:
    // The scene is not walked here, so a test that needs quads has to call draw on the node
    // itself.
    void drawFrame(engine::Scene&) override { ++frames; }
    void drawQuad(const engine::Texture* texture, const std::array<engine::Vec2, 4>& corners,
                  const std::array<engine::Vec2, 4>& uvs, engine::Color4B color, engine::BlendMode) override {
        quads.push_back({texture, corners, uvs, color});
    }
    void pushClip(const engine::PixelRect&) override {}
    void popClip() override {}
    engine::PixelRect getClip() const override { return {}; }
    engine::PixelRect toTargetPixels(const Rect&) const override { return {}; }
    float getPixelDensity() const override { return 1.f; }

    std::vector<DrawnQuad> quads;
    int frames = 0;
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, kEps);
    EXPECT_NEAR(r.origin.y, y, kEps);
    EXPECT_NEAR(r.size.width, w, kEps);
    EXPECT_NEAR(r.size.height, h, kEps);
}

class SkeletonAnimationTest : public ::testing::Test {
  protected:
    // The director is a process-wide singleton, so destroying it keeps its state from reaching the
    // next test.
    void TearDown() override { engine::Director::destroyInstance(); }

    // A copy of the fixture atlas next to a real 64x32 page image.
    std::string makeFolderWithPage() {
        // The process id keeps test processes running in parallel out of each other's folder. The
        // trailing slash is needed because file names are appended directly.
        std::string dir = ::testing::TempDir() + "skeleton_page_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(dir);
        // Without overwrite_existing, copy_file would throw if an earlier run had left the file
        // behind.
        std::filesystem::copy_file(fixture("hero_old.atlas"), dir + "hero.atlas",
                                   std::filesystem::copy_options::overwrite_existing);
        // The size has to match the 64x32 page that the atlas declares.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
        EXPECT_EQ(IMG_SavePNG(s, (dir + "hero.png").c_str()), 0);
        SDL_FreeSurface(s);
        return dir;
    }
};

}  // namespace

TEST_F(SkeletonAnimationTest, BoundingBoxFollowsThePoseAndTheNodeTransform) {
    auto node =
        SkeletonAnimation::createWithJsonFile(fixture("hero_object_skin.json"), fixture("hero_old.atlas"));
    ASSERT_TRUE(node);
    node->clearTracks();
    // A step of zero seconds works out the pose without letting time pass.
    node->update(0.f);
    node->setTimeScale(1.f);
    expectRect(node->getBoundingBox(), -10.f, 0.f, 20.f, 23.f);
    // Props scale the skeleton by the wanted width over this width.
    node->setScale(2.f);
    node->setPosition(100.f, 50.f);
    // The node's scale and position apply to the pose's box: x is 100 - 10 * 2 = 80, and the size
    // doubles from 20x23 to 40x46. getSkeletonBounds ignores both and keeps the skeleton's own
    // units.
    expectRect(node->getBoundingBox(), 80.f, 50.f, 40.f, 46.f);
    expectRect(node->getSkeletonBounds(), -10.f, 0.f, 20.f, 23.f);

    ASSERT_TRUE(node->setAnimation(0, "jump", false));
    // One second runs past the 0.4 s animation, which does not loop and so stays at its end, 30
    // units up. Doubled by the scale that is 60, which moves the box from y = 50 to 110.
    node->update(1.f);
    expectRect(node->getBoundingBox(), 80.f, 110.f, 40.f, 46.f);
}

TEST_F(SkeletonAnimationTest, SharedDataMakesIndependentNodes) {
    auto data =
        engine::SkeletonData::createFromFiles(fixture("hero_object_skin.json"), fixture("hero_old.atlas"));
    auto a = SkeletonAnimation::createWithData(data);
    auto b = SkeletonAnimation::createWithData(data);
    a->setAnimation(0, "jump", false);
    a->update(1.f);
    // Time passes for both nodes, but this one has no animation and must not pick up the other's
    // pose.
    b->update(1.f);
    EXPECT_NEAR(a->getBoundingBox().origin.y, 30.f, kEps);
    EXPECT_NEAR(b->getBoundingBox().origin.y, 0.f, kEps);
}

TEST_F(SkeletonAnimationTest, MissingFilesGiveAnEmptyNode) {
    LogCapture log;
    auto node = SkeletonAnimation::createWithJsonFile(fixture("no_such.json"), fixture("no_such.atlas"));
    ASSERT_TRUE(node);
    // Two files are missing, yet loading reports one line in total.
    EXPECT_EQ(log.lines.size(), 1u);
    node->clearTracks();
    node->update(0.f);
    EXPECT_EQ(node->getBoundingBox(), Rect());
    RecordingRenderer renderer;
    node->draw(renderer, {});
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(SkeletonAnimationTest, DrawsEachAttachmentWithSlotAndNodeColour) {
    std::string dir = makeFolderWithPage();
    auto node = SkeletonAnimation::createWithJsonFile(fixture("hero_object_skin.json"), dir + "hero.atlas");
    node->update(0.f);
    RecordingRenderer renderer;
    engine::DrawState state;
    state.transform = engine::AffineTransform::translation(100.f, 200.f);
    state.opacity = 128;
    state.color = {255, 255, 0};
    node->draw(renderer, state);
    ASSERT_EQ(renderer.quads.size(), 2u);
    const auto& body = renderer.quads[0];
    ASSERT_NE(body.texture, nullptr);
    EXPECT_EQ(body.texture->getPixelsWide(), 64);
    // Corner 0 is the lower left and corner 2 the upper right. The body is 20x10, centred in x
    // with its foot at the origin, so at (100, 200) it spans x from 90 to 110 and y from 200 to
    // 210.
    EXPECT_NEAR(body.corners[0].x, 90.f, kEps);
    EXPECT_NEAR(body.corners[0].y, 200.f, kEps);
    EXPECT_NEAR(body.corners[2].x, 110.f, kEps);
    EXPECT_NEAR(body.corners[2].y, 210.f, kEps);
    EXPECT_NEAR(body.uvs[2].x, 20.f / 64, kEps);
    EXPECT_EQ(body.color, engine::Color4B(255, 255, 0, 128));
    // The head slot is "ff000080": red at half alpha, then the node's tint and opacity.
    EXPECT_EQ(renderer.quads[1].color, engine::Color4B(255, 0, 0, 64));
    // Both regions lie on the same page, so they must share one texture object.
    EXPECT_EQ(renderer.quads[1].texture, body.texture);
    std::filesystem::remove_all(dir);
}

TEST_F(SkeletonAnimationTest, MissingPageImageLogsOnceAndDrawsNothing) {
    auto node =
        SkeletonAnimation::createWithJsonFile(fixture("hero_object_skin.json"), fixture("hero_old.atlas"));
    node->update(0.f);
    // Capturing starts after loading, so it covers just what drawing logs. An earlier draw in the
    // same process may already have reported the image, in which case there is no line at all.
    LogCapture log;
    RecordingRenderer renderer;
    node->draw(renderer, {});
    node->draw(renderer, {});
    EXPECT_TRUE(renderer.quads.empty());
    // The texture cache names a missing image once per process.
    EXPECT_LE(log.lines.size(), 1u);
}

// A window redraws for a pose that moves, but not for one nobody can see (an effect kept hidden
// until it plays, one under a hidden layer, a faded one).
TEST_F(SkeletonAnimationTest, AMovingPoseDrawsOnlyWhereItCanBeSeen) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*prepare)(engine::Node& parent, engine::Node& skeleton);
        bool drawn;
    };
    const Case cases[] = {
        {"shown", [](engine::Node&, engine::Node&) {}, true},
        {"hidden", [](engine::Node&, engine::Node& skeleton) { skeleton.setVisible(false); }, false},
        {"under a hidden parent", [](engine::Node& parent, engine::Node&) { parent.setVisible(false); },
         false},
        {"transparent", [](engine::Node&, engine::Node& skeleton) { skeleton.setOpacity(0); }, false},
    };
    for (const Case& c : cases) {
        engine::Director* director = engine::Director::getInstance();
        RecordingRenderer renderer;
        director->setRenderer(&renderer);
        // Without skipping, every step would draw and the count would say nothing about
        // visibility.
        director->setSkipUnchangedFrames(true);
        auto scene = engine::Scene::create();
        auto parent = engine::Node::create();
        auto node = SkeletonAnimation::createWithJsonFile(fixture("hero_object_skin.json"),
                                                          fixture("hero_old.atlas"));
        ASSERT_TRUE(node);
        parent->addChild(node);
        scene->addChild(parent);
        c.prepare(*parent, *node);
        director->runWithScene(scene);
        // These frames let the changes made while building the scene settle before the animation
        // starts.
        for (int i = 0; i < 3; ++i) director->mainLoopStep();
        node->setAnimation(0, "jump", true);
        director->mainLoopStep();
        // Frames drawn for the setup and for starting the animation do not count.
        renderer.frames = 0;
        // The loop moves for 0.2 s of every 0.4 s.
        for (int i = 0; i < 48; ++i) director->mainLoopStep();
        if (c.drawn) {
            // At 60 steps a second, 48 steps make 0.8 s, or two loops with 0.2 s of motion each.
            // That gives about 24 moving frames, and the limit of 20 leaves some slack at the
            // edges.
            EXPECT_GE(renderer.frames, 20) << c.what;
        } else {
            EXPECT_EQ(renderer.frames, 0) << c.what;
        }
        // The director holds a pointer to the local renderer, so it has to go before the loop body
        // ends. The next case then starts with a new one.
        engine::Director::destroyInstance();
    }
}

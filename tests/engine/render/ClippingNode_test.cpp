/*
 * Renders small scenes containing a clipping node and reads frame pixels back to check which part
 * of its children is drawn. Each test builds the scene, passes it to draw() and only then calls
 * pixel(), since the colours come from the rendered frame. The single-pixel tests probe both sides
 * of the stencil's edges, plus its transform, alpha threshold, visibility and nesting. The last
 * suite instead scans every pixel at several frame-to-design scales, where the edges of the hole
 * can fall between pixels.
 */
#include "engine/scene/ClippingNode.h"

#include "RenderFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace render_test {
namespace {
using namespace engine;

constexpr Color4B kRed{255, 0, 0, 255};

struct ClipCase {
    // Used as the test name's suffix, so gtest needs it to be unique within the suite and free of
    // spaces and punctuation.
    const char* name;
    bool inverted;
    // y counts down from the top of the frame: "aboveCut" is at y 39, just above the stencil's
    // first row, 40.
    int x, y;  // frame pixel
    bool red;
};

class ClippingTest : public RenderTest, public ::testing::WithParamInterface<ClipCase> {
  protected:
    // A red sheet over the whole frame, clipped by a 40 × 20 stencil centred at (50, 50):
    // frame pixels x 30..70, y 40..60.
    RefPtr<Scene> clippedSheet(bool inverted) {
        auto scene = newScene();
        auto stencil = Sprite::create();
        // No image is loaded; the rect alone gives the stencil its size, and the sprite's centre
        // lands on the position set next.
        stencil->setTextureRect(Rect(0, 0, 40, 20));
        stencil->setPosition(50, 50);
        auto clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(kRed));
        scene->addChild(clip);
        return scene;
    }
};

TEST_P(ClippingTest, ChildrenDrawOnlyOnTheirSideOfTheStencil) {
    const ClipCase& c = GetParam();
    auto scene = clippedSheet(c.inverted);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(c.x, c.y), c.red ? kRed : kClear) << c.x << "," << c.y;
}

// The covered ranges are half-open: columns 30 to 69 and rows 40 to 59 are inside, while 29, 70,
// 39 and 60 are the first pixels outside. Cases sit on these borders so that an edge shifted by
// one pixel fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClippingTest,
    ::testing::Values(
        ClipCase{"insideKept", false, 50, 50, true}, ClipCase{"insideEdgeKept", false, 30, 40, true},
        ClipCase{"leftCut", false, 29, 50, false}, ClipCase{"aboveCut", false, 50, 39, false},
        ClipCase{"farCut", false, 5, 95, false}, ClipCase{"invertedInsideCut", true, 50, 50, false},
        ClipCase{"invertedEdgeCut", true, 69, 59, false}, ClipCase{"invertedLeftKept", true, 29, 50, true},
        ClipCase{"invertedRightKept", true, 70, 50, true}, ClipCase{"invertedAboveKept", true, 50, 39, true},
        ClipCase{"invertedBelowKept", true, 50, 60, true}, ClipCase{"invertedCornerKept", true, 2, 2, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RenderTest, InvertedClipDrawsHalfTransparentContentOnce) {
    // The bands must not overlap: a pixel covered twice would come out darker.
    auto scene = newScene();
    auto stencil = Sprite::create();
    stencil->setTextureRect(Rect(0, 0, 20, 20));
    stencil->setPosition(50, 50);
    auto clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    auto sheet = LayerColor::create(Color4B(255, 255, 255, 128));
    clip->addChild(sheet);
    scene->addChild(clip);
    draw(scene);
    // The expected colour is read from a corner far from the hole, so the test needs no assumption
    // about how half-transparent white blends with the background.
    Color4B reference = pixel(5, 5);
    // The hole spans 40..60 on both axes. 39 and 60 are the first pixels beyond it, and (39, 39)
    // and (60, 60) lie diagonally off its corners, where bands around the hole would meet and an
    // overlap would show.
    for (auto [x, y] : {std::pair{39, 50}, {60, 50}, {50, 39}, {50, 60}, {39, 39}, {60, 60}, {95, 50}})
        EXPECT_COLOR_NEAR(pixel(x, y), reference) << x << "," << y;
}

TEST_F(RenderTest, StencilFollowsItsActionsAndTheClippingNodesTransform) {
    auto scene = newScene();
    auto stencil = Sprite::create();
    stencil->setTextureRect(Rect(0, 0, 10, 10));
    stencil->setPosition(0, 0);
    auto clip = ClippingNode::create(stencil);
    clip->setPosition(50, 50);  // the stencil covers 45..55
    clip->addChild(LayerColor::create(kRed, 100, 100));
    scene->addChild(clip);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->setRenderer(nullptr);
    Director::getInstance()->mainLoopStep();
    stencil->runAction(ScaleTo::create(0.1f, 3.f));  // 30 × 30: 35..65
    // The ten steps have to add up to at least the action's 0.1 s; the scale check below confirms
    // that it finished before anything is drawn.
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoopStep();
    EXPECT_FLOAT_EQ(stencil->getScaleX(), 3.f);
    draw(scene);
    // The sheet starts at the clip node's origin (world 50, 50), the stencil reaches 65:
    // red in frame pixels x 50..65, y 35..50.
    EXPECT_COLOR_NEAR(pixel(52, 40), kRed);
    // Red only if the scaling reached the stencil: at its first size it would end at x 55 and
    // start at row 45.
    EXPECT_COLOR_NEAR(pixel(63, 37), kRed);
    // This pixel and the next lie on the sheet, which runs on to the frame's top and right, so
    // only the stencil can be what leaves them clear.
    EXPECT_COLOR_NEAR(pixel(52, 33), kClear);
    EXPECT_COLOR_NEAR(pixel(67, 40), kClear);
}

TEST_F(RenderTest, AlphaThresholdAndVisibilityOfTheStencil) {
    struct Case {
        bool visible;
        uint8_t stencilOpacity;
        float threshold;
        bool drawn;
    };
    // At threshold 1 even a fully transparent stencil lets the child through, while at 0.5 its
    // alpha counts: 0 blocks, 255 passes. The last case shows that an invisible stencil hides the
    // child even at threshold 1.
    for (const Case& c : {Case{true, 0, 1.f, true}, Case{true, 0, 0.5f, false}, Case{true, 255, 0.5f, true},
                          Case{false, 255, 1.f, false}}) {
        auto scene = newScene();
        auto stencil = Sprite::create();
        stencil->setTextureRect(Rect(0, 0, 40, 40));
        stencil->setPosition(50, 50);
        stencil->setOpacity(c.stencilOpacity);
        stencil->setVisible(c.visible);
        auto clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->addChild(LayerColor::create(kRed));
        scene->addChild(clip);
        draw(scene);
        EXPECT_COLOR_NEAR(pixel(50, 50), c.drawn ? kRed : kClear)
            << c.visible << " " << int(c.stencilOpacity) << " " << c.threshold;
    }
}

// With no stencil set, the children are drawn unclipped rather than hidden.
TEST_F(RenderTest, NoStencilDrawsEverything) {
    auto scene = newScene();
    auto clip = ClippingNode::create();
    clip->addChild(LayerColor::create(kRed));
    scene->addChild(clip);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(5, 5), kRed);
}

TEST_F(RenderTest, NestedClipsIntersect) {
    auto scene = newScene();
    auto outerStencil = Sprite::create();
    outerStencil->setTextureRect(Rect(0, 0, 60, 100));
    outerStencil->setAnchorPoint({0, 0});  // x 0..60
    auto outer = ClippingNode::create(outerStencil);
    auto innerStencil = Sprite::create();
    innerStencil->setTextureRect(Rect(0, 0, 60, 100));
    innerStencil->setAnchorPoint({0, 0});
    innerStencil->setPosition(40, 0);  // x 40..100
    auto inner = ClippingNode::create(innerStencil);
    inner->addChild(LayerColor::create(kRed));
    outer->addChild(inner);
    scene->addChild(outer);
    draw(scene);
    // The stencils overlap in x 40..60. x 30 is inside the outer one only and x 70 inside the
    // inner one only, so a clip that replaced its parent's would turn 70 red.
    EXPECT_COLOR_NEAR(pixel(50, 50), kRed);
    EXPECT_COLOR_NEAR(pixel(30, 50), kClear);
    EXPECT_COLOR_NEAR(pixel(70, 50), kClear);
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {
using namespace engine;

// The spotlight's layout: a half-dark sheet clipped around a stencil, and a sprite of the
// stencil's size on the hole with the same shade. Hole and sprite must meet exactly: a gap
// shows as a bright line, an overlap as a dark one.
struct MeetCase {
    int framePixels;     // square frame
    float designPoints;  // square design size: the scale is frame / design
    float x, y, side;    // stencil centre and side, in points
};

class InvertedClipMeetsTest : public RenderTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(InvertedClipMeetsTest, SpriteOnTheHoleCoversEveryPixelOnce) {
    const MeetCase& c = GetParam();
    makeFrame(c.framePixels, c.framePixels);
    // Frame and design are both square, so ShowAll leaves no borders and pixel (0, 0) belongs to
    // the sheet.
    Director::getInstance()->setDesignResolutionSize(c.designPoints, c.designPoints,
                                                     ResolutionPolicy::ShowAll);
    const Color4B shade(0, 0, 0, 128);
    auto scene = newScene();
    auto stencil = Sprite::create();
    stencil->setTextureRect(Rect(0, 0, c.side, c.side));
    stencil->setPosition(c.x, c.y);
    auto clip = ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->addChild(LayerColor::create(shade));
    scene->addChild(clip);
    auto patch = Sprite::create();
    patch->setTextureRect(Rect(0, 0, c.side, c.side));
    patch->setColor(Color3B::black());
    // Same black and same alpha as the sheet, so a pixel covered once looks alike whether sheet or
    // patch drew it.
    patch->setOpacity(shade.a);
    patch->setPosition(c.x, c.y);
    scene->addChild(patch);
    draw(scene.get());
    // No case's hole reaches this corner, so it shows exactly one layer of shade.
    Color4B reference = pixel(0, 0);
    int wrong = 0;
    // Every mismatch is counted, but only the first three are described, which keeps a broken edge
    // from flooding the log.
    for (int y = 0; y < c.framePixels; ++y)
        for (int x = 0; x < c.framePixels; ++x)
            if (!near(pixel(x, y), reference) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << describe(pixel(x, y)) << ", not "
                              << describe(reference);
    EXPECT_EQ(wrong, 0);
}

// The first case has scale 1 and whole-pixel edges, 30 and 70. The others give fractional edges:
// 90 / 160 is 0.5625, so a hole from 56 to 104 points runs from 31.5 to 58.5 pixels, right through
// pixel centres, where hole and patch must round the same way. No name generator is given, so
// gtest numbers the cases by position.
INSTANTIATE_TEST_SUITE_P(
    Scales, InvertedClipMeetsTest,
    ::testing::Values(MeetCase{100, 100.f, 50.f, 50.f, 40.f}, MeetCase{108, 153.6f, 40.3f, 77.1f, 38.4f},
                      MeetCase{77, 153.6f, 61.7f, 90.25f, 51.3f}, MeetCase{120, 64.f, 20.5f, 33.33f, 17.f},
                      MeetCase{90, 160.f, 80.f, 80.f, 48.f}, MeetCase{540, 768.f, 190.37f, 400.71f, 256.f},
                      MeetCase{384, 512.f, 255.5f, 130.13f, 170.67f}));

}  // namespace
}  // namespace render_test

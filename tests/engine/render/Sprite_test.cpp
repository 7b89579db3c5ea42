/*
 * Checks what sprites and colour layers put on the frame, and how images reach them through the
 * texture cache. Most tests write a small PNG or use a plain rectangle, add the node to a scene,
 * draw once and probe pixels a little inside and outside the expected edges. Node positions count
 * y from the bottom while pixel rows count from the top, so on the 100 high frame a node at y 10
 * has its place at row 90. Cached images are shared by path, which the logging, batching and async
 * tests rely on.
 */
#include "engine/scene/Sprite.h"

#include <cstdio>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"

namespace render_test {
namespace {
using namespace engine;

// Probes stay off the edges, where rounding could go either way: 41 and 46 lie one pixel inside
// the left and top edges, 38 and 43 two pixels outside them.
TEST_F(RenderTest, UntexturedSpriteFillsItsRectInItsColour) {
    auto scene = newScene();
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 20, 10));
    sprite->setColor({200, 30, 40});
    sprite->setPosition(50, 50);  // centre anchor: x 40..60, y 45..55 (y up)
    scene->addChild(sprite);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(200, 30, 40, 255));
    EXPECT_COLOR_NEAR(pixel(41, 46), Color4B(200, 30, 40, 255));
    EXPECT_COLOR_NEAR(pixel(38, 50), kClear);
    EXPECT_COLOR_NEAR(pixel(50, 43), kClear);
}

// With its anchor at the corner the sprite covers y 0..10, which is rows 90 to 99 of the frame. It
// is white because no colour was set.
TEST_F(RenderTest, YGrowsUpwards) {
    auto scene = newScene();
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 10, 10));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(5, 95), Color4B(255, 255, 255, 255));  // bottom-left of the frame
    EXPECT_COLOR_NEAR(pixel(5, 5), kClear);
}

TEST_F(RenderTest, OpacityBlendsOverTheClearColour) {
    auto scene = newScene();
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 100, 100));
    sprite->setPosition(50, 50);
    sprite->setOpacity(128);
    scene->addChild(sprite);
    draw(scene);
    // 255 * a + clear * (1 - a), a = 128 / 255
    auto mix = [](int fg, int bg) { return static_cast<uint8_t>((fg * 128 + bg * 127) / 255); };
    // For red this gives (255 * 128 + 10 * 127) / 255 = 132 after truncation. The renderer may
    // round the other way, which the tolerance of 2 allows.
    EXPECT_COLOR_NEAR(pixel(50, 50),
                      Color4B(mix(255, kClear.r), mix(255, kClear.g), mix(255, kClear.b), 255));
}

// The sums are 100 + 10, 100 + 20 and 100 + 30. None reaches 255, so clamping cannot hide a wrong
// blend.
TEST_F(RenderTest, AdditiveBlendAddsToTheBackground) {
    auto scene = newScene();
    auto sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 100, 100));
    sprite->setPosition(50, 50);
    sprite->setColor({100, 100, 100});
    sprite->setBlendMode(BlendMode::Additive);
    scene->addChild(sprite);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(110, 120, 130, 255));
}

// The expected colours belong to places on the frame, x 38 and x 62, and not to halves of the
// file. That is why the flipped case lists green first.
struct TintCase {
    const char* name;
    Color3B tint;
    uint8_t opacity;
    bool flipX;
    Color4B leftPixel;   // where the image's left half lands
    Color4B rightPixel;  // and its right half
};

class SpriteTintTest : public RenderTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(SpriteTintTest, TexturedSpriteIsTintedAndFaded) {
    const TintCase& c = GetParam();
    // On black a faded colour is just the colour scaled down, so white at opacity 128 gives 128 in
    // each channel.
    Director::getInstance()->setClearColor({0, 0, 0, 255});
    std::string file = writeImage("halves.png", 40, 20, {255, 255, 255, 255}, {0, 255, 0, 255});
    auto scene = newScene();
    auto sprite = Sprite::create(file);
    ASSERT_FALSE(sprite->isTextureMissing());
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    sprite->setPosition(50, 50);  // x 30..70
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    sprite->setFlippedX(c.flipX);
    scene->addChild(sprite);
    draw(scene);
    // The halves meet at x 50, so 38 and 62 each lie 12 pixels into their own half. The red tint
    // multiplies channel by channel, which turns the green half into opaque black.
    EXPECT_COLOR_NEAR(pixel(38, 50), c.leftPixel);
    EXPECT_COLOR_NEAR(pixel(62, 50), c.rightPixel);
}

// The last argument names each case in the test report, so names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteTintTest,
    ::testing::Values(
        TintCase{"plain", {255, 255, 255}, 255, false, {255, 255, 255, 255}, {0, 255, 0, 255}},
        TintCase{"red", {255, 0, 0}, 255, false, {255, 0, 0, 255}, {0, 0, 0, 255}},
        TintCase{"halfOpaque", {255, 255, 255}, 128, false, {128, 128, 128, 255}, {0, 128, 0, 255}},
        TintCase{"flipped", {255, 255, 255}, 255, true, {0, 255, 0, 255}, {255, 255, 255, 255}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RenderTest, TextureRectSelectsPartOfTheImage) {
    std::string file = writeImage("halves.png", 40, 20, {255, 255, 255, 255}, {0, 0, 255, 255});
    auto scene = newScene();
    auto sprite = Sprite::create(file, Rect(20, 0, 20, 20));  // the blue half only
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    draw(scene);
    // The sprite spans x 40..60. Blue near both edges shows that no white column came along, and
    // the clear colour at 38 shows that the size follows the rect and not the whole image.
    EXPECT_COLOR_NEAR(pixel(42, 50), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(pixel(58, 50), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(pixel(38, 50), kClear);
}

TEST_F(RenderTest, ContentScaleFactorMapsTexturePixelsToPoints) {
    // The factor is set before the sprite is made, since the size is worked out from the image at
    // creation: 40 x 20 pixels / 2 = 20 x 10 points.
    Director::getInstance()->setContentScaleFactor(2.f);
    std::string file = writeImage("big.png", 40, 20, {255, 255, 255, 255}, {255, 255, 255, 255});
    auto sprite = Sprite::create(file);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
}

TEST_F(RenderTest, MissingImageDrawsNothingAndLogsOnce) {
    captureLog();
    auto scene = newScene();
    auto first = Sprite::create("no/such/image.png");
    auto second = Sprite::create("no/such/image.png");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isTextureMissing());
    EXPECT_EQ(first->getContentSize(), Size());
    // A missing image leaves the size at zero, so a size is set by hand to give the sprite an area
    // in which a wrong draw would show.
    first->setContentSize({100, 100});
    first->setPosition(50, 50);
    scene->addChild(first);
    scene->addChild(second);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(50, 50), kClear);
    // Two sprites asked for the same path, but only the first failure is logged.
    EXPECT_EQ(logLines_.size(), 1u);
}

TEST_F(RenderTest, BrokenImageFileIsMissingToo) {
    captureLog();
    std::string path = dir_.path() + "broken.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The file exists and begins like a PNG, so the failure comes from decoding and not from
    // opening it.
    std::fputs("\x89PNG but not really", f);
    std::fclose(f);
    auto sprite = Sprite::create(path);
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->isTextureMissing());
    // A failed decode leaves no entry in the cache under that path.
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(path), nullptr);
    EXPECT_EQ(logLines_.size(), 1u);
}

TEST_F(RenderTest, SetTextureReplacesTheImageAndItsSize) {
    std::string small = writeImage("small.png", 10, 10, {255, 0, 0, 255}, {255, 0, 0, 255});
    std::string wide = writeImage("wide.png", 30, 10, {0, 0, 255, 255}, {0, 0, 255, 255});
    auto sprite = Sprite::create(small);
    sprite->setTexture(wide);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    // The texture rect must be reset along with the image, or the sprite would go on showing the
    // old 10 x 10 part of the wide one.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 30, 10));
    // Asking the cache for the same path returns the very texture the sprite holds, so the file is
    // not loaded as a second texture.
    EXPECT_EQ(TextureCache::getInstance().addImage(wide), sprite->getTexture());
}

// Position, rotation and opacity differ for each tile and still must not split the batch; a change
// of texture or blend mode does.
TEST_F(RenderTest, ConsecutiveQuadsOfOneTextureAreOneDrawCall) {
    std::string file = writeImage("tile.png", 8, 8, {255, 255, 255, 255}, {255, 255, 255, 255});
    auto scene = newScene();
    for (int i = 0; i < 50; ++i) {
        auto sprite = Sprite::create(file);
        sprite->setPosition(static_cast<float>(i * 2), 50);
        sprite->setRotation(static_cast<float>(i * 7));
        sprite->setOpacity(static_cast<uint8_t>(100 + i));
        scene->addChild(sprite);
    }
    draw(scene);
    EXPECT_EQ(renderer_->getDrawCallsLastFrame(), 1);

    // A plain sprite in between breaks the run; additive blending too.
    auto plain = Sprite::create();
    plain->setTextureRect(Rect(0, 0, 5, 5));
    scene->addChild(plain);
    auto after = Sprite::create(file);
    after->setBlendMode(BlendMode::Additive);
    scene->addChild(after);
    draw(scene);
    // One call for the 50 tiles, one for the plain sprite and one for the additive tile. The count
    // starts afresh with each frame, so the first draw adds nothing.
    EXPECT_EQ(renderer_->getDrawCallsLastFrame(), 3);
}

// A layer sits with its lower left corner at the origin, so 50 x 100 covers the left half of the
// frame. Without a size it takes the full 100 x 100, and the alpha of its colour becomes its
// opacity.
TEST_F(RenderTest, LayerColorFillsWithColourAndOpacity) {
    auto scene = newScene();
    auto layer = LayerColor::create(Color4B(255, 0, 0, 255), 50, 100);
    scene->addChild(layer);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(25, 50), Color4B(255, 0, 0, 255));
    EXPECT_COLOR_NEAR(pixel(75, 50), kClear);
    EXPECT_EQ(LayerColor::create(Color4B(1, 2, 3, 40))->getOpacity(), 40);
    EXPECT_EQ(LayerColor::create(Color4B(1, 2, 3, 40))->getContentSize(), Size(100, 100));
}

TEST_F(RenderTest, AsyncLoadCompletesOnTheQueue) {
    std::string file = writeImage("async.png", 6, 4, {255, 255, 255, 255}, {255, 255, 255, 255});
    Texture* loaded = nullptr;
    int calls = 0;
    TextureCache::getInstance().addImageAsync(file, [&](Texture* t) {
        loaded = t;
        ++calls;
    });
    TextureCache::getInstance().addImageAsync("missing-async.png", [&](Texture* t) {
        EXPECT_EQ(t, nullptr);
        ++calls;
    });
    // Both requests are still unanswered here, even if their decoding is done, because callbacks
    // run only when the queue is drained. Waiting first makes sure that both results are queued,
    // so a single drain delivers them. The missing file is answered too, with a null texture.
    EXPECT_EQ(calls, 0);
    TextureCache::getInstance().waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_EQ(calls, 2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 6);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(file), loaded);
}

TEST_F(RenderTest, LetterboxBarsAreBlackAndContentStaysInTheViewport) {
    makeFrame(200, 100);
    Director::getInstance()->setDesignResolutionSize(100, 100,
                                                     ResolutionPolicy::ShowAll);  // viewport x 50..150
    auto scene = newScene();
    auto sprite = Sprite::create();
    // Centred on 50 it spans design x -100..200, or frame x -50..250, so without clipping it would
    // paint over both bars.
    sprite->setTextureRect(Rect(0, 0, 300, 300));  // far larger than the design area
    sprite->setPosition(50, 50);
    sprite->setColor({0, 255, 0});
    scene->addChild(sprite);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(10, 50), Color4B(0, 0, 0, 255));
    EXPECT_COLOR_NEAR(pixel(190, 50), Color4B(0, 0, 0, 255));
    EXPECT_COLOR_NEAR(pixel(100, 50), Color4B(0, 255, 0, 255));
    sprite->setVisible(false);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(100, 50), kClear);
    // Column 49 is the last one of the left bar. With the sprite hidden, this shows that the clear
    // colour fills the viewport alone and the bars stay black.
    EXPECT_COLOR_NEAR(pixel(49, 50), Color4B(0, 0, 0, 255));
}

}  // namespace
}  // namespace render_test

// Big images drawn big on the software renderer: SDL's triangle blitter overflows its texel
// arithmetic there unless the renderer cuts the quads, and reads far outside the texture. Quarter
// turns too, which SDL's rectangle shortcut would mirror.

#include <algorithm>
#include <string>

#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace render_test {
namespace {
using namespace engine;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kImageSize = 1536;
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};
constexpr Color3B kLabelColor{255, 0, 255};

struct Quadrants {
    Color4B topLeft, topRight, bottomLeft, bottomRight;
};
constexpr Quadrants kUpright{kRed, kGreen, kBlue, kYellow};

struct LargeCase {
    const char* name;
    float shownSize;  // frame pixels across
    float rotation;   // degrees clockwise
    bool flippedX;
    Quadrants expected;  // as seen in the frame
};

class LargeTextureTest : public RenderTest, public ::testing::WithParamInterface<LargeCase> {
  protected:
    void SetUp() override { makeFrame(1080, 1920); }

    // Red, green / blue, yellow quarters, top row first.
    std::string writeQuadrants(const std::string& name) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, kImageSize, kImageSize, 32, SDL_PIXELFORMAT_RGBA32);
        const int h = kImageSize / 2;
        const std::pair<SDL_Rect, Color4B> parts[] = {
            {{0, 0, h, h}, kRed}, {{h, 0, h, h}, kGreen}, {{0, h, h, h}, kBlue}, {{h, h, h, h}, kYellow}};
        for (const auto& [rect, c] : parts)
            SDL_FillRect(s, &rect, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        std::string path = dir_.path() + name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    void expectQuadrants(const Quadrants& q, float shownSize) {
        // Quarter points of the image, kept on screen for images larger than the frame.
        int d = static_cast<int>(std::min(shownSize / 4.f, 250.f));
        EXPECT_COLOR_NEAR(pixel(540 - d, 960 - d), q.topLeft);
        EXPECT_COLOR_NEAR(pixel(540 + d, 960 - d), q.topRight);
        EXPECT_COLOR_NEAR(pixel(540 - d, 960 + d), q.bottomLeft);
        EXPECT_COLOR_NEAR(pixel(540 + d, 960 + d), q.bottomRight);
        if (shownSize < 1900.f) {
            int above = static_cast<int>(960 - shownSize / 2 - 10);
            EXPECT_COLOR_NEAR(pixel(540, above), kClear);
        }
    }

    // Pixels of the image area (the label's band aside) not in the colour of their quarter:
    // texels fetched from the wrong place, or cracks between pieces.
    int misplacedPixels(const Quadrants& q, float shownSize) const {
        int half = static_cast<int>(shownSize / 2) - 3;
        int misplaced = 0;
        for (int y = std::max(0, 960 - half); y < std::min(1920, 960 + half); y += 3) {
            if ((y >= 700 && y < 840) || std::abs(y - 960) < 3) continue;
            for (int x = std::max(0, 540 - half); x < std::min(1080, 540 + half); x += 3) {
                if (std::abs(x - 540) < 3) continue;
                Color4B want =
                    y < 960 ? (x < 540 ? q.topLeft : q.topRight) : (x < 540 ? q.bottomLeft : q.bottomRight);
                misplaced += !near(pixel(x, y), want);
            }
        }
        return misplaced;
    }

    int labelPixels() const {
        int count = 0;
        for (int y = 700; y < 840; ++y)
            for (int x = 200; x < 880; ++x) {
                Color4B p = pixel(x, y);
                if (p.r > 200 && p.g < 60 && p.b > 200) ++count;
            }
        return count;
    }
};

TEST_P(LargeTextureTest, DrawsTheImageWithALabelAfterItWhileLoadsAreInFlight) {
    const LargeCase& c = GetParam();
    std::string big = writeQuadrants("pattern.png");
    std::string small1 = writeImage("a.png", 40, 40, kRed, kBlue);
    std::string small2 = writeImage("b.png", 300, 200, kGreen, kYellow);

    auto scene = newScene();
    auto floor = Sprite::create(big);
    ASSERT_TRUE(floor && floor->getTexture());
    floor->setScale(c.shownSize / kImageSize);
    floor->setRotation(c.rotation);
    floor->setFlippedX(c.flippedX);
    floor->setPosition(540, 960);
    scene->addChild(floor);
    auto title = Label::createWithTTF("Poseling Dash", kFont, 60);
    ASSERT_TRUE(title);
    title->setColor(kLabelColor);
    title->setPosition(540, 1152);  // frame y 768
    scene->addChild(title);

    int loaded = 0;
    for (const std::string& file : {big, small1, small2})
        TextureCache::getInstance().addImageAsync(file, [&](Texture* t) { loaded += t != nullptr; });
    draw(scene);
    expectQuadrants(c.expected, c.shownSize);
    EXPECT_EQ(misplacedPixels(c.expected, c.shownSize), 0);
    EXPECT_GT(labelPixels(), 200);
    EXPECT_EQ(renderer_->getDrawCallsLastFrame(), 2);  // a cut quad still goes out in one call

    TextureCache::getInstance().waitForAsyncDecodes();
    MainThreadQueue::shared().drain();
    EXPECT_EQ(loaded, 3);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey(big), floor->getTexture());
    draw(scene);
    expectQuadrants(c.expected, c.shownSize);
    EXPECT_EQ(misplacedPixels(c.expected, c.shownSize), 0);
    EXPECT_GT(labelPixels(), 200);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, LargeTextureTest,
    ::testing::Values(LargeCase{"scaledDown", 1080, 0, false, kUpright},
                      LargeCase{"justPastTheOverflow", 600, 0, false, kUpright},
                      LargeCase{"belowTheOverflow", 580, 0, false, kUpright},
                      LargeCase{"rotated", 1080, 90, false, {kBlue, kRed, kYellow, kGreen}},
                      LargeCase{"rotatedUncut", 200, 90, false, {kBlue, kRed, kYellow, kGreen}},
                      LargeCase{"rotatedBack", 1080, -90, false, {kGreen, kYellow, kRed, kBlue}},
                      LargeCase{"flipped", 1080, 0, true, {kGreen, kRed, kYellow, kBlue}},
                      LargeCase{"largerThanTheFrame", 3072, 0, false, kUpright}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LargeTextureTest, AQuadNoCutCanSaveIsSkippedWithOneLogLine) {
    captureLog();
    std::string big = writeQuadrants("huge.png");
    auto scene = newScene();
    auto huge = Sprite::create(big);
    ASSERT_TRUE(huge);
    huge->setScale(100.f);
    huge->setPosition(540, 960);
    scene->addChild(huge);
    auto marker = Sprite::create();
    marker->setTextureRect(Rect(0, 0, 20, 20));
    marker->setColor({255, 0, 255});
    marker->setPosition(100, 100);
    scene->addChild(marker);
    draw(scene);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(540, 960), kClear);
    EXPECT_COLOR_NEAR(pixel(100, 1820), Color4B(255, 0, 255, 255));
    int lines = static_cast<int>(std::count_if(logLines_.begin(), logLines_.end(), [](const std::string& l) {
        return l.find("too large for the software renderer") != std::string::npos;
    }));
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// The play layer's floor: 1920-wide tiles that scroll, so one always hangs over an edge.
TEST_F(LargeTextureTest, ATileHangingOverTheFrameEdgeDrawsItsVisiblePart) {
    std::string big = writeQuadrants("tile.png");
    struct Case {
        float centreY;  // design points, y up
        int frameY;     // a frame row that must show the tile
        Color4B want;
    } const cases[] = {
        {1920.f + 10.f, 20, kBlue},   // hangs over the top by 970
        {2465.f, 20, kBlue},          // the floor at a scroll of 415: over the top by 1505
        {1920.f + 900.f, 40, kBlue},  // only its bottom 80 rows are on the frame
        {-10.f, 1900, kRed},          // hangs under the bottom
    };
    for (const auto& c : cases) {
        auto scene = newScene();
        auto tile = Sprite::create(big);
        ASSERT_TRUE(tile);
        tile->setScale(1920.f / kImageSize);
        tile->setPosition(540, c.centreY);
        scene->addChild(tile);
        draw(scene);
        EXPECT_COLOR_NEAR(pixel(300, c.frameY), c.want) << "centre " << c.centreY;
    }
    // Three of them stacked, as the floor is, the top one far off the frame: one batch.
    auto scene = newScene();
    for (float y : {545.f, 2465.f, 4385.f}) {
        auto tile = Sprite::create(big);
        tile->setScale(1920.f / kImageSize);
        tile->setPosition(540, y);
        scene->addChild(tile);
    }
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(300, 20), kBlue);
    EXPECT_COLOR_NEAR(pixel(300, 1900), kBlue);
}

}  // namespace
}  // namespace render_test

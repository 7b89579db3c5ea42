// Progress bars, parallax nodes and labels.

#include <cstring>

#include "RenderFixture.h"
#include "engine/base/WorkMeter.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"

namespace render_test {
namespace {
using namespace engine;

// A font that cannot be opened still gives a label, but one of size zero. On a machine without
// this file it is therefore the size and ink checks that fail, not the checks that a label was
// made.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The bar is 80 wide, so at 50 percent the fill ends at x 50. The samples lie 2 pixels inside each
// end of the filled and the empty half, clear of the edges themselves.
TEST_F(RenderTest, ProgressTimerAtHalfFillsTheLeftHalf) {
    auto scene = newScene();
    auto bar = Sprite::create();
    // With no image, the sprite draws this rectangle as a solid block of its colour.
    bar->setTextureRect(Rect(0, 0, 80, 10));
    bar->setColor({0, 255, 0});
    auto timer = ProgressTimer::create(bar);
    timer->setPosition(50, 50);  // x 10..90
    timer->setPercentage(50);
    scene->addChild(timer);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(12, 50), Color4B(0, 255, 0, 255));
    EXPECT_COLOR_NEAR(pixel(48, 50), Color4B(0, 255, 0, 255));
    EXPECT_COLOR_NEAR(pixel(52, 50), kClear);
    EXPECT_COLOR_NEAR(pixel(88, 50), kClear);
}

TEST_F(RenderTest, ProgressTimerShowsTheLeftPartOfItsImage) {
    std::string file = writeImage("bar.png", 40, 10, {255, 0, 0, 255}, {0, 0, 255, 255});
    auto scene = newScene();
    auto timer = ProgressTimer::create(Sprite::create(file));
    timer->setPosition(50, 50);  // x 30..70
    // 75 percent of 40 is 30, counted from the left edge at x 30.
    timer->setPercentage(75);    // up to x 60: red, then blue from 50 to 60
    scene->addChild(timer);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(35, 50), Color4B(255, 0, 0, 255));
    EXPECT_COLOR_NEAR(pixel(55, 50), Color4B(0, 0, 255, 255));
    EXPECT_COLOR_NEAR(pixel(65, 50), kClear);
}

TEST(ProgressTimerFraction, PercentageIsClampedAndMapsToTheLeftPart) {
    auto timer = ProgressTimer::create(Sprite::create());
    struct Case {
        float percent;
        float width;
    };
    // 150 and -5 are out of range and come back as the full and the empty width; the height stays
    // whole in each case.
    for (Case c : {Case{0, 0}, Case{25, 0.25f}, Case{100, 1}, Case{150, 1}, Case{-5, 0}}) {
        timer->setPercentage(c.percent);
        Rect part = timer->getVisibleFraction();
        EXPECT_FLOAT_EQ(part.getMinX(), 0.f) << c.percent;
        EXPECT_FLOAT_EQ(part.size.width, c.width) << c.percent;
        EXPECT_FLOAT_EQ(part.size.height, 1.f) << c.percent;
    }
    // A plain TEST has no fixture to tear down, so the Director singleton is ended here to leave
    // none for the next test.
    Director::destroyInstance();
}

// Checks the positions without drawing. A child's own position is relative to the node, so the
// node has to move it against its own motion to make it appear slower: with ratio 0.5 and the node
// at x 100, the child belongs at 50 in the parent's space and so sits at -50 in the node's.
TEST(ParallaxNodeTest, ChildrenFollowTheNodeByTheirRatio) {
    auto parallax = ParallaxNode::create();
    struct Case {
        Vec2 ratio;
        Vec2 offset;
    };
    // The ratios cover a child that stands still, one at half speed, one that moves with the node
    // and one that runs ahead of it.
    const Case cases[] = {{{0.f, 0.f}, {10.f, 20.f}},
                          {{0.5f, 0.f}, {0.f, 0.f}},
                          {{1.f, 1.f}, {5.f, 5.f}},
                          {{1.2f, 0.f}, {0.f, 0.f}}};
    // Plain pointers, good for as long as the parallax node holds the children.
    std::vector<Node*> children;
    for (const Case& c : cases) {
        auto child = Node::create();
        parallax->addChild(child, 1, c.ratio, c.offset);
        children.push_back(child);
    }
    for (Vec2 position : {Vec2(0, 0), Vec2(100, 40), Vec2(-250, 0)}) {
        parallax->setPosition(position);
        // Called by hand because nothing is drawn here; a move alone is not relied on to place the
        // children.
        parallax->updateChildPositions();
        for (size_t i = 0; i < children.size(); ++i) {
            // In the parallax node's parent space: offset + position × ratio.
            Vec2 inParent = parallax->getPosition() + children[i]->getPosition();
            // For ratio 1.2 and the node at x 100 this expects 120, so the child itself sits at
            // 20.
            EXPECT_NEAR(inParent.x, cases[i].offset.x + position.x * cases[i].ratio.x, 1e-3) << i;
            EXPECT_NEAR(inParent.y, cases[i].offset.y + position.y * cases[i].ratio.y, 1e-3) << i;
        }
    }
    // The first pointer in the list must not be used from here on, as the node no longer holds
    // that child.
    parallax->removeChild(children[0]);
    parallax->setPosition(1, 1);
    parallax->updateChildPositions();  // the removed child's record went with it
    EXPECT_EQ(parallax->getChildrenCount(), 3u);
    Director::destroyInstance();
}

// Makes no call to updateChildPositions: drawing has to place the child. With the node at x 30,
// the child must end up at 20 within it to appear at 50; moving along with the node would put it
// at 80.
TEST_F(RenderTest, ParallaxPlacesChildrenWhenDrawn) {
    auto scene = newScene();
    auto parallax = ParallaxNode::create();
    auto still = Sprite::create();
    still->setTextureRect(Rect(0, 0, 10, 10));
    parallax->addChild(still, 0, Vec2(0, 0), Vec2(50, 50));
    scene->addChild(parallax);
    parallax->setPosition(30, 0);
    draw(scene);
    EXPECT_COLOR_NEAR(pixel(50, 50), Color4B(255, 255, 255, 255));  // ratio 0: stays at its offset
}

TEST_F(RenderTest, LabelDrawsItsTextInsideItsBounds) {
    auto scene = newScene();
    auto label = Label::createWithTTF("Hi", kFont, 30);
    ASSERT_TRUE(label);
    label->setPosition(50, 50);
    label->setColor({255, 0, 0});
    scene->addChild(label);
    Size size = label->getContentSize();
    EXPECT_GT(size.width, 20);
    EXPECT_GT(size.height, 25);
    draw(scene);
    // Ink is counted on both sides of the label's box: the first count shows that text was drawn,
    // the second that none of it spilled out.
    int inside = 0, outside = 0;
    // The label is centred in the 100 x 100 frame, so half its size either way gives the box, and
    // rows counted from the top or the bottom come out the same.
    int left = static_cast<int>(50 - size.width / 2), right = static_cast<int>(50 + size.width / 2);
    int top = static_cast<int>(50 - size.height / 2), bottom = static_cast<int>(50 + size.height / 2);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            Color4B p = pixel(x, y);
            if (p == kClear) continue;
            // One pixel of slack on each side covers the fractions cut off by the casts and the
            // soft edges of the glyphs.
            bool in = x >= left - 1 && x <= right + 1 && y >= top - 1 && y <= bottom + 1;
            (in ? inside : outside)++;
            // Only strongly red pixels are tested for their green, since those at a glyph's edge
            // are mixed with the background.
            if (in && p.r > 200) {
                EXPECT_LT(p.g, 60);  // red text
            }
        }
    }
    EXPECT_GT(inside, 40);
    EXPECT_EQ(outside, 0);
}

// All letters of HEMI have flat tops and stand on the baseline, so the first and last rows with
// ink are the top and bottom of the capitals. Several fonts and sizes are tried, as each font
// keeps a different amount of room above its capitals.
TEST_F(RenderTest, ALinesCapitalsSitInTheMiddleOfItsBox) {
    // Fonts keep room for accents above the capitals: placed by the box alone, capitals sit
    // off its middle by a few percent of the size, and off the middle of a button.
    struct Case {
        const char* font;
        float size;
    } const cases[] = {
        {kFont, 40.f},
        {kFont, 150.f},
        {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", 60.f},
        {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf", 160.f},
        {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 150.f},
    };
    for (const Case& c : cases) {
        // A new, larger frame for each case, so that the biggest text fits and no ink is left from
        // the case before.
        makeFrame(400, 400);
        auto scene = newScene();
        auto label = Label::createWithTTF("HEMI", c.font, c.size);
        ASSERT_TRUE(label) << c.font;
        label->setPosition(200, 200);
        scene->addChild(label);
        draw(scene);
        int top = -1, bottom = -1;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                if (pixel(x, y).r > 128) {
                    // Rows are visited downwards, so the first hit is the top and the latest one
                    // the bottom. The threshold of 128 leaves out faint edge pixels.
                    if (top < 0) top = y;
                    bottom = y;
                }
        // Still -1 if nothing was drawn, in which case the middle computed below would mean
        // nothing.
        ASSERT_GE(top, 0) << c.font;
        // The last row reaches down to bottom + 1, hence the added 1: ink in rows 180 to 219 has
        // its middle at 0.5 * (180 + 219 + 1) = 200.
        EXPECT_NEAR(0.5 * (top + bottom + 1), 200.0, 1.0) << c.font << " at " << c.size;
    }
}

// Compares the raster count before and after each step, so the test does not depend on how many
// rasters creating the label takes.
TEST_F(RenderTest, LabelRasterisesOnlyWhenItsTextChanges) {
    auto label = Label::createWithTTF("12", kFont, 20);
    unsigned first = label->getRasterCount();
    float narrow = label->getContentSize().width;
    // Setting the text it already has must not cost a raster, and neither must drawing it twice.
    label->setString("12");
    EXPECT_EQ(label->getRasterCount(), first);
    auto scene = newScene();
    scene->addChild(label);
    draw(scene);
    draw(scene);
    EXPECT_EQ(label->getRasterCount(), first);
    label->setString("12345");
    EXPECT_EQ(label->getRasterCount(), first + 1);
    // Five digits against two is about 2.5 times the width, so the size has to follow the new
    // text.
    EXPECT_GT(label->getContentSize().width, narrow * 2);
}

TEST_F(RenderTest, LabelWrapsAndAlignsInItsDimensions) {
    auto one = Label::createWithTTF("word", kFont, 20);
    // The height of a single line is the unit for the multi-line checks, which keeps them free of
    // this font's own metrics.
    float lineHeight = one->getContentSize().height;
    // The height of 0 leaves the box to grow with the text. 60 is room for one word but not for
    // two, so the three words take three lines; the width stays the 60 asked for, whatever the
    // words measure.
    auto wrapped = Label::createWithTTF("word word word", kFont, 20, Size(60, 0), TextHAlignment::Center);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 60);
    EXPECT_NEAR(wrapped->getContentSize().height, 3 * lineHeight, 1.0);
    auto twoLines = Label::createWithTTF("a\nb", kFont, 20);
    EXPECT_NEAR(twoLines->getContentSize().height, 2 * lineHeight, 1.0);

    // Right-aligned text in a wide box leaves the box's left part empty.
    auto scene = newScene();
    auto right = Label::createWithTTF("I", kFont, 20, Size(100, 30), TextHAlignment::Right);
    // Puts the 100 x 30 box in the frame's bottom left corner. Pixel rows count from the top, so
    // it covers rows 70 to 99, the ones scanned below.
    right->setAnchorPoint({0, 0});
    scene->addChild(right);
    draw(scene);
    int leftInk = 0, rightInk = 0;
    for (int y = 70; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (!(pixel(x, y) == kClear)) (x < 50 ? leftInk : rightInk)++;
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 0);
}

// A font that cannot be opened must be harmless to the caller: the label exists, measures zero and
// can be added and drawn, and the log tells of the failure.
TEST_F(RenderTest, LabelWithAMissingFontIsEmpty) {
    captureLog();
    auto label = Label::createWithTTF("text", "fonts/none.ttf", 20);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size());
    auto scene = newScene();
    scene->addChild(label);
    draw(scene);
    EXPECT_FALSE(logLines_.empty());
}

TEST_F(RenderTest, LabelKeepsItsSizeAndStaysSharpOnADenserFrame) {
    makeFrame(200, 200);
    Director::getInstance()->setDesignResolutionSize(100, 100, ResolutionPolicy::ShowAll);  // 2 px per point
    auto label = Label::createWithTTF("Hi", kFont, 30);
    Size atCreation = label->getContentSize();
    auto scene = newScene();
    label->setPosition(50, 50);
    scene->addChild(label);
    draw(scene);
    // The size is in design points, so the doubled pixel density must not show in it.
    EXPECT_EQ(label->getContentSize(), atCreation);
    int ink = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (!(pixel(x, y) == kClear)) ++ink;
    // At 2 pixels per point the same text covers about four times the pixels, so the bound is four
    // times the 40 asked for on the plain frame.
    EXPECT_GT(ink, 160);
}

// The main thread's tally of the work it ran.
class WorkTally : public WorkSink {
  public:
    WorkTally() { WorkMeter::setSink(this); }
    // Leaves no sink behind, so tallies have to follow one another and not overlap.
    ~WorkTally() override { WorkMeter::setSink(nullptr); }
    // The enum value is the index. The array has Work::Count slots, one for each value below it.
    void noteWork(Work work, double) override { ++counts_[static_cast<size_t>(work)]; }
    int count(Work work) const { return counts_[static_cast<size_t>(work)]; }

  private:
    std::array<int, static_cast<size_t>(Work::Count)> counts_{};
};

// Zero means the same size and the same pixels. Images of different sizes count as differing in
// every pixel of the first, since they cannot be compared point by point.
int differingPixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return a->w * a->h;
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            differing += !(testing_support::pixelAt(a, x, y) == testing_support::pixelAt(b, x, y));
    return differing;
}

// A label made to be drawn elsewhere is only measured on the main thread; drawn into a file,
// its text is rendered on the writer with a face of its own, pixel for pixel as the main
// thread renders it.
TEST_F(RenderTest, MeasuredLabelRendersOnTheWriterWithTheMainThreadsPixels) {
    // The relative file name given to renderToFile is resolved against this folder.
    FileUtils::getInstance().setWritablePath(dir_.path());
    struct Case {
        const char* text;
        float size;
        Size dimensions;
        TextHAlignment h;
        TextVAlignment v;
    };
    // Texts seen nowhere else: the rendered-text cache must not have them yet.
    const Case cases[] = {
        {"4096 on the writer", 40.f, Size(), TextHAlignment::Center, TextVAlignment::Top},
        {"#wrapped hashtag on the writer", 16.f, Size(90, 0), TextHAlignment::Center, TextVAlignment::Top},
        {"two\nlines on the writer", 14.f, Size(150, 90), TextHAlignment::Right, TextVAlignment::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto elsewhere = Label::createMeasuredWithTTF(c.text, kFont, c.size, c.dimensions, c.h, c.v);
        ASSERT_TRUE(elsewhere);
        // Creation has only measured the text; no pixels exist yet.
        EXPECT_EQ(elsewhere->getRasterCount(), 0u);
        elsewhere->setAnchorPoint({0, 0});
        elsewhere->setPosition(3, 5);
        elsewhere->setColor({200, 40, 90});
        auto target = RenderTexture::create(160, 100);
        bool saved = false;
        std::string path;
        {
            // This tally lives in a block of its own so that it is gone before the next one
            // registers, and it covers the whole way from the request to the delivered outcome.
            WorkTally work;
            target->renderToFile(elsewhere, "label.png", [&](bool ok, const std::string& full) {
                saved = ok;
                path = full;
            });
            // The wait gets the file written, and the drain then runs the callback that fills in
            // the result and the path.
            RenderTexture::waitForPendingSaves();
            MainThreadQueue::shared().drain();
            EXPECT_EQ(work.count(Work::TextRendered), 0) << "rendered on the main thread";
        }
        ASSERT_TRUE(saved);
        // One raster on the label but none in the main thread's tally: the text was rendered on
        // the writer.
        EXPECT_EQ(elsewhere->getRasterCount(), 1u);
        testing_support::SurfacePtr fromWriter = testing_support::loadPng(path);
        ASSERT_TRUE(fromWriter);

        // Registered before the label is made, because an ordinary label renders its text on
        // creation.
        WorkTally work;
        auto onMain = Label::createWithTTF(c.text, kFont, c.size, c.dimensions, c.h, c.v);
        // Shows that the main thread did its own rendering, so the comparison below is between two
        // separate results and not one result with itself.
        EXPECT_EQ(work.count(Work::TextRendered), 1);
        EXPECT_EQ(onMain->getContentSize(), elsewhere->getContentSize());
        // Anchor, position and colour repeat those of the first label; any difference would shift
        // or tint the pixels.
        onMain->setAnchorPoint({0, 0});
        onMain->setPosition(3, 5);
        onMain->setColor({200, 40, 90});
        auto mainTarget = RenderTexture::create(160, 100);
        mainTarget->render(onMain);
        testing_support::SurfacePtr fromMain = testing_support::copySurface(mainTarget->getSurface());
        int ink = 0;
        for (int y = 0; y < fromMain->h; ++y)
            for (int x = 0; x < fromMain->w; ++x) ink += testing_support::pixelAt(fromMain.get(), x, y).a > 0;
        // Two blank images would also be equal, so there has to be some ink before the comparison
        // counts.
        EXPECT_GT(ink, 100);
        EXPECT_EQ(differingPixels(fromWriter.get(), fromMain.get()), 0);
    }
}

// Measured labels keep their size right as their text changes, and draw on the main thread
// like any other.
TEST_F(RenderTest, MeasuredLabelFollowsItsTextAndDrawsOnTheMainThread) {
    // Has to be in place before the labels are made, as their creation is part of what is counted.
    WorkTally work;
    auto label = Label::createMeasuredWithTTF("12", kFont, 20);
    auto eager = Label::createWithTTF("12345", kFont, 20);
    // Taken before the text changes, to compare with the longer text's width.
    const float narrow = label->getContentSize().width;
    label->setString("12345");
    EXPECT_EQ(label->getContentSize(), eager->getContentSize());
    EXPECT_GT(label->getContentSize().width, narrow * 2);
    EXPECT_EQ(label->getRasterCount(), 0u);
    // One measurement on creation and one for the new text; the ordinary label adds none.
    EXPECT_EQ(work.count(Work::TextMeasured), 2);
    auto scene = newScene();
    label->setPosition(50, 50);
    scene->addChild(label);
    draw(scene);
    draw(scene);
    // The first draw renders the text and the second reuses it.
    EXPECT_EQ(label->getRasterCount(), 1u);
    int ink = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (!(pixel(x, y) == kClear)) ++ink;
    EXPECT_GT(ink, 50);
}

}  // namespace
}  // namespace render_test

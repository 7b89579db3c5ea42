/*
 * Checks that the atlas reader turns both text forms, the older one with separate keys and the
 * newer one with bounds and offsets, into the same pages and regions. Valid input must load
 * without logging, while malformed or missing input must give an empty atlas and one log line
 * naming the source. Most cases parse inline text; the hero fixtures go through the file loader
 * and share one set of expectations. LogCapture collects the engine's log lines while it is in
 * scope.
 */
#include "engine/skeletal/Atlas.h"

#include <gtest/gtest.h>

#include "SkeletalTestSupport.h"

using engine::Atlas;
using skeletal_test::fixture;
using skeletal_test::LogCapture;

namespace {

// Both hero files are held to these values, so a change to one fixture has to be made in the other
// too. A failed ASSERT leaves just this helper, not the calling test.
void expectHeroAtlas(const Atlas& atlas, const std::string& folder) {
    ASSERT_EQ(atlas.getPages().size(), 1u);
    const auto& page = atlas.getPages()[0];
    EXPECT_EQ(page.name, "hero.png");
    // The folder is joined to the page name without a separator, so it has to end in a slash, as
    // fixture("") does.
    EXPECT_EQ(page.texturePath, folder + "hero.png");
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 32);
    EXPECT_EQ(page.minFilter, "Linear");
    EXPECT_EQ(page.magFilter, "Linear");

    ASSERT_EQ(atlas.getRegions().size(), 2u);
    const auto* body = atlas.findRegion("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->x, 0);
    EXPECT_EQ(body->width, 20);
    EXPECT_EQ(body->height, 10);
    EXPECT_EQ(body->originalWidth, 20);
    EXPECT_EQ(body->originalHeight, 10);
    EXPECT_EQ(body->rotation, 0);

    const auto* head = atlas.findRegion("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 20);
    EXPECT_EQ(head->y, 0);
    // Width and height describe the upright image. With a rotation of 90 the region takes up 8x16
    // pixels on the page, not 16x8.
    EXPECT_EQ(head->width, 16);
    EXPECT_EQ(head->height, 8);
    EXPECT_EQ(head->rotation, 90);
    EXPECT_EQ(head->pageIndex, 0);
    EXPECT_EQ(atlas.findRegion("tail"), nullptr);
}

}  // namespace

TEST(Atlas, ReadsTheOlderKeyForm) {
    LogCapture log;
    Atlas atlas = Atlas::loadFromFile(fixture("hero_old.atlas"));
    expectHeroAtlas(atlas, fixture(""));
    EXPECT_TRUE(log.lines.empty());
}

TEST(Atlas, ReadsTheNewerBoundsForm) {
    LogCapture log;
    Atlas atlas = Atlas::loadFromFile(fixture("hero_new.atlas"));
    expectHeroAtlas(atlas, fixture(""));
    EXPECT_TRUE(log.lines.empty());
}

TEST(Atlas, ReadsTrimOffsetsInBothForms) {
    // The older form spreads the trim over orig and offset. The newer one packs it into offsets
    // with the offset first and the original size after it, so 5,2,20,22 means offset (5, 2) in an
    // original of 20x22.
    const char* older =
        "p.png\nsize: 32,32\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: xy\n"
        "r\n  rotate: false\n  xy: 3, 4\n  size: 10, 12\n  orig: 20, 22\n  offset: 5, 2\n  index: 7\n";
    const char* newer =
        "p.png\nsize: 32,32\nrepeat: xy\nr\nbounds: 3,4,10,12\noffsets: 5,2,20,22\nindex: 7\n";
    // One set of checks serves both texts, and printing the text on failure tells which form
    // broke.
    for (const char* text : {older, newer}) {
        Atlas atlas = Atlas::parse(text, "", "inline");
        ASSERT_EQ(atlas.getRegions().size(), 1u) << text;
        const auto& r = atlas.getRegions()[0];
        EXPECT_EQ(r.x, 3);
        EXPECT_EQ(r.y, 4);
        EXPECT_EQ(r.width, 10);
        EXPECT_EQ(r.height, 12);
        EXPECT_EQ(r.originalWidth, 20);
        EXPECT_EQ(r.originalHeight, 22);
        EXPECT_EQ(r.offsetX, 5);
        EXPECT_EQ(r.offsetY, 2);
        EXPECT_EQ(r.index, 7);
        EXPECT_TRUE(atlas.getPages()[0].repeatX);
        EXPECT_TRUE(atlas.getPages()[0].repeatY);
        EXPECT_EQ(atlas.getPages()[0].texturePath, "p.png");
    }
}

TEST(Atlas, ReadsSeveralPagesWithWindowsLineEnds) {
    // The blank line between the pages matters: it ends the first page, so b.png is read as a new
    // page and not as another region. The text also starts with a blank line, which must be
    // skipped.
    const char* text =
        "\r\na.png\r\nsize: 8,8\r\none\r\n  xy: 0,0\r\n  size: 8,8\r\n\r\n"
        "b.png\r\nsize: 16,4\r\ntwo\r\n  xy: 0,0\r\n  size: 4,4\r\nthree\r\n  xy: 4,0\r\n  size: 4,4\r\n";
    Atlas atlas = Atlas::parse(text, "art/", "inline");
    ASSERT_EQ(atlas.getPages().size(), 2u);
    EXPECT_EQ(atlas.getPages()[1].texturePath, "art/b.png");
    ASSERT_EQ(atlas.getRegions().size(), 3u);
    EXPECT_EQ(atlas.findRegion("one")->pageIndex, 0);
    EXPECT_EQ(atlas.findRegion("three")->pageIndex, 1);
    EXPECT_EQ(atlas.findRegion("three")->x, 4);
}

TEST(Atlas, RotationDegreesOfTheNewerForm) {
    struct Case {
        const char* value;
        int degrees;
    };
    // The words are accepted next to degrees, with true standing for 90. The 10x20 region fits the
    // 32x32 page in any of these turns, so the bounds check cannot interfere.
    const Case cases[] = {{"true", 90}, {"false", 0}, {"0", 0}, {"90", 90}, {"180", 180}, {"270", 270}};
    for (const auto& c : cases) {
        std::string text = std::string("p.png\nsize: 32,32\nr\nbounds: 0,0,10,20\nrotate: ") + c.value + "\n";
        Atlas atlas = Atlas::parse(text, "", "inline");
        ASSERT_EQ(atlas.getRegions().size(), 1u) << c.value;
        EXPECT_EQ(atlas.getRegions()[0].rotation, c.degrees) << c.value;
    }
}

TEST(Atlas, MalformedInputLogsOneLineAndGivesNothing) {
    // In the rotated case a 2x6 region would fit a 4x8 page upright, but turned it needs 6 pixels
    // of width and the page has 4. In the overflow cases 2147483647 + 2 would wrap to -2147483647
    // in 32 bits, which would pass a plain comparison with the page size.
    const char* cases[] = {
        "",
        "\n\n  \n",
        "size: 4,4\n",                                         // key before any page
        "p.png\nr\n  xy: 0,0\n  size: 1,1\n",                  // page without a size
        "p.png\nsize: 0,4\n",                                  // empty page
        "p.png\nsize: 4\n",                                    // one number for two
        "p.png\nsize: 4,4\nr\n  xy: a,b\n  size: 1,1\n",       // not numbers
        "p.png\nsize: 4,4\nr\n  xy: 1.5,0\n  size: 1,1\n",     // not integers
        "p.png\nsize: 4,4\nr\nbounds: 0,0,2\n",                // three of four
        "p.png\nsize: 4,4\nr\nbounds: 0,0,8,8\n",              // outside the page
        "p.png\nsize: 4,8\nr\nbounds: 0,0,2,6\nrotate: 90\n",  // rotated, outside the page
        "p.png\nsize: 4,4\nr\nbounds: -1,0,2,2\n",             // negative position
        "p.png\nsize: 4,4\nr\nbounds: 0,0,2,2\nrotate: 45\n",  // not a quarter turn
        "p.png\nsize: 4,4\nr\nbounds: 0,0,2,2\nrotate: maybe\n",
        "p.png\nsize: 4,4\nr\nbounds: 0,0,2,2\noffsets: 0,0,1,1\n",  // original smaller than packed
        "p.png\nsize: 4,4\nr\nbounds: 0,0,2,2\nindex: x\n",
        "p.png\nsize: 4,4\nfilter: Linear\n",
        // Position plus size past the int limit must not wrap round into the page.
        "p.png\nsize: 4,4\nr\nbounds: 2147483647,0,2,2\n",
        "p.png\nsize: 4,4\nr\nbounds: 0,2147483647,2,2\n",
        "p.png\nsize: 4,4\nr\nbounds: 2147483000,0,2147483647,2\noffsets: 0,0,2147483647,2\n",
        "p.png\nsize: 4,4\nr\nxy: 0,2147483647\nsize: 2,2\nrotate: 90\n",
    };
    for (const char* text : cases) {
        // A new capture for each text starts the line count at zero.
        LogCapture log;
        Atlas atlas = Atlas::parse(text, "", "broken.atlas");
        // One bad entry discards the whole atlas, including pages and regions read before it.
        EXPECT_TRUE(atlas.empty()) << text;
        EXPECT_TRUE(atlas.getRegions().empty()) << text;
        ASSERT_EQ(log.lines.size(), 1u) << text;
        EXPECT_NE(log.lines[0].find("broken.atlas"), std::string::npos) << log.lines[0];
    }
}

TEST(Atlas, MissingFileLogsOneLine) {
    LogCapture log;
    Atlas atlas = Atlas::loadFromFile(fixture("no_such.atlas"));
    EXPECT_TRUE(atlas.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no_such.atlas"), std::string::npos);
}

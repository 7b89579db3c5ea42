/*
 * Checks the layout factors that SpaceDirector works out from the screen size. The short side
 * picks one of three size classes, and the class decides the art folder and the font scale. Some
 * getters also read the content scale factor currently set on the engine's Director, so it must be
 * set before they are called.
 */
#include "app/SpaceDirector.h"

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"

namespace {

class SpaceDirectorTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SpaceDirector::destroyInstance();
        engine::Director::destroyInstance();
    }
    // The director reads the device size once, so each new view needs a new instance. The frame
    // size is set before that instance is fetched.
    std::shared_ptr<SpaceDirector> onView(float w, float h) {
        engine::Director::getInstance()->setFrameSize({w, h});
        SpaceDirector::destroyInstance();
        return SpaceDirector::getInstance();
    }
};

struct ClassCase {
    float w, h;
    int sizeClass;
    const char* artFolder;
};

TEST_F(SpaceDirectorTest, SizeClassFollowsTheShortSide) {
    // The class bounds include their upper end: 320 is still class 1 and 768 still class 2. The
    // 1024x768 row shows that the short side counts, as a width of 1024 would land in class 3.
    const ClassCase cases[] = {
        {320, 480, 1, "SD"},   {321, 480, 2, "HD"},  {768, 1024, 2, "HD"},
        {769, 1024, 3, "HDR"}, {1024, 768, 2, "HD"}, {1080, 1920, 3, "HDR"},
    };
    for (const auto& c : cases) {
        auto director = onView(c.w, c.h);
        EXPECT_EQ(director->getDeviceSizeType(), c.sizeClass) << c.w << "x" << c.h;
        EXPECT_EQ(director->getResourceSearchPaths(), std::vector<std::string>{c.artFolder})
            << c.w << "x" << c.h;
    }
}

TEST_F(SpaceDirectorTest, ScaleFactorsPerClass) {
    struct Case {
        float w, h, content, font;
    } const cases[] = {
        {320, 480, 320.f / 256.f, 0.565f},
        {768, 1024, 1.25f, 1.125f},
        {1080, 1920, 1536.f / 1080.f, 2.25f},
    };
    for (const auto& c : cases) {
        auto director = onView(c.w, c.h);
        EXPECT_FLOAT_EQ(director->getContentScaleFactor(), c.content) << c.w;
        EXPECT_FLOAT_EQ(director->getFontScaleFactor(), c.font) << c.w;
    }
}

TEST_F(SpaceDirectorTest, PhysicsAndFontScalesReadTheEnginesCurrentFactor) {
    auto director = onView(768, 1024);
    // The engine's factor is set by hand here; creating a SpaceDirector is not relied on to do it.
    // With 1.25 the physics factor is 2 * 1.25 = 2.5 and the font size is 20 * 1.125 / 1.25 = 18.
    // In the smallest class the multiplier is 4, so a factor of 2 gives 8.
    engine::Director::getInstance()->setContentScaleFactor(director->getContentScaleFactor());
    EXPECT_FLOAT_EQ(director->getPhysicsParserPtmFactor(), 2.5f);
    EXPECT_FLOAT_EQ(director->getScaledFontSize(20.f), 20.f * 1.125f / 1.25f);

    director = onView(320, 480);
    engine::Director::getInstance()->setContentScaleFactor(2.f);
    EXPECT_FLOAT_EQ(director->getPhysicsParserPtmFactor(), 8.f);
}

TEST_F(SpaceDirectorTest, NineBySixteenBoxFollowsTheWidth) {
    struct Case {
        float w, h, boxW, boxH;
    } const cases[] = {
        {1080, 1920, 1080.f, 1911.6f},
        {768, 1024, 576.f, 1359.36f},
    };
    for (const auto& c : cases) {
        auto director = onView(c.w, c.h);
        EXPECT_NEAR(director->getFHDAspectSize().width, c.boxW, 1e-3) << c.w;
        EXPECT_NEAR(director->getFHDAspectSize().height, c.boxH, 1e-2) << c.w;
    }
}

TEST_F(SpaceDirectorTest, AspectRatioIsShortOverLong) {
    EXPECT_FLOAT_EQ(onView(768, 1024)->getAspectRatio(), 0.75f);
    EXPECT_TRUE(onView(768, 1024)->isAspectRatio4to3());
    EXPECT_FLOAT_EQ(onView(1024, 768)->getAspectRatio(), 0.75f);
    EXPECT_FALSE(onView(1080, 1920)->isAspectRatio4to3());
}

TEST_F(SpaceDirectorTest, DeviceSizeIsReadOnce) {
    auto director = onView(768, 1024);
    EXPECT_EQ(director->getDeviceSizeType(), 2);
    // 1080 x 1920 would be class 3, so an answer that is still 2 proves the first reading was
    // kept.
    engine::Director::getInstance()->setFrameSize({1080, 1920});
    EXPECT_EQ(director->getDeviceSizeType(), 2);
}

}  // namespace

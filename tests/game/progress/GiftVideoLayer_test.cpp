/*
 * Builds a gift film layer and checks it at two stages: laid out but not yet running, and running
 * with its film and forward overlay. The fixture hands every test a layer that has been placed,
 * sized, prepared and added to the scene, in that order. Tests then call run() and the forward
 * pair, and read the layer's parts back through its getters.
 */
#include "game/progress/GiftVideoLayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/progress/ProgressFixture.h"
#include "game/world/ParallaxBackground.h"

namespace {

const engine::Vec2 kAt{540.f, 1150.f};
const engine::Size kArea{900.f, 1100.f};

class GiftVideoLayerTest : public ProgressFixture {
  protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        video = GiftVideoLayer::create();
        ASSERT_TRUE(video);
        // Position and size go in before prepare(), because the tests expect the parts it makes to
        // be centred on kAt and as large as kArea.
        video->setPopupPosition(kAt);
        video->setPopupSize(kArea);
        video->prepare();
        scene->addChild(video);
    }
    void TearDown() override {
        // The layer is released before the base fixture takes down the scene and the singletons.
        video = nullptr;
        ProgressFixture::TearDown();
    }
    // Compares centre and size, so a matching node spans x 90 to 990 and y 600 to 1700, give or
    // take the tolerance.
    static void expectCovers(const engine::Node& node, float tolerance) {
        const engine::Rect box = node.getBoundingBox();
        EXPECT_NEAR(box.getMidX(), kAt.x, tolerance);
        EXPECT_NEAR(box.getMidY(), kAt.y, tolerance);
        EXPECT_NEAR(box.size.width, kArea.width, tolerance);
        EXPECT_NEAR(box.size.height, kArea.height, tolerance);
    }
    engine::RefPtr<GiftVideoLayer> video;
};

TEST_F(GiftVideoLayerTest, PreparesTheAreaHiddenUntilItRuns) {
    EXPECT_FALSE(video->getTouchBlock()) << "the pop-up around it takes the touches";
    expectCovers(*video->getDimmer(), 0.5f);
    EXPECT_EQ(video->getDimmer()->getOpacity(), 200);
    expectCovers(*video->getBackground(), 0.5f);
    EXPECT_FALSE(video->getBackground()->isVisible());
    ASSERT_TRUE(video->getReplay());
    EXPECT_EQ(video->getReplay()->getSize(), kArea);
    EXPECT_EQ(video->getReplay()->getStartPoint(), kAt);
    EXPECT_FALSE(video->getReplay()->isVisible());
    ASSERT_TRUE(video->getForwardAnimation());
    expectCovers(*video->getForwardAnimation(), 2.f);
    EXPECT_FALSE(video->getForwardAnimation()->isVisible());
}

TEST_F(GiftVideoLayerTest, RunShowsTheOfficeAndPlaysTheFilmAndForwardTogglesTheOverlay) {
    video->run();
    EXPECT_TRUE(video->getBackground()->isVisible());
    EXPECT_TRUE(video->getReplay()->isVisible());
    EXPECT_TRUE(video->getReplay()->isPlaying());
    video->forward_start();
    EXPECT_TRUE(video->getForwardAnimation()->isVisible());
    stepSeconds(0.5f);
    // Thirty frames into playback the overlay may be up to 60 units off, against 2 at rest.
    expectCovers(*video->getForwardAnimation(), 60.f);
    video->forward_stop();
    EXPECT_FALSE(video->getForwardAnimation()->isVisible());
}

}  // namespace

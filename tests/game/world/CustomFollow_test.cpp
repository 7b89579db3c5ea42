/*
 * Checks the follower that scrolls a view by moving the container's parent. On each update a
 * smooth node inside the container closes a fraction of its distance to the target, the offset
 * closes a fraction of its distance to the wanted offset, and the parent is placed at offset minus
 * smoothed position. Small steps snap to the goal, so the tests count updates exactly. Following a
 * node restarts the offset, so a wanted offset is set after the target.
 */
#include "game/world/CustomFollow.h"

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Node.h"

namespace {

using engine::Vec2;

// The follower moves layer, the parent of container, while target sits inside container. Layer and
// container have equal sizes, so the correction for a height difference is zero unless a test
// changes one of them.
class CustomFollowTest : public ::testing::Test {
  protected:
    CustomFollowTest() {
        layer->setContentSize({1080, 1920});
        container->setContentSize({1080, 1920});
        layer->addChild(container);
        container->addChild(target);
    }

    engine::RefPtr<engine::Node> layer = engine::Node::create();
    engine::RefPtr<engine::Node> container = engine::Node::create();
    engine::RefPtr<engine::Node> target = engine::Node::create();
};

TEST_F(CustomFollowTest, ConstructionMovesTheContainersParentAndPutsTheSmoothNodeInTheContainer) {
    auto follow = CustomFollow::create(container);
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->getMovedNode(), layer.get());
    EXPECT_EQ(follow->getContainer(), container.get());
    ASSERT_NE(follow->getSmoothNode(), nullptr);
    EXPECT_EQ(follow->getSmoothNode()->getParent(), container.get());
    EXPECT_EQ(follow->getSmoothNode()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(follow->getTarget(), nullptr);
    EXPECT_EQ(follow->getOffset(), Vec2(0, 0));
    EXPECT_EQ(follow->getTargetOffset(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(follow->getFollowFactor(), 0.1f);
    EXPECT_FLOAT_EQ(follow->getOffsetFactor(), 0.1f);
}

TEST_F(CustomFollowTest, NoContainerGivesNoFollowAndAnOrphanContainerMovesNothing) {
    EXPECT_FALSE(CustomFollow::create(nullptr));

    auto orphan = engine::Node::create();
    auto follow = CustomFollow::create(orphan);
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->getMovedNode(), nullptr);
    // Even with factor 1, which would reach the offset in one update, nothing may change without a
    // node to move.
    follow->set_offset({50, 50}, 1.f);
    follow->update(1.f / 60);
    EXPECT_EQ(follow->getOffset(), Vec2(0, 0)) << "without a moved node update does nothing";
    EXPECT_EQ(orphan->getPosition(), Vec2(0, 0));
}

TEST_F(CustomFollowTest, FollowingANodeRestartsTheOffsetFromItsScreenPosition) {
    // The layer is taller than the container by 120: half of that is taken off the y offset.
    container->setContentSize({1080, 1800});
    container->setPosition(0, 60);
    layer->setPosition(10, 20);
    target->setPosition(540, 1056);

    auto follow = CustomFollow::create(container);
    follow->set_following_node(target, 0.5f);
    EXPECT_EQ(follow->getTarget(), target.get());
    EXPECT_FLOAT_EQ(follow->getFollowFactor(), 0.5f);
    // On x this gives 550. On y, 20 + 60 + 1056 is 1136, and half the height difference, (1920 -
    // 1800) / 2 = 60, brings it to 1076.
    EXPECT_FLOAT_EQ(follow->getOffset().x, 10 + 540);
    EXPECT_FLOAT_EQ(follow->getOffset().y, 20 + 60 + 1056 - 60);
}

// A target that jumps by (100, 50) with factor 0.1: each axis closes a tenth of what is left
// (10, 9, 8.1, ... on x; 5, 4.5, ... on y) and snaps once the step falls below 0.1, which
// happens at step 45 for 100 and step 39 for 50.
struct SmoothingSample {
    int frames;
    float x;
    float y;
};

// GoogleTest finds this by its name and argument type, and prints a failing sample with it instead
// of its raw bytes.
void PrintTo(const SmoothingSample& sample, std::ostream* out) {
    *out << sample.frames << " updates: (" << sample.x << ", " << sample.y << ")";
}

class CustomFollowSmoothingTest : public CustomFollowTest,
                                  public ::testing::WithParamInterface<SmoothingSample> {};

TEST_P(CustomFollowSmoothingTest, TheSmoothNodeClosesAFractionPerUpdateThenSnaps) {
    const SmoothingSample sample = GetParam();
    auto follow = CustomFollow::create(container);
    // Followed while still at the origin, so the offset starts at zero. Moving the target only
    // afterwards leaves the whole jump to the smooth node.
    follow->set_following_node(target, 0.1f);
    target->setPosition(100, 50);

    for (int i = 0; i < sample.frames; ++i) follow->update(1.f / 60);

    const Vec2 smooth = follow->getSmoothNode()->getPosition();
    EXPECT_NEAR(smooth.x, sample.x, 1e-3f);
    EXPECT_NEAR(smooth.y, sample.y, 1e-3f);
    // Nothing else moves the offset here, so the view sits at offset - smoothed position.
    EXPECT_EQ(layer->getPosition(), Vec2(-smooth.x, -smooth.y));
}

float remaining(float jump, int frames) {
    return jump * std::pow(0.9f, static_cast<float>(frames));
}

// The samples stand on both sides of each snap, 38 and 39 for y, 44 and 45 for x. The one at 60
// shows that the node then stays put.
INSTANTIATE_TEST_SUITE_P(
    SampleFrames, CustomFollowSmoothingTest,
    ::testing::Values(SmoothingSample{1, 10.f, 5.f}, SmoothingSample{2, 19.f, 9.5f},
                      SmoothingSample{3, 27.1f, 13.55f},
                      SmoothingSample{38, 100 - remaining(100, 38), 50 - remaining(50, 38)},
                      SmoothingSample{39, 100 - remaining(100, 39), 50.f},
                      SmoothingSample{44, 100 - remaining(100, 44), 50.f}, SmoothingSample{45, 100.f, 50.f},
                      SmoothingSample{60, 100.f, 50.f}),
    [](const ::testing::TestParamInfo<SmoothingSample>& sample) {
        // GoogleTest needs names that are unique and made of letters, digits or underscores, so no
        // two samples may share a frame count.
        return "After" + std::to_string(sample.param.frames) + "Updates";
    });

TEST_F(CustomFollowTest, SnappingLandsExactlyOnTheTarget) {
    auto follow = CustomFollow::create(container);
    follow->set_following_node(target, 0.1f);
    target->setPosition(100, 50);
    for (int i = 0; i < 44; ++i) follow->update(1.f / 60);
    // Compared exactly, as a tolerance would hide a node that only comes close to the target and
    // never lands on it.
    EXPECT_NE(follow->getSmoothNode()->getPositionX(), 100.f) << "snapped too early";
    EXPECT_EQ(follow->getSmoothNode()->getPositionY(), 50.f);
    follow->update(1.f / 60);
    EXPECT_EQ(follow->getSmoothNode()->getPosition(), Vec2(100, 50));
}

TEST_F(CustomFollowTest, FactorsAboveOneBehaveAsOne) {
    auto follow = CustomFollow::create(container);
    follow->set_following_node(target, 3.f);
    follow->set_offset({300, 400}, 5.f);
    target->setPosition(-70, 250);

    follow->update(1.f / 60);
    EXPECT_EQ(follow->getSmoothNode()->getPosition(), Vec2(-70, 250)) << "overshot the target";
    EXPECT_EQ(follow->getOffset(), Vec2(300, 400)) << "overshot the wanted offset";
    EXPECT_FLOAT_EQ(follow->getFollowFactor(), 1.f);
    EXPECT_FLOAT_EQ(follow->getOffsetFactor(), 1.f);
    // Offset minus smoothed position: 300 + 70 on x and 400 - 250 on y.
    EXPECT_EQ(layer->getPosition(), Vec2(370, 150));
}

TEST_F(CustomFollowTest, WithoutATargetTheOffsetStillMovesAndPlacesTheView) {
    auto follow = CustomFollow::create(container);
    follow->set_offset({100, 200}, 0.1f);

    follow->update(1.f / 60);
    EXPECT_FLOAT_EQ(follow->getOffset().x, 10.f);
    EXPECT_FLOAT_EQ(follow->getOffset().y, 20.f);
    EXPECT_EQ(layer->getPosition(), follow->getOffset());

    // Each axis closes by tenths until its step is below 0.01: step 67 for 100, 74 for 200.
    for (int i = 1; i < 66; ++i) follow->update(1.f / 60);
    EXPECT_NE(follow->getOffset().x, 100.f) << "x snapped too early";
    follow->update(1.f / 60);
    EXPECT_EQ(follow->getOffset().x, 100.f);
    for (int i = 67; i < 73; ++i) follow->update(1.f / 60);
    EXPECT_NE(follow->getOffset().y, 200.f) << "y snapped too early";
    follow->update(1.f / 60);
    EXPECT_EQ(follow->getOffset(), Vec2(100, 200));
    EXPECT_EQ(layer->getPosition(), Vec2(100, 200));
}

TEST_F(CustomFollowTest, WithFactorOneTheTargetStaysOnTheChosenScreenPoint) {
    // The play loop's set-up: the target is kept at 55 % of a 1920-high screen.
    target->setPosition(540, 1056);
    auto follow = CustomFollow::create(container);
    follow->set_following_node(target, 1.f);
    // Has to come after set_following_node, which would otherwise replace this offset with one
    // taken from the target's place on screen.
    follow->set_offset({540, 1056}, 1.f);

    for (int frame = 1; frame <= 120; ++frame) {
        target->setPositionY(1056 + 3.648f * frame);
        follow->update(1.f / 60);
        const Vec2 onScreen = container->convertToWorldSpace(target->getPosition());
        // A fatal check stops at the first bad frame instead of reporting the same error 120
        // times.
        ASSERT_NEAR(onScreen.x, 540, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(onScreen.y, 1056, 1e-2f) << "frame " << frame;
    }
    // The view has moved back by as much as the target went up, 3.648 * 120 = 437.76.
    EXPECT_NEAR(layer->getPositionY(), -3.648f * 120, 1e-2f);
}

TEST_F(CustomFollowTest, ATargetDeeperInTheContainerIsFollowedInContainerSpace) {
    auto group = engine::Node::create();
    group->setPosition(100, 0);
    container->addChild(group);
    auto nested = engine::Node::create();
    nested->setPosition(0, 50);
    group->addChild(nested);

    auto follow = CustomFollow::create(container);
    follow->set_following_node(nested, 1.f);
    follow->update(1.f / 60);
    // The position counts from the container, (100, 0) of the group plus (0, 50) of the node. The
    // node's own position alone would give (0, 50).
    EXPECT_EQ(follow->getSmoothNode()->getPosition(), Vec2(100, 50));
}

}  // namespace

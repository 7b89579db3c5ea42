/*
 * Checks that a skeleton instance turns animation time into the right bones, quads and bounds.
 * Each test builds an instance on the data the fixture has loaded, picks animations on tracks,
 * advances the clock and compares the pose with values worked out by hand. Setters for tracks,
 * colours and attachments show in the quads and bounds only once advance() has run, so the tests
 * call advance(0) to refresh without letting time pass. The poses kSetup, kQuarter and kHalf are
 * shared expectations, and expectIdlePose checks an instance against one of them.
 */
#include "engine/skeletal/SkeletonInstance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SkeletalTestSupport.h"

using engine::AffineTransform;
using engine::Rect;
using engine::SkeletonData;
using engine::SkeletonInstance;
using skeletal_test::fixture;
using skeletal_test::LogCapture;

namespace {

// Wide enough for expected values rounded to five decimals and for the error that builds up over
// many small float steps.
constexpr float kEps = 1e-3f;

class SkeletonInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        data = SkeletonData::createFromFiles(fixture("hero_object_skin.json"), fixture("hero_old.atlas"));
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on empty
        // data.
        ASSERT_FALSE(data->empty());
    }

    std::shared_ptr<const SkeletonData> data;
};

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, kEps);
    EXPECT_NEAR(r.origin.y, y, kEps);
    EXPECT_NEAR(r.size.width, w, kEps);
    EXPECT_NEAR(r.size.height, h, kEps);
}

void expectTransform(const AffineTransform& t, const AffineTransform& e) {
    EXPECT_NEAR(t.a, e.a, kEps);
    EXPECT_NEAR(t.b, e.b, kEps);
    EXPECT_NEAR(t.c, e.c, kEps);
    EXPECT_NEAR(t.d, e.d, kEps);
    EXPECT_NEAR(t.tx, e.tx, kEps);
    EXPECT_NEAR(t.ty, e.ty, kEps);
}

// Expected poses of "idle" worked out by hand from the fixture: body rotation and translation,
// head scale, the resulting bounds and the head quad's lower-left corner.
struct IdlePose {
    // Only labels failures. The caller must already have brought the instance to this time.
    float time;
    // The translation is an offset from the body's setup position, which is 5 above the root.
    float bodyRotation, bodyX, bodyY, headScaleX, headScaleY;
    Rect bounds;
    engine::Vec2 headLowerLeft;
};

const IdlePose kSetup{0.f, 0.f, 0.f, 0.f, 1.f, 1.f, {-10.f, 0.f, 20.f, 23.f}, {-8.f, 15.f}};
// The body quad reaches 10 sideways and 5 up or down from its bone. Turned by 45 degrees that is
// (10 + 5) * 0.7071 = 10.607 each way around (10, 1), which gives the right edge 20.607 and the
// bottom -9.607. The head sets the left and top edges.
const IdlePose kHalf{
    0.5f, 45.f, 10.f, -4.f, 1.5f, 0.75f, {-9.79899f, -9.60660f, 30.40559f, 30.40559f}, {-1.31371f, 3.82843f}};
// Rotation and scale are halfway to their values at 0.5 s, but the translation is still 0 because
// its first key is stepped.
const IdlePose kQuarter{0.25f,
                        22.5f,
                        0.f,
                        0.f,
                        1.25f,
                        0.875f,
                        {-14.12083f, -3.44623f, 25.27304f, 29.60261f},
                        {-10.29399f, 11.56001f}};

void expectIdlePose(const SkeletonInstance& s, const IdlePose& p) {
    SCOPED_TRACE(p.time);
    const auto& pose = s.getSkeleton();
    float r = engine::degreesToRadians(p.bodyRotation);
    // Bone 1 is the body. A counterclockwise turn by r has the matrix (cos, sin, -sin, cos), and
    // the setup height of 5 is added to the keyed offset.
    expectTransform(pose.getBoneWorldTransform(1),
                    {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), p.bodyX, 5.f + p.bodyY});
    EXPECT_NEAR(pose.getBonePose(2).scaleX, p.headScaleX, kEps);
    EXPECT_NEAR(pose.getBonePose(2).scaleY, p.headScaleY, kEps);
    expectRect(s.getBoundingBox(), p.bounds.origin.x, p.bounds.origin.y, p.bounds.size.width,
               p.bounds.size.height);
    // Fatal, because the next lines index the second quad, which is the head's.
    ASSERT_EQ(s.getQuads().size(), 2u);
    EXPECT_NEAR(s.getQuads()[1].positions[0].x, p.headLowerLeft.x, kEps);
    EXPECT_NEAR(s.getQuads()[1].positions[0].y, p.headLowerLeft.y, kEps);
}

}  // namespace

TEST_F(SkeletonInstanceTest, SetupPoseAfterAdvanceByZero) {
    SkeletonInstance s(data);
    s.clearTracks();
    s.advance(0.f);
    expectIdlePose(s, kSetup);
    // The setup bounds match the file's own "skeleton" bounds for this fixture.
    EXPECT_EQ(s.getBoundingBox(), data->getBounds());
    // The head bone is turned a quarter; world transform of the chain root -> body -> head.
    expectTransform(s.getSkeleton().getBoneWorldTransform(2), {0.f, 1.f, -1.f, 0.f, 0.f, 15.f});
}

TEST_F(SkeletonInstanceTest, QuadsCarrySlotColourPageAndDrawOrder) {
    SkeletonInstance s(data);
    // The quads are already there after construction, before any advance.
    ASSERT_EQ(s.getQuads().size(), 2u);
    EXPECT_EQ(s.getQuads()[0].color, engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(s.getQuads()[1].color, engine::Color4B(255, 0, 0, 128));
    EXPECT_EQ(s.getQuads()[0].pageIndex, 0);
    // Corners 0 and 2 are opposite each other, lower left and upper right, so together they fix
    // the unrotated body quad.
    const auto& body = s.getQuads()[0].positions;
    EXPECT_NEAR(body[0].x, -10.f, kEps);
    EXPECT_NEAR(body[0].y, 0.f, kEps);
    EXPECT_NEAR(body[2].x, 10.f, kEps);
    EXPECT_NEAR(body[2].y, 10.f, kEps);
    s.getSkeleton().setSlotColor(0, {10, 20, 30, 255});
    s.advance(0.f);
    EXPECT_EQ(s.getQuads()[0].color, engine::Color4B(10, 20, 30, 255));
}

TEST_F(SkeletonInstanceTest, PoseAfterKnownTimes) {
    SkeletonInstance s(data);
    ASSERT_TRUE(s.setAnimation(0, "idle", true));
    s.advance(0.f);
    expectIdlePose(s, kSetup);
    s.advance(0.25f);
    expectIdlePose(s, kQuarter);
    s.advance(0.25f);
    expectIdlePose(s, kHalf);
}

TEST_F(SkeletonInstanceTest, LoopingWrapsBeyondTheDuration) {
    SkeletonInstance s(data);
    s.setAnimation(0, "idle", true);
    // The loop lasts 1 s, so 1.25 s shows the same pose as 0.25 s.
    s.advance(1.25f);
    expectIdlePose(s, kQuarter);
    s.advance(2.25f);  // 3.5 s in all
    expectIdlePose(s, kHalf);
    // Fixed 1/60 s frames: 15 more make 3.75 s, 0.75 s into the third loop.
    for (int i = 0; i < 15; ++i) s.advance(1.f / 60.f);
    // At 0.75 s the body has turned 0.75 * 90 = 67.5 degrees, and its offset is halfway back from
    // (10, -4) to zero.
    const auto& body = s.getSkeleton().getBonePose(1);
    EXPECT_NEAR(body.rotation, 67.5f, kEps);
    EXPECT_NEAR(body.x, 5.f, kEps);
    EXPECT_NEAR(body.y, 5.f - 2.f, kEps);
    EXPECT_NEAR(s.getSkeleton().getBonePose(2).scaleX, 1.75f, kEps);
    // The track time keeps counting over the loops; only the time used for the pose wraps.
    EXPECT_NEAR(s.getState().getCurrent(0)->trackTime, 3.75f, kEps);
}

TEST_F(SkeletonInstanceTest, SteppedKeysHoldUntilTheNextKey) {
    struct Case {
        float time, x, y;
    };
    // The first translate key is stepped (held until 0.5), the second linear.
    const Case cases[] = {{0.f, 0.f, 0.f},    {0.1f, 0.f, 0.f},   {0.499f, 0.f, 0.f},
                          {0.5f, 10.f, -4.f}, {0.75f, 5.f, -2.f}, {0.999f, 0.02f, -0.008f}};
    // A new instance for each case makes its time count from zero. The linear part runs from (10,
    // -4) at 0.5 s to zero at 1 s, so at 0.999 s x is 10 * 0.001 / 0.5 = 0.02.
    for (const auto& c : cases) {
        SkeletonInstance s(data);
        s.setAnimation(0, "idle", true);
        s.advance(c.time);
        const auto& body = s.getSkeleton().getBonePose(1);
        EXPECT_NEAR(body.x, c.x, kEps) << c.time;
        EXPECT_NEAR(body.y, 5.f + c.y, kEps) << c.time;
    }
}

TEST_F(SkeletonInstanceTest, NonLoopingHoldsTheEndAndKeepsSetupBeforeTheFirstKey) {
    struct Case {
        float time, rootY;
    };
    // The root stays in its setup pose until the key at 0.2 s, then rises linearly to 30 at 0.4 s,
    // so 0.3 s gives 15. Later times hold 30.
    const Case cases[] = {{0.f, 0.f}, {0.1f, 0.f}, {0.2f, 0.f}, {0.3f, 15.f}, {0.4f, 30.f}, {7.f, 30.f}};
    for (const auto& c : cases) {
        SkeletonInstance s(data);
        s.setAnimation(0, "jump", false);
        s.advance(c.time);
        EXPECT_NEAR(s.getBoundingBox().origin.y, c.rootY, kEps) << c.time;
        EXPECT_EQ(s.getState().getCurrent(0)->isComplete(), c.time >= 0.4f) << c.time;
    }
}

TEST_F(SkeletonInstanceTest, TimeScaleMultipliesDt) {
    struct Case {
        float scale, dt;
        const IdlePose* expected;
    };
    // The pose depends on scale * dt: 2 * 0.25 and 4 * 0.125 both give 0.5 s, 0.5 * 0.5 gives 0.25
    // s, and a scale of 0 freezes the setup pose.
    const Case cases[] = {
        {2.f, 0.25f, &kHalf}, {0.5f, 0.5f, &kQuarter}, {0.f, 3.f, &kSetup}, {4.f, 0.125f, &kHalf}};
    for (const auto& c : cases) {
        SkeletonInstance s(data);
        s.setTimeScale(c.scale);
        EXPECT_FLOAT_EQ(s.getTimeScale(), c.scale);
        s.setAnimation(0, "idle", true);
        s.advance(c.dt);
        expectIdlePose(s, *c.expected);
    }
}

TEST_F(SkeletonInstanceTest, ClearTracksReturnsToSetupAtTheNextAdvance) {
    SkeletonInstance s(data);
    s.setAnimation(0, "idle", true);
    s.advance(0.5f);
    expectIdlePose(s, kHalf);
    s.clearTracks();
    EXPECT_EQ(s.getState().getCurrent(0), nullptr);
    // Clearing empties the track at once, but the pose is rebuilt only here.
    s.advance(0.f);
    expectIdlePose(s, kSetup);
}

TEST_F(SkeletonInstanceTest, SettingAnAnimationAgainRestartsIt) {
    SkeletonInstance s(data);
    s.setAnimation(0, "idle", true);
    s.advance(0.5f);
    s.setAnimation(0, "idle", true);
    // Without the restart the track would now be at 0.75 s.
    s.advance(0.25f);
    expectIdlePose(s, kQuarter);
}

TEST_F(SkeletonInstanceTest, HigherTracksOverrideTheBonesTheyKey) {
    SkeletonInstance s(data);
    s.setAnimation(0, "idle", true);
    s.setAnimation(2, "jump", false);
    EXPECT_EQ(s.getState().getCurrent(1), nullptr);
    // jump ended at 0.4 s and holds its last pose on track 2. The empty track 1 in between does no
    // harm.
    s.advance(0.5f);
    // idle poses body and head; jump lifts the root by 30.
    expectRect(s.getBoundingBox(), kHalf.bounds.origin.x, kHalf.bounds.origin.y + 30.f,
               kHalf.bounds.size.width, kHalf.bounds.size.height);
    // With idle gone, body and head fall back to setup while the root stays lifted, so these are
    // the setup bounds moved up by 30.
    s.clearTrack(0);
    s.advance(0.f);
    expectRect(s.getBoundingBox(), -10.f, 30.f, 20.f, 23.f);
}

TEST_F(SkeletonInstanceTest, UnknownAnimationLogsAndChangesNothing) {
    SkeletonInstance s(data);
    s.setAnimation(0, "idle", true);
    s.advance(0.5f);
    LogCapture log;
    // An unknown name and a negative track are each refused with one log line, and the running
    // entry keeps its time of 0.5 s.
    EXPECT_FALSE(s.setAnimation(0, "dance", true));
    EXPECT_FALSE(s.setAnimation(-1, "idle", true));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(s.getState().getCurrent(0)->animation->getName(), "idle");
    s.advance(0.f);
    expectIdlePose(s, kHalf);
}

TEST_F(SkeletonInstanceTest, AttachmentsCanBeHiddenAndShown) {
    SkeletonInstance s(data);
    // Hiding the head drops its quad, and the bounds shrink to the body's height of 10.
    ASSERT_TRUE(s.getSkeleton().setAttachment("head", ""));
    s.advance(0.f);
    ASSERT_EQ(s.getQuads().size(), 1u);
    expectRect(s.getBoundingBox(), -10.f, 0.f, 20.f, 10.f);
    LogCapture log;
    // First an attachment the slot does not have, then a slot the skeleton does not have. Both are
    // refused and logged.
    EXPECT_FALSE(s.getSkeleton().setAttachment("head", "hat"));
    EXPECT_FALSE(s.getSkeleton().setAttachment("tail", "head"));
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(s.getSkeleton().setAttachment("head", "head"));
    s.advance(0.f);
    EXPECT_EQ(s.getQuads().size(), 2u);
}

/*
 * Tests the planner that decides when the autoplay should tap to reverse the player's turn. Scenes
 * are built by hand from boxes: openFloor gives the player and its shapes, and wallAhead adds
 * obstacles drawn from a seed. plan proposes a tap frame, and simulate plays a scene with a given
 * list of taps, which lets the tests check a plan independently. A negative tapIn means no tap,
 * and a negative crashFrame means no crash.
 */
#include "app/autoplay/TapPlanner.h"

#include <gtest/gtest.h>

#include "engine/base/Random.h"

namespace {

using autoplay::BodyPiece;
using autoplay::Plan;
using autoplay::PlanLimits;
using autoplay::PlayScene;
using autoplay::TapPlanner;
using autoplay::Thing;
using autoplay::ThingKind;
using engine::Vec2;

// Expects the lower left corner first and then the upper right; the points run counterclockwise
// with y upwards.
BodyPiece box(float x0, float y0, float x1, float y1) {
    return BodyPiece::fromPoints({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Thing thing(ThingKind kind, float x0, float y0, float x1, float y1) {
    Thing t;
    t.kind = kind;
    t.pieces.push_back(box(x0, y0, x1, y1));
    // The bounds are filled from the same two corners as the piece, so the two must be changed
    // together.
    t.bounds.add(x0, y0);
    t.bounds.add(x1, y1);
    return t;
}

// A 1080 x 1920 view with the player low in the middle heading up; its body a square of
// 140, its camera field a cone reaching 480 ahead.
PlayScene openFloor(bool clockwise) {
    PlayScene scene;
    scene.width = 1080.f;
    scene.height = 1920.f;
    scene.containerHeight = 1911.6f;
    scene.playerWidth = 153.6f;
    scene.player.position = {540.f, 560.f};
    scene.player.clockwise = clockwise;
    scene.body.pieces.push_back(box(-70.f, -70.f, 70.f, 70.f));
    // A triangle in the player's own coordinates, with its tip at the front edge of the body.
    scene.field.pieces.push_back(BodyPiece::fromPoints({{0.f, 70.f}, {150.f, 480.f}, {-150.f, 480.f}}));
    scene.body.fit();
    scene.field.fit();
    return scene;
}

// A wall on the side the player turns to, somewhere on its circle a few tenths of a second
// ahead, drawn from the seed; a coin and a prop scattered well away.
PlayScene wallAhead(uint64_t seed, bool clockwise) {
    engine::Random random;
    // A fixed seed makes each scene repeatable. The draws share one generator, so adding or
    // reordering them changes the scene that belongs to each seed.
    random.seed(seed);
    PlayScene scene = openFloor(clockwise);
    // Clockwise turns to the right, so the wall's centre lies at x 680 to 740; otherwise it
    // mirrors to 340 to 400.
    const float side = clockwise ? 1.f : -1.f;
    const float x = 540.f + side * random.randomReal(140.f, 200.f);
    const float y = 560.f + random.randomReal(100.f, 220.f);
    scene.things.push_back(thing(ThingKind::Obstacle, x - 40.f, y - 90.f, x + 40.f, y + 90.f));
    const float far = random.randomReal(1400.f, 1700.f);
    scene.things.push_back(thing(ThingKind::Coin, 500.f, far, 560.f, far + 60.f));
    scene.things.push_back(thing(ThingKind::Obstacle, 100.f, far + 200.f, 200.f, far + 300.f));
    return scene;
}

TEST(TapPlannerTest, ATapPlannedForAWallAheadMissesItHoweverLateItLands) {
    struct Case {
        uint64_t seed;
        bool clockwise;
        int lateness;
    } const cases[] = {{1, true, 0},  {2, false, 0}, {3, true, 3},  {4, false, 3}, {5, true, 3},
                       {6, false, 3}, {7, true, 5},  {8, false, 5}, {9, true, 3},  {10, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const PlayScene scene = wallAhead(c.seed, c.clockwise);
        const TapPlanner planner(PlanLimits{.minGap = 8, .lateness = c.lateness});
        // Without this check a wall the player misses anyway would let the test pass without
        // testing the plan.
        ASSERT_GE(planner.simulate(scene, {}).crashFrame, 0) << "the scene must crash without a tap";

        const Plan plan = planner.plan(scene);
        ASSERT_GE(plan.tapIn, 0);
        EXPECT_TRUE(plan.survives);
        // A tap may land up to lateness frames after it was planned. Each possible landing is
        // simulated on its own, so with a lateness of 3 a plan for frame 10 has to survive at 10,
        // 11, 12 and 13.
        for (int late = 0; late <= c.lateness; ++late)
            EXPECT_LT(planner.simulate(scene, {plan.tapIn + late}).crashFrame, 0)
                << "landing " << late << " late";
    }
}

TEST(TapPlannerTest, NoTapWhenTheWayIsClearAndTheTurnStaysInView) {
    PlayScene scene = openFloor(false);
    scene.player.rotation = 30.f;  // turning back towards straight up
    const Plan plan = TapPlanner(PlanLimits{.lateness = 3}).plan(scene);
    // Only a tap right now is ruled out; the plan may hold a later one or none.
    EXPECT_NE(plan.tapIn, 0);
    EXPECT_TRUE(plan.survives);
}

TEST(TapPlannerTest, TurnsTheCameraOntoACharacterOnTheOtherSide) {
    // Turning right; a character up on the left, far from the body's path either way.
    PlayScene scene = openFloor(true);
    scene.things.push_back(thing(ThingKind::Character, 280.f, 880.f, 340.f, 960.f));
    const TapPlanner planner(PlanLimits{.lateness = 3});
    // Shows that the character isn't filmed by chance, so the film counted below is due to the
    // tap.
    ASSERT_EQ(planner.simulate(scene, {}).filmed, 0);

    const Plan plan = planner.plan(scene);
    ASSERT_GE(plan.tapIn, 0);
    // Uses the latest landing that the limits allow, as the plan must pay off even then.
    EXPECT_EQ(planner.simulate(scene, {plan.tapIn + 3}).filmed, 1);
    EXPECT_GT(plan.value, planner.simulate(scene, {}).value);
}

TEST(TapPlannerTest, AFilmedCharacterEarnsNothingMore) {
    PlayScene scene = openFloor(false);
    // Straight ahead and 420 to 480 in front of the player, so it lies inside the camera cone from
    // the start.
    scene.things.push_back(thing(ThingKind::Character, 500.f, 980.f, 580.f, 1040.f));
    const TapPlanner planner;
    EXPECT_EQ(planner.simulate(scene, {}).filmed, 1);
    // Only this flag changes between the two simulations, so it alone accounts for the drop from 1
    // to 0.
    scene.things.back().filmed = true;
    EXPECT_EQ(planner.simulate(scene, {}).filmed, 0);
}

TEST(TapPlannerTest, NeverPlansATapBeforeTheEarliestFrame) {
    const PlayScene scene = wallAhead(3, true);
    for (int earliest : {2, 5, 9}) {
        const Plan plan = TapPlanner(PlanLimits{.lateness = 3, .earliest = earliest}).plan(scene);
        // With a wall ahead a tap is worth having early, which puts the bound under pressure.
        // Planning none is also allowed, as a late earliest frame may leave no useful tap.
        EXPECT_TRUE(plan.tapIn < 0 || plan.tapIn >= earliest) << earliest;
    }
}

}  // namespace

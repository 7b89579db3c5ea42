/*
 * Checks how body definitions are read from plist files into the shared shape cache, looked up by
 * name and turned into physics bodies. A Python script writes the sample files once for the suite;
 * a test then loads some of them with a scale and inspects either the stored definitions or the
 * bodies and sprites built from them. The cache is a singleton, so it is emptied before and after
 * every test, and a test must load its files before it asks for a name. The last test loads the
 * game's own content files instead of the samples.
 */
#include "game/world/PhysicsShapeCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/world/BodyDef.h"
#include "game/world/FixtureData.h"
#include "game/world/Polygon.h"
#include "support/TempDir.h"

namespace {

// The body files are written by Python's plistlib, as a body editor's export would be.
constexpr const char* kWriter = R"PY(
import plistlib, sys, os
out = sys.argv[1]

def fixture(kind, **extra):
    f = {"density": 2.0, "restitution": 0.25, "friction": 0.75, "tag": 7, "group": 3,
         "category_mask": 8, "collision_mask": 3, "contact_test_mask": 4294967295, "fixture_type": kind}
    f.update(extra)
    return f

def body(fixtures, anchor="{0.5,0.5}"):
    return {"anchorpoint": anchor, "is_dynamic": True, "affected_by_gravity": False, "allows_rotation": True,
            "linear_damping": 0.5, "angular_damping": 0.0, "velocity_limit": 300.0,
            "angular_velocity_limit": 90.0, "fixtures": fixtures}

square = ["{100,50}", "{-100,50}", "{-100,-50}", "{100,-50}"]
tri = ["{0,0}", "{40,0}", "{0,40}"]

def save(name, bodies, fmt=1):
    with open(os.path.join(out, name), "wb") as f:
        plistlib.dump({"bodies": bodies, "metadata": {"format": fmt}}, f)

save("bodies.plist", {
    "man_1": body([fixture("POLYGON", polygons=[square])]),
    "three": body([fixture("POLYGON", contact_test_mask=-1, polygons=[tri, tri, square])]),
    "ball": body([fixture("CIRCLE", circle={"radius": 20.0, "position": "{10,-4}"})], anchor="{0.25,1}"),
})
save("replace.plist", {"man_1": body([fixture("CIRCLE", circle={"radius": 8.0, "position": "{0,0}"})], "{0,1}")})
save("format2.plist", {"other": body([])}, fmt=2)
save("unknown_type.plist", {
    "a_first": body([fixture("POLYGON", polygons=[tri])]),
    "b_broken": body([fixture("POLYGON", polygons=[tri]), fixture("EDGE", density=9.0)]),
    "c_after": body([fixture("POLYGON", polygons=[tri])]),
})
save("bad_point.plist", {
    "a_first": body([fixture("POLYGON", polygons=[tri])]),
    "b_broken": body([fixture("POLYGON", polygons=[tri, ["{0,0}", "{4,x}", "{0,4}"]])]),
    "c_after": body([fixture("POLYGON", polygons=[tri])]),
})
with open(os.path.join(out, "empty.plist"), "wb") as f:
    plistlib.dump({}, f)
)PY";

// The sample files belong to the suite and are written once, while the cache contents belong to
// one test. Tests may load, replace and remove definitions freely, but must not change the files.
class PhysicsShapeCacheTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        files = new testing_support::TempDir();
        // The name is appended without a separator, so path() has to end with one; file() below
        // relies on the same.
        const std::string script = files->path() + "write_bodies.py";
        // The stream is a temporary that is closed at the end of this statement, so the script is
        // complete on disk before Python is started.
        std::ofstream(script) << kWriter;
        // The quotes keep a temp path with spaces together as one argument. A non-zero exit status
        // stops the setup here, and the command is printed with the failure.
        const std::string command = "python3 '" + script + "' '" + files->path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        delete files;
        files = nullptr;
    }
    void SetUp() override { cache().removeAllShapes(); }
    void TearDown() override {
        cache().removeAllShapes();
        // A content scale factor set by one test lives in the Director, so destroying the instance
        // keeps it from changing the default scale of the next test.
        engine::Director::destroyInstance();
    }

    static PhysicsShapeCache& cache() { return *PhysicsShapeCache::getInstance(); }
    static std::string file(const std::string& name) { return files->path() + name; }

    static testing_support::TempDir* files;
};
testing_support::TempDir* PhysicsShapeCacheTest::files = nullptr;

// Uses EXPECT rather than ASSERT, so a wrong x still lets y and the rest of the test be checked.
void expectPoint(const engine::Vec2& p, float x, float y) {
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// With scale 2 the vertex {100,50} becomes 50,25 and the radius 20 becomes 10. The anchor is a
// fraction of the node's size, so {0.5,0.5} must come through as it is, and damping and velocity
// limits are not divided either.
TEST_F(PhysicsShapeCacheTest, LoadDividesLengthsByTheScaleButNotTheAnchor) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 2.f));

    const BodyDef* man = cache().getBodyDef("man_1");
    ASSERT_NE(man, nullptr);
    expectPoint(man->anchorPoint, 0.5f, 0.5f);
    EXPECT_TRUE(man->isDynamic);
    EXPECT_FALSE(man->affectedByGravity);
    EXPECT_TRUE(man->allowsRotation);
    EXPECT_FLOAT_EQ(man->linearDamping, 0.5f);
    EXPECT_FLOAT_EQ(man->velocityLimit, 300.f);
    EXPECT_FLOAT_EQ(man->angularVelocityLimit, 90.f);
    ASSERT_EQ(man->fixtures.size(), 1u);
    const FixtureData& f = *man->fixtures[0];
    EXPECT_EQ(f.fixtureType, FixtureData::POLYGON);
    EXPECT_FLOAT_EQ(f.density, 2.f);
    EXPECT_FLOAT_EQ(f.restitution, 0.25f);
    EXPECT_FLOAT_EQ(f.friction, 0.75f);
    EXPECT_EQ(f.tag, 7);
    EXPECT_EQ(f.group, 3);
    EXPECT_EQ(f.categoryMask, 8);
    EXPECT_EQ(f.collisionMask, 3);
    // All 32 bits set read as 4294967295 unsigned and as -1 in a signed 32-bit field, so the
    // conversion must keep the bits and not clamp the number.
    EXPECT_EQ(f.contactTestMask, -1);  // written as 4294967295
    ASSERT_EQ(f.polygons.size(), 1u);
    // Asserted before the vertices are indexed, since a shorter polygon would make the reads below
    // run past its end.
    ASSERT_EQ(f.polygons[0]->numVertices, 4);
    expectPoint(f.polygons[0]->vertices[0], 50.f, 25.f);
    expectPoint(f.polygons[0]->vertices[2], -50.f, -25.f);

    const BodyDef* ball = cache().getBodyDef("ball");
    ASSERT_NE(ball, nullptr);
    expectPoint(ball->anchorPoint, 0.25f, 1.f);
    ASSERT_EQ(ball->fixtures.size(), 1u);
    EXPECT_EQ(ball->fixtures[0]->fixtureType, FixtureData::CIRCLE);
    EXPECT_FLOAT_EQ(ball->fixtures[0]->radius, 10.f);
    expectPoint(ball->fixtures[0]->center, 5.f, -2.f);
    EXPECT_TRUE(ball->fixtures[0]->polygons.empty());
}

// The overload without a scale must read the factor from the Director at load time: 100 / 4 = 25
// and 50 / 4 = 12.5. The factor is therefore set before the file is loaded.
TEST_F(PhysicsShapeCacheTest, WithoutAScaleTheContentScaleFactorIsUsed) {
    engine::Director::getInstance()->setContentScaleFactor(4.f);
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist")));
    expectPoint(cache().getBodyDef("man_1")->fixtures[0]->polygons[0]->vertices[0], 25.f, 12.5f);
}

// Both files define man_1, first as a polygon and then as a circle. Finding one circle fixture
// shows that the second load replaced the entry instead of appending to it, and the two other
// names show that the rest of the map was not cleared.
TEST_F(PhysicsShapeCacheTest, ARepeatedNameReplacesTheDefinitionAndKeepsTheOthers) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    ASSERT_TRUE(cache().addShapesWithFile(file("replace.plist"), 1.f));
    const BodyDef* man = cache().getBodyDef("man_1");
    ASSERT_NE(man, nullptr);
    expectPoint(man->anchorPoint, 0.f, 1.f);
    ASSERT_EQ(man->fixtures.size(), 1u);
    EXPECT_EQ(man->fixtures[0]->fixtureType, FixtureData::CIRCLE);
    EXPECT_NE(cache().getBodyDef("three"), nullptr);
    EXPECT_NE(cache().getBodyDef("ball"), nullptr);
}

TEST_F(PhysicsShapeCacheTest, LookupCutsTheExtension) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    const BodyDef* man = cache().getBodyDef("man_1");
    ASSERT_NE(man, nullptr);
    struct Case {
        const char* name;
        const BodyDef* expected;
    };
    // The cut is made at the last dot only. "man_1.png" becomes "man_1" and is found, while
    // "man_1.x.png" becomes "man_1.x" and is not; a cut at the first dot would wrongly find it. An
    // empty name has to give null too.
    for (const Case& c : {Case{"man_1", man}, Case{"man_1.png", man}, Case{"man_1.x.png", nullptr},
                          Case{"man_2.png", nullptr}, Case{"nothing", nullptr}, Case{"", nullptr}}) {
        EXPECT_EQ(cache().getBodyDef(c.name), c.expected) << c.name;
    }
}

// One fixture can hold several convex pieces, and each piece becomes a shape of its own. The
// filter, tag and material are stored once on the fixture, so they must be copied to all three
// shapes, or parts of the body would collide by other rules.
TEST_F(PhysicsShapeCacheTest, ThreePolygonsGiveThreeShapesWithTheFixturesFilter) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    auto body = cache().createBodyWithName("three");
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isDynamic());
    EXPECT_FALSE(body->isGravityEnabled());
    EXPECT_TRUE(body->isRotationEnabled());
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.5f);
    // The angular damping in the file is 0, so the linear value of 0.5 must be enough by itself to
    // switch damping on.
    EXPECT_TRUE(body->isDampingActive());
    EXPECT_FLOAT_EQ(body->getVelocityLimit(), 300.f);
    EXPECT_FLOAT_EQ(body->getAngularVelocityLimit(), 90.f);
    ASSERT_EQ(body->getShapeCount(), 3u);
    for (const auto& shape : body->getShapes()) {
        EXPECT_EQ(shape->getType(), engine::PhysicsShapeType::Polygon);
        EXPECT_EQ(shape->getTag(), 7);
        EXPECT_EQ(shape->getGroup(), 3);
        EXPECT_EQ(shape->getCategoryBitmask(), 8u);
        EXPECT_EQ(shape->getCollisionBitmask(), 3u);
        // This body's mask is written as -1, not as 4294967295 like the default. Both spellings
        // must end as the same 32 set bits.
        EXPECT_EQ(shape->getContactTestBitmask(), 0xffffffffu);
        EXPECT_EQ(shape->getMaterial(), engine::PhysicsMaterial(2.f, 0.25f, 0.75f));
    }
    // Mass and moment are added with every shape: two triangles of 800 and a box of 20000.
    EXPECT_FLOAT_EQ(body->getMass(), 2.f * (800.f + 800.f + 20000.f));
}

// Radius and offset are both halved by scale 2: 20 gives 10 and {10,-4} gives 5,-2. The body is
// asked for as "ball.png", so building uses the same extension rule as the lookup.
TEST_F(PhysicsShapeCacheTest, CircleFixtureBecomesOneOffsetCircle) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 2.f));
    auto body = cache().createBodyWithName("ball.png");
    ASSERT_TRUE(body);
    ASSERT_EQ(body->getShapeCount(), 1u);
    // The cast doubles as the type check, since it gives null for a shape that is not a circle.
    auto* circle = dynamic_cast<engine::PhysicsShapeCircle*>(body->getFirstShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 10.f);
    expectPoint(circle->getOffset(), 5.f, -2.f);
    EXPECT_FALSE(cache().createBodyWithName("no_such_body"));
}

// The anchor {0.25,1} differs from a sprite's default of 0.5,0.5 on both axes, so a call that
// attached the body but forgot the anchor would be noticed.
TEST_F(PhysicsShapeCacheTest, SetBodyOnSpriteUsesTheDefinitionsAnchor) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    auto sprite = engine::Sprite::create();
    ASSERT_TRUE(cache().setBodyOnSprite("ball", sprite));
    ASSERT_NE(sprite->getPhysicsBody(), nullptr);
    EXPECT_EQ(sprite->getPhysicsBody()->getShapeCount(), 1u);
    expectPoint(sprite->getAnchorPoint(), 0.25f, 1.f);

    // An unknown name must fail before anything is touched: the sprite keeps the body it had and
    // its default anchor.
    auto untouched = engine::Sprite::create();
    auto earlier = engine::PhysicsBody::createCircle(3.f);
    untouched->setPhysicsBody(earlier);
    EXPECT_FALSE(cache().setBodyOnSprite("missing", untouched));
    EXPECT_EQ(untouched->getPhysicsBody(), earlier.get());
    expectPoint(untouched->getAnchorPoint(), 0.5f, 0.5f);
    // The name is known here, so the false can only come from the null sprite.
    EXPECT_FALSE(cache().setBodyOnSprite("ball", nullptr));
}

TEST_F(PhysicsShapeCacheTest, UnreadableOrWrongFormatFilesLeaveTheCacheAlone) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    // The three names fail in different ways: a format number of 2, a plist without bodies or
    // metadata, and a file that does not exist. Removal has to read the file to learn its names,
    // so it fails for the same three.
    for (const char* name : {"format2.plist", "empty.plist", "no_such_file.plist"}) {
        EXPECT_FALSE(cache().addShapesWithFile(file(name), 1.f)) << name;
        EXPECT_FALSE(cache().removeShapesWithFile(file(name))) << name;
    }
    // The format 2 file does define "other", so its absence shows that the format is checked
    // before any body is stored.
    EXPECT_EQ(cache().getBodyDef("other"), nullptr);
    EXPECT_NE(cache().getBodyDef("man_1"), nullptr);
    // Lengths are divided by the scale, so zero has to be refused and not used.
    EXPECT_FALSE(cache().addShapesWithFile(file("bodies.plist"), 0.f));
}

// Both failures stop the load where they are; what was read before stays usable.
TEST_F(PhysicsShapeCacheTest, BrokenFixturesStopTheLoadKeepingWhatWasRead) {
    // One row per broken file, with what must be left of its body b_broken after the load has
    // stopped.
    struct Case {
        const char* file;
        size_t brokenFixtures;     // fixtures the broken body keeps
        size_t lastFixtureShapes;  // polygons its last fixture keeps
    };
    // In unknown_type.plist the EDGE fixture is stored before its type is rejected, which leaves 2
    // fixtures, the last with 0 polygons. In bad_point.plist the single fixture keeps its first
    // triangle and drops the polygon holding "{4,x}", which leaves 1 and 1.
    for (const Case& c : {Case{"unknown_type.plist", 2, 0}, Case{"bad_point.plist", 1, 1}}) {
        SCOPED_TRACE(c.file);
        // Both files use the same three names, so entries from the first round would otherwise
        // satisfy the checks of the second.
        cache().removeAllShapes();
        EXPECT_FALSE(cache().addShapesWithFile(file(c.file), 1.f));
        EXPECT_NE(cache().getBodyDef("a_first"), nullptr);
        EXPECT_EQ(cache().getBodyDef("c_after"), nullptr);
        const BodyDef* broken = cache().getBodyDef("b_broken");
        ASSERT_NE(broken, nullptr);
        ASSERT_EQ(broken->fixtures.size(), c.brokenFixtures);
        const FixtureData& last = *broken->fixtures.back();
        EXPECT_EQ(last.polygons.size(), c.lastFixtureShapes);
        auto body = cache().createBodyWithName("b_broken");
        ASSERT_TRUE(body);
        // Both cases end with one shape: the first from the good fixture, as the EDGE fixture adds
        // none, and the second from the one triangle that was read.
        EXPECT_EQ(body->getShapeCount(), 1u);
    }
    // The failing fixture keeps its common values.
    cache().removeAllShapes();
    // The EDGE fixture overrides the density with 9, which tells it apart from the good fixture
    // with 2. Finding 9 shows that the common values are read before the type is judged.
    EXPECT_FALSE(cache().addShapesWithFile(file("unknown_type.plist"), 1.f));
    EXPECT_FLOAT_EQ(cache().getBodyDef("b_broken")->fixtures.back()->density, 9.f);
    EXPECT_EQ(cache().getBodyDef("b_broken")->fixtures.back()->categoryMask, 8);
}

TEST_F(PhysicsShapeCacheTest, RemovingAFileDropsOnlyItsBodies) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    // The load reports failure but still leaves a_first behind, which gives the removal below an
    // entry from another file that it must not drop.
    EXPECT_FALSE(cache().addShapesWithFile(file("unknown_type.plist"), 1.f));
    EXPECT_TRUE(cache().removeShapesWithFile(file("bodies.plist")));
    for (const char* name : {"man_1", "three", "ball"}) EXPECT_EQ(cache().getBodyDef(name), nullptr) << name;
    EXPECT_NE(cache().getBodyDef("a_first"), nullptr);
    EXPECT_TRUE(cache().removeAllShapes());
    EXPECT_EQ(cache().getBodyDef("a_first"), nullptr);
}

// A body handed out outlives the definitions it was built from.
TEST_F(PhysicsShapeCacheTest, BuiltBodiesAreIndependentOfTheCache) {
    ASSERT_TRUE(cache().addShapesWithFile(file("bodies.plist"), 1.f));
    auto body = cache().createBodyWithName("three");
    // The definitions go before the body is examined, so a shape that still pointed into them
    // would be left dangling.
    cache().removeAllShapes();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getShapeCount(), 3u);
}

TEST_F(PhysicsShapeCacheTest, ContentFilesHoldEveryBodyTheGameAsksFor) {
    // The content paths below are relative and are resolved against this root; the sample files
    // are given by full path and do not need it.
    engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
    ASSERT_TRUE(cache().addShapesWithFile("physics/camera_fields.plist", 1.f));
    ASSERT_TRUE(cache().addShapesWithFile("physics/chars.plist", 1.f));
    std::vector<std::string> names{"camera_field_1",
                                   "girl1_a",
                                   "man1_a",
                                   "man2_a",
                                   "man3_a",
                                   "09_a",
                                   "10_a",
                                   "13_a",
                                   "05_a",
                                   "06_a",
                                   "07_a",
                                   "08_a",
                                   "12_a",
                                   "11_a",
                                   "14_b",
                                   "15_b",
                                   "16_b",
                                   "17_b",
                                   "projector",
                                   "facebook_character",
                                   "twitter_character"};
    // The numbers 11 and 12 are left out of the list, so this test says nothing about bodies with
    // those names.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20})
        names.push_back("camera_character_" + std::to_string(i));
    for (const auto& name : names) {
        auto body = cache().createBodyWithName(name);
        ASSERT_TRUE(body) << name;
        // A definition without usable fixtures would still give a body, but one that can never
        // touch anything, so existence alone is not enough.
        EXPECT_GT(body->getShapeCount(), 0u) << name;
    }
}

}  // namespace

/*
 * Builds patterns through Patern::createWithType and compares the objects they hold with the
 * layout table in PaternLayouts and with figures written out here. The fixture loads physics
 * shapes once, then gives each test a fresh shop, preloaded skeletons and a fixed random seed. A
 * pattern lists its objects in layout order with the optional pickup slots last, and many tests
 * rely on this to reach a fixed object by index. Random choices are checked by membership in a
 * set, by range or by frequency over many draws. The last test draws the layouts into one picture.
 */
#include "game/world/Patern.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Screenshots.h"

#include "app/SkeletonCatalogue.h"
#include "app/SpaceDirector.h"
#include "engine/base/Random.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObject.h"
#include "game/world/PaternLayouts.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"
#include "sp/TempDataFolder.h"

namespace {

// Unequal sides reveal swapped axes, and the numbers keep expected positions easy to work out:
// 0.15 across is 108 and 0.15 up is 150.
constexpr engine::Size kSize{720.f, 1000.f};
// In pattern units, not a fraction: positions come from float products and may be off by a hair.
constexpr float kTolerance = 0.01f;

const std::set<GAME_OBJECT_TYPE> kPlants{GOT_PLANT, GOT_PLANT_2, GOT_CACTUS};
const std::set<GAME_OBJECT_TYPE> kMachines{GOT_COPY_MACHINE, GOT_WATER_TANK};
// The characters owned with nothing bought, which is the state the fixture's empty data folder
// gives. A purchase in a test extends what may be drawn.
const std::set<GAME_OBJECT_TYPE> kFreeCharacters{GOT_GIRL_1, GOT_MAN_1, GOT_MAN_2, GOT_GIRL_2, GOT_GIRL_4};

// Two inclusive ranges, 25 ordinary types and 6 tutorials, 31 in all. The enum values between and
// beyond them have no layout and get a test of their own.
std::vector<PATERN_TYPE> allLayoutTypes() {
    std::vector<PATERN_TYPE> types;
    for (int t = PT_0; t <= PT_24; ++t) types.push_back(static_cast<PATERN_TYPE>(t));
    for (int t = PT_TUTORIAL_1; t <= PT_TUTORIAL_6; ++t) types.push_back(static_cast<PATERN_TYPE>(t));
    return types;
}

// The two types a pickup slot can hold.
bool isBonus(GAME_OBJECT_TYPE type) {
    return type == GOT_COIN || type == GOT_ENERGY;
}

// Setup is split by cost and lifetime: the shape files are read once for the suite, while the
// singletons that hold state are rebuilt around each test.
class PaternTest : public ::testing::Test {
  protected:
    // The shape cache is a singleton that the fixture leaves alone between tests, so one load
    // serves them all. Both files must load before the first pattern is built, and a failure here
    // is fatal.
    static void SetUpTestSuite() {
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(POSELING_TEST_CONTENT_DIR);
        files.setSearchPaths({"HDR"});
        auto* bodies = PhysicsShapeCache::getInstance();
        ASSERT_TRUE(bodies->addShapesWithFile("physics/camera_fields.plist", 1.f));
        ASSERT_TRUE(bodies->addShapesWithFile("physics/chars.plist", 1.f));
    }

    // The folder member is constructed before this body runs, so the shop that is created later
    // already sees the temporary folder. The fixed seed makes the statistical tests repeatable:
    // they pass or fail the same way each run.
    PaternTest() {
        ShopManager::destroyInstance();
        engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
        auto space = SpaceDirector::getInstance();
        preloadGameSkeletons();
        engine::Random::shared().seed(7);
    }

    // Members are destroyed after this body, so the shop is gone before its data folder is.
    ~PaternTest() override {
        ShopManager::destroyInstance();
        SpaceDirector::destroyInstance();
        engine::Director::destroyInstance();
    }

    // The null check is not fatal and the pointer is returned either way, so a failure is reported
    // with its type.
    static engine::RefPtr<Patern> make(PATERN_TYPE type, engine::Size size = kSize) {
        auto pattern = Patern::createWithType(type, size);
        EXPECT_TRUE(pattern) << "type " << type;
        return pattern;
    }

    // Takes the position as fractions of the pattern, as the layouts do. A pattern built with
    // another size needs that size passed here too.
    static void expectAt(const GameObject* object, float fx, float fy, engine::Size size = kSize) {
        EXPECT_NEAR(object->getPositionX(), fx * size.width, kTolerance);
        EXPECT_NEAR(object->getPositionY(), fy * size.height, kTolerance);
    }

    TempDataFolder folder;
};

// Fixed objects and slots of every layout, as the library lists them.
struct LayoutCount {
    PATERN_TYPE type;
    size_t objects;
    size_t slots;
};

// Written out by hand, not read from the library, so a layout change must be repeated here.
// Objects counts the items that are not pickup slots, random characters and plants included: PT_0
// has 6 of them and 2 slots, 8 items together.
constexpr LayoutCount kCounts[] = {
    {PT_0, 6, 2},          {PT_1, 6, 1},          {PT_2, 5, 2},          {PT_3, 4, 2},
    {PT_4, 5, 1},          {PT_5, 5, 2},          {PT_6, 7, 2},          {PT_7, 12, 1},
    {PT_8, 9, 1},          {PT_9, 12, 1},         {PT_10, 5, 1},         {PT_11, 5, 2},
    {PT_12, 8, 2},         {PT_13, 6, 2},         {PT_14, 7, 2},         {PT_15, 5, 2},
    {PT_16, 7, 2},         {PT_17, 6, 2},         {PT_18, 8, 1},         {PT_19, 5, 1},
    {PT_20, 6, 2},         {PT_21, 6, 2},         {PT_22, 6, 2},         {PT_23, 6, 2},
    {PT_24, 9, 2},         {PT_TUTORIAL_1, 2, 0}, {PT_TUTORIAL_2, 2, 0}, {PT_TUTORIAL_3, 2, 0},
    {PT_TUTORIAL_4, 2, 0}, {PT_TUTORIAL_5, 3, 0}, {PT_TUTORIAL_6, 3, 0},
};

TEST_F(PaternTest, EveryLayoutHasItsObjectsAndSlots) {
    // Keeps a newly added layout from going unchecked: the table must have as many rows as there
    // are types.
    ASSERT_EQ(std::size(kCounts), allLayoutTypes().size());
    for (const auto& expected : kCounts) {
        SCOPED_TRACE(testing::Message() << "type " << expected.type);
        const auto items = PaternLayouts::layout(expected.type);
        // Slots are recognised by their pick rule alone, since what they will hold is not decided
        // until a pattern is built.
        const auto slots =
            static_cast<size_t>(std::count_if(items.begin(), items.end(), [](const PaternItem& i) {
                return i.pick == PaternItem::Pick::CoinOrEnergy;
            }));
        EXPECT_EQ(items.size() - slots, expected.objects);
        EXPECT_EQ(slots, expected.slots);
        // Slots come last, so the play loop finds the fixed objects first.
        for (size_t i = 0; i < expected.objects && i < items.size(); ++i)
            EXPECT_NE(items[i].pick, PaternItem::Pick::CoinOrEnergy) << "item " << i;
    }
}

// Walks a built pattern against its layout: each item's object has a type the item allows, sits
// where the item says and carries its extra; an empty slot leaves no object.
TEST_F(PaternTest, EveryTypeBuildsItsLayoutInsideThePattern) {
    for (PATERN_TYPE type : allLayoutTypes()) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        auto pattern = make(type);
        ASSERT_TRUE(pattern);
        EXPECT_EQ(pattern->getPatern_type(), type);
        EXPECT_EQ(pattern->getContentSize(), kSize);
        // Ties the raw pointer list to the scene tree: a child missing from the list, or a listed
        // object without a parent, would change one count.
        ASSERT_EQ(pattern->getChildrenCount(), pattern->objects.size());

        // Index of the next object not yet matched. It moves on only when an item has produced an
        // object, so it falls behind the item index at empty slots.
        size_t next = 0;
        for (const PaternItem& item : PaternLayouts::layout(type)) {
            // The type alone cannot tell which slot a pickup belongs to. If PT_3's first slot is
            // empty and its second filled, the coin at (0.16, 0.8) is the next object when the
            // first slot at (0.9, 0.4) is examined; the position check rejects it there and
            // accepts it one item later.
            if (item.pick == PaternItem::Pick::CoinOrEnergy) {
                // A slot that stayed empty leaves no object; a filled one sits on its spot.
                const bool filled =
                    next < pattern->objects.size() && isBonus(pattern->objects[next]->getType()) &&
                    std::abs(pattern->objects[next]->getPositionY() - item.y * kSize.height) < kTolerance &&
                    std::abs(pattern->objects[next]->getPositionX() - item.xMin * kSize.width) < kTolerance;
                if (!filled) continue;
            }
            // Fatal, because the next line would otherwise index past the end of the list.
            ASSERT_LT(next, pattern->objects.size());
            GameObject* object = pattern->objects[next];
            EXPECT_EQ(pattern->getChildren()[next].get(), object) << "children in creation order";
            ++next;

            const GAME_OBJECT_TYPE got = object->getType();
            // Fixed items must match exactly. For the random picks any member of the set will do,
            // so this holds for any seed.
            switch (item.pick) {
                case PaternItem::Pick::Fixed:
                    EXPECT_EQ(got, item.type);
                    break;
                case PaternItem::Pick::RandomCharacter:
                    EXPECT_TRUE(kFreeCharacters.contains(got)) << got;
                    break;
                case PaternItem::Pick::RandomPlant:
                    EXPECT_TRUE(kPlants.contains(got)) << got;
                    break;
                case PaternItem::Pick::RandomMachine:
                    EXPECT_TRUE(kMachines.contains(got)) << got;
                    break;
                case PaternItem::Pick::CoinOrEnergy:
                    EXPECT_TRUE(isBonus(got)) << got;
                    break;
            }

            // An item with a range may sit anywhere between xMin and xMax. Where xMax is not above
            // xMin, the maximum folds the range to a point and the object must stand at xMin.
            const engine::Vec2 at = object->getPosition();
            EXPECT_GE(at.x, item.xMin * kSize.width - kTolerance);
            EXPECT_LE(at.x, std::max(item.xMin, item.xMax) * kSize.width + kTolerance);
            EXPECT_NEAR(at.y, item.y * kSize.height, kTolerance);
            // Centres stay on the pattern; x = 0 or 1 puts half an object over the edge.
            EXPECT_TRUE(engine::Rect(engine::Vec2(), kSize).containsPoint(at));

            // Mirroring shows as a negative scale on one axis. Only the sign is checked, because
            // the size of the scale belongs to the object and not to the layout.
            switch (item.extra) {
                case PaternItem::Extra::None:
                    break;
                case PaternItem::Extra::Rotation:
                    EXPECT_FLOAT_EQ(object->getRotation(), item.rotation);
                    break;
                case PaternItem::Extra::MirrorX:
                    EXPECT_LT(object->getScaleX(), 0.f);
                    EXPECT_GT(object->getScaleY(), 0.f);
                    break;
                case PaternItem::Extra::MirrorYRotate180:
                    EXPECT_GT(object->getScaleX(), 0.f);
                    EXPECT_LT(object->getScaleY(), 0.f);
                    EXPECT_FLOAT_EQ(object->getRotation(), 180.f);
                    break;
            }
            // Objects are told the size of the pattern they stand in.
            EXPECT_EQ(object->getPatenrn_size(), kSize);
        }
        // Catches surplus objects, such as a pickup placed away from its slot, which the loop
        // above would skip over.
        EXPECT_EQ(next, pattern->objects.size()) << "objects the layout does not account for";
    }
}

TEST_F(PaternTest, TutorialThreeHoldsTwoCharactersInOppositeCorners) {
    auto pattern = make(PT_TUTORIAL_3);
    ASSERT_EQ(pattern->objects.size(), 2u);
    // The characters are random, so the category is checked and not the type.
    for (GameObject* object : pattern->objects)
        EXPECT_EQ(Shop::getItemCategory(object->getType()), GOTC_OFFICE_CHARACTERS);
    expectAt(pattern->objects[0], 0.15f, 0.85f);
    expectAt(pattern->objects[1], 0.85f, 0.15f);
    // Plain numbers, 0.15 x 720 and 0.15 x 1000, so that the test does not rest on expectAt's
    // arithmetic alone.
    EXPECT_NEAR(pattern->objects[0]->getPositionX(), 108.f, kTolerance);
    EXPECT_NEAR(pattern->objects[1]->getPositionY(), 150.f, kTolerance);
}

// Tutorials come in left and right versions. An object at x in one must stand at 720 - x in the
// other at the same height, so the character at 108 in PT_TUTORIAL_3 pairs with one at 612 in
// PT_TUTORIAL_4.
TEST_F(PaternTest, TutorialPairsAreMirrorImages) {
    const std::pair<PATERN_TYPE, PATERN_TYPE> pairs[] = {
        {PT_TUTORIAL_1, PT_TUTORIAL_2}, {PT_TUTORIAL_3, PT_TUTORIAL_4}, {PT_TUTORIAL_5, PT_TUTORIAL_6}};
    for (const auto& [left, right] : pairs) {
        SCOPED_TRACE(testing::Message() << left << " and " << right);
        auto a = make(left);
        auto b = make(right);
        ASSERT_EQ(a->objects.size(), b->objects.size());
        for (size_t i = 0; i < a->objects.size(); ++i) {
            EXPECT_NEAR(a->objects[i]->getPositionX(), kSize.width - b->objects[i]->getPositionX(),
                        kTolerance);
            EXPECT_NEAR(a->objects[i]->getPositionY(), b->objects[i]->getPositionY(), kTolerance);
            // Each pattern draws its own random characters, so the pair need only agree in
            // category.
            EXPECT_EQ(Shop::getItemCategory(a->objects[i]->getType()),
                      Shop::getItemCategory(b->objects[i]->getType()));
        }
    }
}

// An unknown type is not an error: the caller still gets a pattern that keeps its type and size
// but has no children. The values cover the neighbours of both ranges, a negative number and one
// far outside.
TEST_F(PaternTest, TypesWithoutALayoutAreEmpty) {
    for (int value : {25, 1000, 1007, -1, 26, 1008, 999999}) {
        SCOPED_TRACE(testing::Message() << "type " << value);
        const auto type = static_cast<PATERN_TYPE>(value);
        auto pattern = make(type);
        ASSERT_TRUE(pattern);
        EXPECT_TRUE(pattern->objects.empty());
        EXPECT_EQ(pattern->getChildrenCount(), 0u);
        EXPECT_EQ(pattern->getPatern_type(), type);
        EXPECT_EQ(pattern->getContentSize(), kSize);
    }
}

// Layout positions are fractions, so the same pattern must fit any size. At 320 x 200, object 0
// lands at (0, 80) and object 5 at (262.4, 162).
TEST_F(PaternTest, PatternsAreCentreAnchoredAndScaleTheirLayoutToTheirSize) {
    const engine::Size sizes[] = {kSize, {1080.f, 1536.f}, {1080.f, 0.58f * 1920.f}, {320.f, 200.f}};
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        auto pattern = make(PT_0, size);
        EXPECT_EQ(pattern->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        // At least six, not exactly six: a filled pickup slot adds to the fixed objects.
        ASSERT_GE(pattern->objects.size(), 6u);
        EXPECT_EQ(pattern->objects[0]->getType(), GOT_CUBICLE_WALL);
        expectAt(pattern->objects[0], 0.f, 0.4f, size);
        // Index 5 is the last fixed object of PT_0, so the pickups behind it cannot shift it.
        expectAt(pattern->objects[5], 0.82f, 0.81f, size);
        EXPECT_EQ(pattern->objects[5]->getPatenrn_size(), size);
    }
}

// With its centre at x = 0, half of the wall lies outside the pattern.
TEST_F(PaternTest, FirstWallOfPatternZeroIsCentredOnTheLeftEdge) {
    auto pattern = make(PT_0);
    EXPECT_NEAR(pattern->objects[0]->getPositionX(), 0.f, kTolerance);
    EXPECT_NEAR(pattern->objects[0]->getPositionY(), 400.f, kTolerance);
}

TEST_F(PaternTest, LectureRoomHasSixChairsTurnedAroundFacingTheProjector) {
    auto pattern = make(PT_24);
    // Nine fixed objects, plus up to two pickups.
    ASSERT_GE(pattern->objects.size(), 9u);
    EXPECT_EQ(pattern->objects[0]->getType(), GOT_PROJECTOR);
    EXPECT_FLOAT_EQ(pattern->objects[0]->getRotation(), 0.f);
    expectAt(pattern->objects[0], 0.5f, 0.82f);
    const engine::Vec2 chairs[] = {{0.4f, 0.6f}, {0.6f, 0.6f}, {0.4f, 0.4f},
                                   {0.6f, 0.4f}, {0.4f, 0.2f}, {0.6f, 0.2f}};
    // Object 0 is the projector, so chair i is object i + 1. The chairs run in rows from the
    // front, left before right, and indices 7 and 8 are left for the plants.
    for (size_t i = 0; i < std::size(chairs); ++i) {
        SCOPED_TRACE(testing::Message() << "chair " << i);
        GameObject* chair = pattern->objects[i + 1];
        EXPECT_EQ(chair->getType(), GOT_CHAIR);
        EXPECT_FLOAT_EQ(chair->getRotation(), 180.f);
        expectAt(chair, chairs[i].x, chairs[i].y);
    }
    for (size_t i = 7; i < 9; ++i) EXPECT_TRUE(kPlants.contains(pattern->objects[i]->getType()));
}

// Extras of the layouts where the object's own rotation or scale is overridden; one line each.
struct ExtraCase {
    PATERN_TYPE type;
    // Position in the pattern's object list. It equals the layout index only because fixed objects
    // come before the slots, so it must not point at a pickup.
    size_t index;
    GAME_OBJECT_TYPE object;  // GOT_NONE: a random machine
    float rotation;
    // Only the sign matters: -1 stands for a mirrored axis and 1 for an upright one.
    float scaleXSign;
    float scaleYSign;
};

// Covers the kinds of extra: a plain turn, a mirrored x, a mirrored y with a half turn, and none.
// The rows with rotation 0 matter for objects that would turn themselves if the layout did not say
// otherwise.
constexpr ExtraCase kExtras[] = {
    {PT_1, 1, GOT_CUBICLE_WALL, 0.f, -1.f, 1.f},  // mirrored on the right edge
    {PT_12, 5, GOT_CUBICLE_WALL, 180.f, 1.f, -1.f}, {PT_16, 0, GOT_CUBICLE_WALL, 180.f, 1.f, -1.f},
    {PT_7, 0, GOT_PC_TABLE, 0.f, 1.f, 1.f},  // a desk turns itself to 180 unless told
    {PT_7, 4, GOT_CHAIR, 180.f, 1.f, 1.f},          {PT_8, 4, GOT_PC_TABLE, -90.f, 1.f, 1.f},
    {PT_13, 4, GOT_PC_TABLE, -225.f, 1.f, 1.f},     {PT_10, 4, GOT_CHAIR, -20.f, 1.f, 1.f},
    {PT_6, 5, GOT_NONE, -90.f, 1.f, 1.f},           {PT_12, 4, GOT_NONE, 0.f, 1.f, 1.f},
    {PT_17, 4, GOT_PLANSHET, 90.f, 1.f, 1.f},       {PT_21, 1, GOT_PLANSHET, -90.f, 1.f, 1.f},
    {PT_19, 4, GOT_PROJECTOR, 90.f, 1.f, 1.f},      {PT_22, 0, GOT_PROJECTOR, -90.f, 1.f, 1.f},
    {PT_5, 0, GOT_PC_TABLE, 180.f, 1.f, 1.f},  // no extra: the desk keeps its own 180
};

TEST_F(PaternTest, ExtrasReplaceTheObjectsOwnRotationOrMirrorIt) {
    // Several seeds change the random machines and plants around the tested objects, and the
    // extras must come out the same each time.
    for (int seed = 1; seed <= 3; ++seed) {
        engine::Random::shared().seed(static_cast<uint64_t>(seed));
        for (const auto& c : kExtras) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " item " << c.index << " seed " << seed);
            auto pattern = make(c.type);
            ASSERT_GT(pattern->objects.size(), c.index);
            GameObject* object = pattern->objects[c.index];
            if (c.object == GOT_NONE)
                EXPECT_TRUE(kMachines.contains(object->getType())) << object->getType();
            else
                EXPECT_EQ(object->getType(), c.object);
            EXPECT_FLOAT_EQ(object->getRotation(), c.rotation);
            // Compares signs, not values, so the object's own scaling does not need to be known
            // here.
            EXPECT_EQ(std::signbit(object->getScaleX()), c.scaleXSign < 0.f);
            EXPECT_EQ(std::signbit(object->getScaleY()), c.scaleYSign < 0.f);
        }
    }
}

TEST_F(PaternTest, PatternEightDrawsThePlantsAlongTheWallsAtRandomX) {
    std::set<float> firstPlantXs;
    for (int n = 0; n < 20; ++n) {
        auto pattern = make(PT_8);
        ASSERT_GE(pattern->objects.size(), 9u);
        // The first three plants share the left range and the fourth has the right one, which in
        // pattern units is 57.6 to 86.4 and 590.4 to 612. The upper ends are exclusive, and the
        // lower ones allow for the rounding of the division.
        for (size_t i = 0; i < 3; ++i) {
            const float x = pattern->objects[i]->getPositionX() / kSize.width;
            EXPECT_GE(x, 0.08f - 1e-6f);
            EXPECT_LT(x, 0.12f);
        }
        const float x = pattern->objects[3]->getPositionX() / kSize.width;
        EXPECT_GE(x, 0.82f - 1e-6f);
        EXPECT_LT(x, 0.85f);
        firstPlantXs.insert(pattern->objects[0]->getPositionX());
    }
    // Twenty patterns could give twenty values. Repeats are tolerated, but an x drawn once and
    // reused would leave a single one.
    EXPECT_GT(firstPlantXs.size(), 10u) << "x is drawn per pattern";
}

// The shares follow from trying the coin first. It succeeds in 0.25 of cases, energy at 0.20 is
// tried only in the other 0.75, giving 0.15, and 0.60 of the slots stay empty.
TEST_F(PaternTest, SlotsHoldACoinAQuarterOfTheTimeAndEnergyAboutOneInSeven) {
    // PT_3: four fixed objects, slots at (0.9, 0.4) and (0.16, 0.8) where nothing else stands.
    const engine::Vec2 slots[] = {{0.9f * kSize.width, 0.4f * kSize.height},
                                  {0.16f * kSize.width, 0.8f * kSize.height}};
    constexpr int kPatterns = 600;
    int coins = 0, energies = 0, empties = 0;
    for (int n = 0; n < kPatterns; ++n) {
        auto pattern = make(PT_3);
        for (const engine::Vec2& at : slots) {
            int here = 0;
            for (GameObject* object : pattern->objects) {
                // Pickups are identified by where they stand, because an empty first slot shifts
                // the index of the second.
                if (object->getPosition().distance(at) > kTolerance) continue;
                ++here;
                if (object->getType() == GOT_COIN) ++coins;
                if (object->getType() == GOT_ENERGY) ++energies;
            }
            ASSERT_LE(here, 1) << "a slot holds one pickup at most";
            if (here == 0) ++empties;
        }
    }
    const double total = 2.0 * kPatterns;
    // About four standard deviations at 1200 slots.
    EXPECT_NEAR(coins / total, 0.25, 0.05);
    EXPECT_NEAR(energies / total, 0.15, 0.04);
    EXPECT_NEAR(empties / total, 0.60, 0.06);
}

// Here the two chances are asked separately, so energy shows its full 0.20 and not the 0.15 left
// to it in a slot. The tolerance is about five standard deviations at this number of draws.
TEST_F(PaternTest, CoinAndEnergyChancesAreTwentyFiveAndTwentyPercent) {
    constexpr int kDraws = 100000;
    int coins = 0, energies = 0;
    for (int n = 0; n < kDraws; ++n) {
        coins += Patern::can_add_coin() ? 1 : 0;
        energies += Patern::can_add_energy() ? 1 : 0;
    }
    EXPECT_NEAR(coins / double(kDraws), 0.25, 0.007);
    EXPECT_NEAR(energies / double(kDraws), 0.20, 0.007);
}

TEST_F(PaternTest, PlantsAndMachinesAreDrawnUniformly) {
    constexpr int kDraws = 6000;
    std::map<GAME_OBJECT_TYPE, int> plants, machines;
    for (int n = 0; n < kDraws; ++n) {
        ++plants[Patern::get_random_plant()];
        ++machines[Patern::get_random_animated_object()];
    }
    // A type that was never drawn has no entry in the map, and the loop below would miss it, so
    // the number of entries is checked first.
    ASSERT_EQ(plants.size(), 3u);
    for (const auto& [type, count] : plants) {
        EXPECT_TRUE(kPlants.contains(type)) << type;
        EXPECT_NEAR(count / double(kDraws), 1.0 / 3.0, 0.03) << type;
    }
    ASSERT_EQ(machines.size(), 2u);
    for (const auto& [type, count] : machines) {
        EXPECT_TRUE(kMachines.contains(type)) << type;
        EXPECT_NEAR(count / double(kDraws), 0.5, 0.03) << type;
    }
}

TEST_F(PaternTest, RandomCharactersComeFromTheUnlockedOnesOnly) {
    std::map<GAME_OBJECT_TYPE, int> seen;
    constexpr int kDraws = 5000;
    // With nothing bought, the draw is among five characters, so each should take about a fifth,
    // or 1000 of the 5000.
    for (int n = 0; n < kDraws; ++n) ++seen[Patern::get_random_char()];
    ASSERT_EQ(seen.size(), kFreeCharacters.size());
    for (const auto& [type, count] : seen) {
        EXPECT_TRUE(kFreeCharacters.contains(type)) << type;
        EXPECT_NEAR(count / double(kDraws), 0.2, 0.03) << type;
    }
}

TEST_F(PaternTest, ANewlyUnlockedCharacterAppearsInTheNextPatterns) {
    // The purchase is made after the fixture's setup and before the first pattern, so it shows
    // that the choice is made from the shop's current state.
    ShopManager::getInstance()->set_item_purchase(GOT_GIRL_GUITAR);
    std::set<GAME_OBJECT_TYPE> allowed = kFreeCharacters;
    allowed.insert(GOT_GIRL_GUITAR);
    bool found = false;
    // Stops at the first hit. Sixty patterns of four characters give up to 240 draws from six
    // candidates, so missing the new one every time is practically impossible.
    for (int n = 0; n < 60 && !found; ++n) {
        auto pattern = make(PT_18);  // four characters
        for (GameObject* object : pattern->objects) {
            // Plants, furniture and pickups share the list and say nothing about the shop.
            if (Shop::getItemCategory(object->getType()) != GOTC_OFFICE_CHARACTERS) continue;
            EXPECT_TRUE(allowed.contains(object->getType())) << object->getType();
            found = found || object->getType() == GOT_GIRL_GUITAR;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(PaternTest, RemovingThePatternTakesItsObjectsWithIt) {
    auto scene = engine::Scene::create();
    auto pattern = make(PT_7);
    scene->addChild(pattern);
    ASSERT_GE(pattern->objects.size(), 12u);
    // A second reference keeps this object readable after its pattern is gone.
    engine::RefPtr<GameObject> watched = pattern->objects[0];
    EXPECT_EQ(watched->getParent(), pattern.get());
    // The scene lets go, but the local reference keeps the pattern and its children together.
    pattern->removeFromParent();
    EXPECT_EQ(watched->getParent(), pattern.get()) << "objects stay with their pattern";
    // The last reference to the pattern goes here. Its child loses the parent link, and only the
    // watching reference is left, so the count is 1; the objects list holds plain pointers and
    // adds nothing.
    pattern.reset();
    EXPECT_EQ(watched->getParent(), nullptr);
    EXPECT_EQ(watched->getReferenceCount(), 1u) << "the pattern's list held no reference";
}

// PT_8 is a good probe because it draws plant positions as well as types. The generator is
// reseeded before each build, since a build uses up random numbers and the next would otherwise
// start elsewhere.
TEST_F(PaternTest, TheSameSeedBuildsTheSamePattern) {
    auto build = [](uint64_t seed) {
        engine::Random::shared().seed(seed);
        auto pattern = Patern::createWithType(PT_8, kSize);
        std::vector<std::pair<int, engine::Vec2>> out;
        // Types and positions are copied out because the objects die with the pattern at the end
        // of the lambda.
        for (GameObject* object : pattern->objects)
            out.emplace_back(object->getType(), object->getPosition());
        return out;
    };
    EXPECT_EQ(build(42), build(42));
    EXPECT_NE(build(42), build(43));
}

// A headless picture of every layout, for looking at them: screenshots/pattern_sheet.png in the build
// folder.
TEST_F(PaternTest, SheetOfEveryLayoutRendersHeadless) {
    constexpr int kWidth = 1080, kHeight = 1920;
    auto renderer = engine::SdlRenderer::createSoftware(kWidth, kHeight);
    ASSERT_TRUE(renderer);
    auto* director = engine::Director::getInstance();
    // The director keeps a raw pointer to the renderer, so it has to be cleared before the
    // renderer is destroyed below.
    director->setRenderer(renderer.get());
    director->setClearColor({236, 232, 222, 255});

    auto scene = engine::Scene::create();
    const auto types = allLayoutTypes();
    constexpr int kColumns = 5;
    // Rounds up: 31 types in 5 columns give (31 + 4) / 5 = 7 rows, with one cell in the last.
    const int rows = static_cast<int>((types.size() + kColumns - 1) / kColumns);
    const float cellW = float(kWidth) / kColumns;
    const float cellH = float(kHeight) / rows;
    // Each pattern at play size (1080 × 0.8 of 1920, tutorials 0.55), scaled into its cell.
    for (size_t i = 0; i < types.size(); ++i) {
        const bool tutorial = types[i] >= PT_TUTORIAL_1;
        const engine::Size size{1080.f, (tutorial ? 0.55f : 0.8f) * 1920.f};
        auto pattern = make(types[i], size);
        // The tighter side decides, with 6 percent left as margin. In a cell of 216 x 274.3 an
        // ordinary pattern of 1080 x 1536 is limited by its height to about 0.168, and a tutorial
        // of 1080 x 1056 by its width to 0.188.
        const float scale = std::min(cellW * 0.94f / size.width, cellH * 0.94f / size.height);
        auto frame = engine::Sprite::create();
        // Four units larger than the floor laid over it, which leaves a border of two on each
        // side.
        frame->setContentSize({size.width * scale + 4.f, size.height * scale + 4.f});
        frame->setColor({120, 120, 120});
        auto floor = engine::Sprite::create();
        floor->setContentSize(size * scale);
        floor->setColor({250, 248, 242});
        // Fills the sheet from the top left. The y axis points up, so the row is subtracted from
        // the height: type index 7 is column 2, row 1, centred at x = 540 and y of about 1509. The
        // division i / kColumns is meant to be whole.
        const engine::Vec2 centre{(float(i % kColumns) + 0.5f) * cellW,
                                  float(kHeight) - (float(i / kColumns) + 0.5f) * cellH};
        frame->setPosition(centre);
        floor->setPosition(centre);
        pattern->setScale(scale);
        pattern->setPosition(centre);
        // Added from back to front: border, floor, then the pattern.
        scene->addChild(frame);
        scene->addChild(floor);
        scene->addChild(pattern);
        auto name =
            engine::Label::createWithTTF(std::to_string(types[i]), "fonts/Odin Rounded - Bold.otf", 22.f);
        // Without the font the sheet is still drawn, only without type numbers.
        if (name) {
            name->setColor({90, 90, 90});
            name->setAnchorPoint({0.f, 1.f});
            name->setPosition(centre.x - size.width * scale * 0.5f + 6.f,
                              centre.y + size.height * scale * 0.5f - 4.f);
            // Lifted above the patterns, so neither this cell nor a later one covers the number.
            scene->addChild(name, 1);
        }
    }
    director->runWithScene(scene);
    director->mainLoopStep();                               // switches to the scene
    for (int n = 0; n < 30; ++n) director->mainLoopStep();  // animations past their start delays
    renderer->drawFrame(*scene);
    EXPECT_TRUE(renderer->saveFrameToPng(testing_support::screenshotPath("pattern_sheet.png")));
    // The director lets go of the renderer and is destroyed, then queued work runs, and only after
    // that does the renderer go.
    director->setRenderer(nullptr);
    engine::Director::destroyInstance();
    engine::MainThreadQueue::shared().drain();
    renderer.reset();
}

}  // namespace

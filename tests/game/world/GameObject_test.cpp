/*
 * Builds the office's objects of each kind and checks their size, look, physics body, rotation,
 * highlight and sound against real content files. Skeletal props and pickups carry their look and
 * body on a container node, while office characters have two sprites, a first pose with the body
 * and a second one that the highlight fades in. The setup points the engine's singletons at test
 * content and a temporary folder and fills the shape and skeleton caches, from which objects are
 * then built. Sizes follow from the pattern width, and a seeded random generator makes the drawn
 * values repeatable.
 */
#include "game/world/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/SkeletonCatalogue.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"
#include "support/TempDir.h"

namespace {

using engine::RefPtr;

constexpr float kWidth = 720.f;

// The expected width of an object, for example 720 * 0.05 * 1.45 = 52.2 for the coin.
float sideOf(float factor, float width = kWidth) {
    return width * factor * 1.45f;
}

class GameObjectTest : public ::testing::Test {
  protected:
    // The content root and the writable path are set before anything loads or stores. The old user
    // defaults are then dropped, so the next ones start from the temporary folder. Sounds are
    // preloaded only once the silent audio engine is in place, and the fixed seed makes random
    // sizes and turns the same on each run.
    void SetUp() override {
        useContent(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setWritablePath(data.path());
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        SoundDirector::preload_sounds();
        auto* director = engine::Director::getInstance();
        director->setFrameSize({1080.f, 1920.f});
        director->setContentScaleFactor(SpaceDirector::getInstance()->getContentScaleFactor());
        fillCaches();
        engine::Random::shared().seed(7);
    }
    void TearDown() override {
        // Comes first because some tests install a sink that writes to a local vector. That vector
        // is gone by now, and a line logged during the teardown would reach it.
        engine::setLogSink(nullptr);
        engine::Director::destroyInstance();
        PhysicsShapeCache::getInstance()->removeAllShapes();
        SpaceDirector::destroyInstance();
        SoundDirector::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
        // Some tests point the content root at a folder that is deleted when they end, so it is
        // set back here.
        useContent(POSELING_TEST_CONTENT_DIR);
    }

    static void useContent(const std::string& root) {
        engine::FileUtils::getInstance().setContentRoot(root);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
    }
    // ASSERT_TRUE leaves only this function. If a shape file fails to load, the skeletons are not
    // preloaded and the caller still goes on.
    static void fillCaches() {
        const float scale = SpaceDirector::getInstance()->getPhysicsParserPtmFactor();
        ASSERT_TRUE(
            PhysicsShapeCache::getInstance()->addShapesWithFile("physics/camera_fields.plist", scale));
        ASSERT_TRUE(PhysicsShapeCache::getInstance()->addShapesWithFile("physics/chars.plist", scale));
        preloadGameSkeletons();
    }

    // Runs one main loop step before returning, so the tests start with a scene that is already
    // running. The caller gets a plain pointer and owns nothing.
    engine::Scene* runScene() {
        auto scene = engine::Scene::createWithPhysics();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoopStep();
        return scene;
    }
    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoopStep();
    }
    // The pattern is 1.5 times as high as it is wide. A fatal assertion cannot be used in a
    // function that returns a value, so after a failed creation the caller gets null.
    static RefPtr<GameObject> make(GAME_OBJECT_TYPE type, float width = kWidth) {
        auto object = GameObject::createWithType(type, {width, width * 1.5f});
        EXPECT_TRUE(object) << type;
        return object;
    }
    // The skeleton is the first child of the body node. An object without a body node, without
    // children or with another kind of child gives null.
    static engine::SkeletonAnimation* skeletonOf(const GameObject& object) {
        auto* node = object.getBodyNode();
        if (!node || node->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<engine::SkeletonAnimation*>(node->getChildren().front().get());
    }
    // Looks only at track 0 and folds name and loop flag into one string, such as "idle/loop". An
    // empty string means that nothing is playing.
    static std::string trackAnimation(const engine::SkeletonAnimation* skeleton) {
        const auto* entry = skeleton->getInstance().getState().getCurrent(0);
        return entry && entry->animation ? entry->animation->getName() + (entry->loop ? "/loop" : "") : "";
    }

    testing_support::TempDir data;
};

TEST_F(GameObjectTest, FreshObjectHasTheDefaultsAndDrawsNothingItself) {
    auto coin = make(GOT_COIN);
    EXPECT_EQ(coin->getType(), GOT_COIN);
    EXPECT_FLOAT_EQ(coin->getPatenrn_size().width, kWidth);
    EXPECT_FALSE(coin->getIsHighlighted());
    EXPECT_FALSE(coin->getIsSnapshoted());
    EXPECT_TRUE(coin->getIsActive());
    // The object itself is fully transparent while its body node is opaque, so code that fades the
    // look has to work on the inner nodes.
    EXPECT_EQ(coin->getOpacity(), 0);
    EXPECT_EQ(coin->getMainNode(), nullptr);  // skeletal: only the container carries the look
    EXPECT_EQ(coin->getPoseOverlay(), nullptr);
    EXPECT_EQ(coin->getEffectAnimation(), nullptr);
    ASSERT_NE(coin->getBodyNode(), nullptr);
    EXPECT_EQ(coin->getBodyNode()->getParent(), coin.get());
    EXPECT_EQ(coin->getBodyNode()->getOpacity(), 255);
}

TEST_F(GameObjectTest, CoinAndEnergyOfA720WidePattern) {
    auto coin = make(GOT_COIN);
    EXPECT_NEAR(coin->getContentSize().width, 52.2f, 1e-3f);
    auto* circle =
        dynamic_cast<engine::PhysicsShapeCircle*>(coin->getBodyNode()->getPhysicsBody()->getFirstShape());
    ASSERT_NE(circle, nullptr);
    // Half the width times 1.4, 26.1 * 1.4 = 36.54. The body reaches beyond the picture, so a coin
    // is touched a little before the images meet.
    EXPECT_NEAR(circle->getRadius(), 36.54f, 1e-3f);
    EXPECT_NEAR(make(GOT_ENERGY)->getContentSize().width, 46.98f, 1e-3f);
}

// The factor is the object's share of the pattern width before the 1.45. For a circle fw scales
// half the width and fh is unused. For a box they scale the container's width and height, so the
// copy machine is 720 * 0.135 * 1.45 = 140.94 wide with a body of 91.61. A polygon comes from the
// shape files and uses neither.
struct PropCase {
    GAME_OBJECT_TYPE type;
    float factor;
    engine::PhysicsShapeType shape;
    float fw;
    float fh;
    uint32_t category;
    int tag;
    const char* animation;
};

// Skeletal props and pickups: the container is S wide at scale 1, the body is sized in its units.
TEST_F(GameObjectTest, SkeletalLooksBodiesAndIdentity) {
    using engine::PhysicsShapeType;
    const PropCase cases[] = {
        {GOT_COIN, 0.05f, PhysicsShapeType::Circle, 1.4f, 0, CATEGORY_COIN, TAG_COIN, "idle"},
        {GOT_ENERGY, 0.045f, PhysicsShapeType::Circle, 1.4f, 0, CATEGORY_ENERGY, TAG_ENERGY, "idle"},
        {GOT_PLANT, 0.1f, PhysicsShapeType::Circle, 0.8f, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_CACTUS, 0.1f, PhysicsShapeType::Circle, 0.8f, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_PLANT_2, 0.1f, PhysicsShapeType::Circle, 0.8f, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_CHAIR, 0.08f, PhysicsShapeType::Circle, 0.95f, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_WATER_TANK, 0.1f, PhysicsShapeType::Circle, 0.9f, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_COPY_MACHINE, 0.135f, PhysicsShapeType::Box, 0.65f, 0.55f, CATEGORY_OBSTACLE, TAG_OBSTACLE,
         "copy_machine"},
        {GOT_PC_TABLE, 0.22f, PhysicsShapeType::Box, 0.8f, 0.75f, CATEGORY_OBSTACLE, TAG_OBSTACLE,
         "table_computer"},
        {GOT_PLANSHET, 0.15f, PhysicsShapeType::Box, 0.8f, 0.75f, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
        {GOT_PROJECTOR, 0.25f, PhysicsShapeType::Polygon, 0, 0, CATEGORY_OBSTACLE, TAG_OBSTACLE, "idle"},
    };
    auto* scene = runScene();
    // Holds the objects for the second half of the test, together with pointers into the table of
    // cases, which lives as long.
    std::vector<std::pair<const PropCase*, RefPtr<GameObject>>> made;
    for (const PropCase& c : cases) {
        SCOPED_TRACE(c.type);
        auto object = make(c.type);
        const float side = sideOf(c.factor);
        auto* container = object->getBodyNode();
        ASSERT_NE(container, nullptr);
        EXPECT_NEAR(object->getContentSize().width, side, 1e-3f);
        EXPECT_FLOAT_EQ(container->getScale(), 1.f);
        EXPECT_NEAR(container->getContentSize().width, side, 1e-3f);
        EXPECT_NEAR(object->getContentSize().height, container->getContentSize().height, 1e-3f);
        EXPECT_GT(container->getContentSize().height, 0.f);
        EXPECT_NEAR(container->getPositionX(), side * 0.5f, 1e-3f);
        auto* skeleton = skeletonOf(*object);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_NEAR(skeleton->getBoundingBox().size.width, side, 1e-2f);
        EXPECT_EQ(trackAnimation(skeleton), "");  // setup pose until the start delay has passed

        EXPECT_EQ(object->getTag(), c.tag);
        auto* body = container->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        ASSERT_GE(body->getShapeCount(), 1u);
        EXPECT_EQ(body->getCategoryBitmask(), c.category);
        // With every bit set a touch by any category is reported. The body is not dynamic, so
        // being hit does not push the prop away.
        EXPECT_EQ(body->getContactTestBitmask(), 0xffffffffu);
        EXPECT_FALSE(body->isDynamic());
        auto* shape = body->getFirstShape();
        EXPECT_EQ(shape->getType(), c.shape);
        if (c.shape == engine::PhysicsShapeType::Circle) {
            EXPECT_NEAR(static_cast<engine::PhysicsShapeCircle*>(shape)->getRadius(), 0.5f * side * c.fw,
                        1e-3f);
        } else if (c.shape == engine::PhysicsShapeType::Box) {
            const auto size = static_cast<engine::PhysicsShapeBox*>(shape)->getSize();
            EXPECT_NEAR(size.width, side * c.fw, 1e-3f);
            EXPECT_NEAR(size.height, container->getContentSize().height * c.fh, 1e-3f);
        }
        // A polygon brings its material from the shape file, so only the shapes made in code are
        // checked for zero bounce and friction.
        if (c.shape != engine::PhysicsShapeType::Polygon) {
            EXPECT_FLOAT_EQ(shape->getRestitution(), 0.f);
            EXPECT_FLOAT_EQ(shape->getFriction(), 0.f);
        }
        // In the scene, so that the frames stepped below run its start delay.
        scene->addChild(object);
        made.emplace_back(&c, object);
    }
    // 121 frames are just over two seconds at 60 a second.
    step(2 * 60 + 1);  // past the longest start delay
    for (const auto& [c, object] : made)
        EXPECT_EQ(trackAnimation(skeletonOf(*object)), std::string(c->animation) + "/loop") << c->type;
}

struct CharacterCase {
    GAME_OBJECT_TYPE type;
    float factor;
};

TEST_F(GameObjectTest, OfficeCharactersWearPoseAWithPoseBReadyAboveIt) {
    const CharacterCase cases[] = {
        {GOT_GIRL_1, 0.11f},
        {GOT_MAN_1, 0.1f},
        {GOT_MAN_2, 0.115f},
        {GOT_PIZZA_BOY, 0.125f},
        {GOT_BOY_WITH_GLASSES, 0.09f},
        {GOT_CHINA_BOY, 0.0725f},
        {GOT_ELECTRIC_MAN, 0.1f},
        {GOT_GIRL_2, 0.07f},
        {GOT_GIRL_3, 0.1f},
        {GOT_GIRL_4, 0.09f},
        {GOT_GIRL_5, 0.105f},
        {GOT_SKATE_BOY, 0.1f},
        {GOT_SLEEPING_BOY, 0.105f},
        {GOT_GYM_BOY, 0.08f},
        {GOT_MANAGER_BOY, 0.08f},
        {GOT_GIRL_PAPERS, 0.12f},
        {GOT_GIRL_GUITAR, 0.072f},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.type);
        auto object = make(c.type);
        const float side = sideOf(c.factor);
        engine::Sprite* poseA = object->getMainNode();
        engine::Sprite* poseB = object->getPoseOverlay();
        ASSERT_NE(poseA, nullptr);
        ASSERT_NE(poseB, nullptr);
        // Pose A doubles as the body node, so the physics body hangs on the sprite that the
        // highlight later hides.
        EXPECT_EQ(object->getBodyNode(), poseA);
        EXPECT_FALSE(poseA->isTextureMissing());
        EXPECT_FALSE(poseB->isTextureMissing());
        // The sprite is scaled to reach this width, unlike the skeletal container, which stays at
        // scale 1. The bounding box is therefore measured, not the content size.
        EXPECT_NEAR(poseA->getBoundingBox().size.width, side, 1e-2f);
        EXPECT_NEAR(object->getContentSize().width, side, 1e-3f);
        EXPECT_NEAR(object->getContentSize().height, poseA->getBoundingBox().size.height, 1e-2f);
        EXPECT_NEAR(poseA->getPositionY(), object->getContentSize().height * 0.5f, 1e-3f);
        EXPECT_TRUE(poseA->isVisible());

        // Pose B has the same scale, place and turn as pose A, otherwise the figure would jump
        // while one fades into the other.
        EXPECT_FLOAT_EQ(poseB->getScaleX(), poseA->getScaleX());
        EXPECT_FLOAT_EQ(poseB->getScaleY(), poseA->getScaleY());
        EXPECT_EQ(poseB->getPosition(), poseA->getPosition());
        EXPECT_FLOAT_EQ(poseB->getRotation(), poseA->getRotation());
        // Both transparent and hidden, so the highlight has to make it visible as well as raise
        // its opacity.
        EXPECT_EQ(poseB->getOpacity(), 0);
        EXPECT_FALSE(poseB->isVisible());

        EXPECT_EQ(object->getTag(), TAG_CHARACTER);
        auto* body = poseA->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->getShapeCount(), 0u);
        EXPECT_EQ(body->getCategoryBitmask(), CATEGORY_CHARACTER);
        EXPECT_EQ(body->getContactTestBitmask(), 0xffffffffu);
        EXPECT_TRUE(object->camera_can_catch_me());
    }
}

TEST_F(GameObjectTest, RotationsOverManySeeds) {
    // One draw says little about a range, so the quarter turns are collected over all the seeds.
    // The set compares floats exactly, and 90 must come out as 90 and not merely close to it.
    std::set<float> copyMachine;
    bool negativeTilt = false;
    bool positiveTilt = false;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::shared().seed(seed);
        EXPECT_FLOAT_EQ(make(GOT_PC_TABLE)->getRotation(), 180.f);
        EXPECT_FLOAT_EQ(make(GOT_COIN)->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(make(GOT_ENERGY)->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(make(GOT_CUBICLE_WALL)->getRotation(), 0.f);
        copyMachine.insert(make(GOT_COPY_MACHINE)->getRotation());
        for (GAME_OBJECT_TYPE type :
             {GOT_GIRL_1, GOT_GIRL_GUITAR, GOT_WATER_TANK, GOT_PROJECTOR, GOT_PLANSHET}) {
            const float tilt = make(type)->getRotation();
            EXPECT_GT(tilt, -20.f) << type;
            EXPECT_LT(tilt, 20.f) << type;
            // Staying within 20 degrees would also hold for a tilt of zero. The two flags show
            // that objects really lean both ways.
            negativeTilt |= tilt < 0.f;
            positiveTilt |= tilt > 0.f;
        }
        for (GAME_OBJECT_TYPE type : {GOT_PLANT, GOT_CHAIR, GOT_CACTUS, GOT_PLANT_2}) {
            const float turn = make(type)->getRotation();
            EXPECT_GE(turn, 0.f) << type;
            EXPECT_LT(turn, 360.f) << type;
        }
    }
    EXPECT_EQ(copyMachine, (std::set<float>{0.f, 90.f, 180.f, 270.f}));
    EXPECT_TRUE(negativeTilt && positiveTilt);
}

TEST_F(GameObjectTest, GetObjectRotationIsAQuarterTurn) {
    auto object = make(GOT_COIN);
    std::set<float> seen;
    // Repeated so that each of the four quarter turns comes up. The set drops repeats and would
    // show any fifth value.
    for (int i = 0; i < 200; ++i) seen.insert(object->get_object_rotation());
    EXPECT_EQ(seen, (std::set<float>{0.f, 90.f, 180.f, 270.f}));
}

TEST_F(GameObjectTest, CubicleWallSideAndBody) {
    // Started beyond the possible range at the wrong ends, so the first wall drawn replaces both.
    float smallest = 1.f;
    float largest = 0.f;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        engine::Random::shared().seed(seed);
        auto wall = make(GOT_CUBICLE_WALL);
        const float share = wall->getContentSize().width / kWidth;
        smallest = std::min(smallest, share);
        largest = std::max(largest, share);
        ASSERT_NE(wall->getMainNode(), nullptr);
        EXPECT_EQ(wall->getPoseOverlay(), nullptr);
        auto* body = wall->getMainNode()->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        // A 1 x 1 box of the image, in its unscaled units.
        const auto size = static_cast<engine::PhysicsShapeBox*>(body->getFirstShape())->getSize();
        EXPECT_NEAR(size.width, wall->getMainNode()->getContentSize().width, 1e-3f);
        EXPECT_NEAR(size.height, wall->getMainNode()->getContentSize().height, 1e-3f);
        EXPECT_EQ(body->getCategoryBitmask(), CATEGORY_OBSTACLE);
        EXPECT_EQ(wall->getTag(), TAG_OBSTACLE);
    }
    // 0.3045 is 0.21 * 1.45 and 0.3335 is 0.23 * 1.45, so the wall's factor is drawn from 0.21 up
    // to 0.23. The small slack allows for float rounding at the lower end.
    EXPECT_GE(smallest, 0.3045f - 1e-5f);
    EXPECT_LT(largest, 0.3335f);
    EXPECT_GT(largest - smallest, 0.02f);  // the factor really is drawn
}

// The position is given as shares of the object's width, for y as well as x. A mirrored effect has
// a negative horizontal scale.
struct EffectCase {
    GAME_OBJECT_TYPE type;
    float timeScale;
    float x;
    float y;
    bool mirrored;
};

TEST_F(GameObjectTest, SmokeAndSparksWaitHiddenUntilTheHighlight) {
    auto* scene = runScene();
    for (const EffectCase& c :
         {EffectCase{GOT_PIZZA_BOY, 1.f, 0.85f, 0.2f, false}, EffectCase{GOT_GIRL_3, 1.f, 0.1f, 0.22f, true},
          EffectCase{GOT_ELECTRIC_MAN, 1.2f, 0.65f, 0.3f, false}}) {
        SCOPED_TRACE(c.type);
        auto object = make(c.type);
        const float side = object->getContentSize().width;
        auto* effect = object->getEffectAnimation();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getParent(), object.get());
        EXPECT_EQ(effect->getLocalZOrder(), 99);
        EXPECT_FALSE(effect->isVisible());
        EXPECT_FLOAT_EQ(effect->getTimeScale(), c.timeScale);
        EXPECT_NEAR(effect->getPositionX(), c.x * side, 1e-3f);
        EXPECT_NEAR(effect->getPositionY(), c.y * side, 1e-3f);
        EXPECT_NEAR(effect->getBoundingBox().size.width, 0.3f * side, 1e-2f);
        EXPECT_EQ(effect->getScaleX() < 0.f, c.mirrored);
        scene->addChild(object);
        // Just over a second, enough for the effect's start delay. The animation is then already
        // looping while hidden, and the highlight only has to show it.
        step(61);
        EXPECT_EQ(trackAnimation(effect), "idle/loop");
        object->highlight_on();
        EXPECT_TRUE(effect->isVisible());
    }
    // Other kinds have no effect at all, so code that asks for one must be ready for null.
    for (GAME_OBJECT_TYPE type : {GOT_GIRL_1, GOT_MAN_1, GOT_COIN, GOT_CUBICLE_WALL})
        EXPECT_EQ(make(type)->getEffectAnimation(), nullptr) << type;
}

TEST_F(GameObjectTest, HighlightFadesPoseBInOnceAndPoseANeverReturns) {
    auto* scene = runScene();
    auto object = make(GOT_MAN_1);
    scene->addChild(object);
    engine::Sprite* poseA = object->getMainNode();
    engine::Sprite* poseB = object->getPoseOverlay();

    object->highlight_on();
    // The second call must not start another fade. The count of running actions below would then
    // be two.
    object->highlight_on();
    EXPECT_TRUE(object->getIsHighlighted());
    EXPECT_TRUE(poseB->isVisible());
    EXPECT_EQ(poseB->getNumberOfRunningActions(), 1u);
    EXPECT_NE(poseB->getActionByTag(12), nullptr);
    // Pose A stays until the fade is over, so there is no moment in which the figure is only half
    // drawn.
    EXPECT_TRUE(poseA->isVisible());

    // At 60 frames a second the fade takes 6 frames, so 10 are enough for it to end and for pose A
    // to be hidden.
    step(10);  // the fade is 0.1 s
    EXPECT_EQ(poseB->getOpacity(), 255);
    EXPECT_FALSE(poseA->isVisible());
    EXPECT_EQ(poseB->getNumberOfRunningActions(), 0u);

    // Only the flag is cleared. The look stays on pose B, so the flag and the pose on screen no
    // longer say the same.
    object->highlight_off();
    step(5);
    EXPECT_FALSE(object->getIsHighlighted());
    EXPECT_FALSE(poseA->isVisible());
    EXPECT_TRUE(poseB->isVisible());
    EXPECT_EQ(poseB->getOpacity(), 255);
}

TEST_F(GameObjectTest, CameraCanCatchOnlyOfficeCharacters) {
    const std::pair<GAME_OBJECT_TYPE, bool> cases[] = {
        {GOT_CAMERA_CHARACTER_1, false},
        {GOT_CUBICLE_WALL, false},
        {GOT_COIN, false},
        {GOT_ENERGY, false},
        {GOT_PLANT, false},
        {GOT_GIRL_1, true},
        {GOT_GIRL_GUITAR, true},
        {GOT_MAN_2, true},
    };
    for (const auto& [type, expected] : cases) {
        // camera characters are not configured here; the test only needs the type
        auto object = engine::make<GameObject>();
        object->setType(type);
        EXPECT_EQ(object->camera_can_catch_me(), expected) << type;
    }
}

TEST_F(GameObjectTest, SnapshotPlaysPlusOneOnEveryCall) {
    auto object = make(GOT_GIRL_2);
    const std::string file = SoundDirector::fullSoundPath(SoundDirector::gSoundName(SND_PLUS_ONE));
    EXPECT_EQ(file, "MP3/plus_one_1.mp3");
    // An object already marked still plays the sound, and the count goes 1, 2, 3. A caller that
    // wants it heard once has to check the flag itself.
    for (int call = 1; call <= 3; ++call) {
        object->snapshot();
        EXPECT_TRUE(object->getIsSnapshoted());
        const auto state = engine::AudioEngine::getInstance().state();
        const auto it = state.effectPlayCounts.find(file);
        ASSERT_NE(it, state.effectPlayCounts.end());
        EXPECT_EQ(it->second, call);
        EXPECT_FALSE(state.effects.back().loop);
    }
}

TEST_F(GameObjectTest, MissingBodyNameLeavesNoBodyAndLogsNothing) {
    // Both kinds tested here take their body from the shape cache by name, so emptying it leaves
    // them with a look and a tag but no body. Code that reads the body must allow for null.
    PhysicsShapeCache::getInstance()->removeAllShapes();
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (GAME_OBJECT_TYPE type : {GOT_GIRL_1, GOT_PROJECTOR}) {
        auto object = make(type);
        ASSERT_NE(object->getBodyNode(), nullptr);
        EXPECT_EQ(object->getBodyNode()->getPhysicsBody(), nullptr) << type;
        EXPECT_EQ(object->getTag(), type == GOT_GIRL_1 ? TAG_CHARACTER : TAG_OBSTACLE);
    }
    // GoogleTest evaluates the streamed part only when the check fails. The list then has a line,
    // so front is not called on an empty one.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// Every file gone and nothing cached: the objects still come out, they simply show nothing.
TEST_F(GameObjectTest, MissingArtDrawsNothingAndNeverCrashes) {
    testing_support::TempDir empty;
    // The setup has already filled the caches from the real content. They are dropped before the
    // root moves to the empty folder, or the art loaded earlier would still be used.
    SpaceDirector::destroyInstance();
    PhysicsShapeCache::getInstance()->removeAllShapes();
    useContent(empty.path());
    // Missing files are expected here, so what they log is swallowed.
    engine::setLogSink([](const std::string&) {});
    auto* scene = runScene();
    for (GAME_OBJECT_TYPE type : Shop::getItems(GOTC_ALL, -1)) {
        if (Shop::getItemCategory(type) == GOTC_CAMERA_CHARACTERS) continue;
        auto object = make(type);
        ASSERT_TRUE(object);
        scene->addChild(object);
        object->highlight_on();
    }
    // The pizza boy comes a second time without the highlight, so an effect that is still hidden
    // is stepped as well.
    for (GAME_OBJECT_TYPE type : {GOT_ENERGY, GOT_CACTUS, GOT_PLANT_2, GOT_PIZZA_BOY})
        scene->addChild(make(type));
    // Longer than the start delays, so the animations get their turn to start, and the fades to
    // finish, with no art behind them.
    step(130);
}

// Once the caches are full a new object is built from memory: with every file emptied after
// the first round, the second round still gets the same looks and bodies.
TEST_F(GameObjectTest, CreatingReadsNoFileOnceTheCachesAreFilled) {
    // The files are emptied further down, so the test works on a copy and leaves the shared
    // content alone.
    testing_support::TempDir copy;
    for (const char* part : {"HDR", "spine", "physics"})
        std::filesystem::copy(std::filesystem::path(POSELING_TEST_CONTENT_DIR) / part, copy.fsPath() / part,
                              std::filesystem::copy_options::recursive);
    // Emptied and filled again from the copy, so that what is cached comes from the files about to
    // be cut to nothing.
    SpaceDirector::destroyInstance();
    PhysicsShapeCache::getInstance()->removeAllShapes();
    useContent(copy.path());
    fillCaches();
    const std::vector<GAME_OBJECT_TYPE> types{GOT_GIRL_1,    GOT_PIZZA_BOY,    GOT_ELECTRIC_MAN,
                                              GOT_GIRL_3,    GOT_CUBICLE_WALL, GOT_COPY_MACHINE,
                                              GOT_PROJECTOR, GOT_COIN};
    std::vector<engine::Size> sizes;
    for (GAME_OBJECT_TYPE type : types) {
        // Seeding by type gives both rounds the same draws. Without it the cubicle wall, whose
        // width is random, would differ for a reason that has nothing to do with files.
        engine::Random::shared().seed(type);
        sizes.push_back(make(type)->getContentSize());
    }

    // Cut to zero length instead of deleted, so a file is still found under its name but holds
    // nothing to build from.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copy.fsPath()))
        if (entry.is_regular_file()) std::filesystem::resize_file(entry.path(), 0);
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    for (size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        engine::Random::shared().seed(types[i]);
        auto object = make(types[i]);
        EXPECT_NEAR(object->getContentSize().width, sizes[i].width, 1e-3f);
        EXPECT_NEAR(object->getContentSize().height, sizes[i].height, 1e-3f);
        ASSERT_NE(object->getBodyNode()->getPhysicsBody(), nullptr);
        EXPECT_GT(object->getBodyNode()->getPhysicsBody()->getShapeCount(), 0u);
        // Skeletal objects have no main sprite, so only the others have a texture to check.
        if (object->getMainNode()) {
            EXPECT_FALSE(object->getMainNode()->isTextureMissing());
        }
    }
    EXPECT_TRUE(lines.empty()) << lines.front();
}

struct ContactCase {
    GAME_OBJECT_TYPE type;
    uint32_t category;
};

// The player's skin body and an object's body, both from the real body files, placed on top of
// each other in a physics scene: the world reports the pair once, and the handler finds the
// object as the parent of the body's node.
TEST_F(GameObjectTest, PlayerBodyTouchingAnObjectBeginsAContact) {
    for (const ContactCase& c :
         {ContactCase{GOT_MAN_1, CATEGORY_CHARACTER}, ContactCase{GOT_PROJECTOR, CATEGORY_OBSTACLE},
          ContactCase{GOT_COIN, CATEGORY_COIN}, ContactCase{GOT_PLANSHET, CATEGORY_OBSTACLE}}) {
        SCOPED_TRACE(c.type);
        auto* scene = runScene();
        auto* world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        std::vector<std::pair<uint32_t, engine::Node*>> seen;
        world->onContactBegin = [&](engine::PhysicsContact& contact) {
            auto* a = contact.getShapeA();
            auto* b = contact.getShapeB();
            // The two shapes may come in either order, so they are swapped to put the player
            // first. The check after it drops pairs in which the player has no part.
            if (a->getCategoryBitmask() != CATEGORY_PLAYER) std::swap(a, b);
            if (a->getCategoryBitmask() == CATEGORY_PLAYER)
                seen.emplace_back(b->getCategoryBitmask(), b->getBody()->getNode()->getParent());
            return true;
        };

        auto skin = engine::Sprite::create(Shop::getItemImgPath(GOT_CAMERA_CHARACTER_1, GOF_B));
        auto body = PhysicsShapeCache::getInstance()->createBodyWithName(
            Shop::getItemPhysicBodyName(GOT_CAMERA_CHARACTER_1));
        ASSERT_TRUE(body);
        body->setCategoryBitmask(CATEGORY_PLAYER);
        body->setContactTestBitmask(0xffffffffu);
        // Not dynamic, so the skin stays where it is put, and an overlap can come only from the
        // object being moved.
        body->setDynamic(false);
        skin->setPhysicsBody(body);
        skin->setPosition(200.f, 200.f);
        skin->setScale(0.2f);
        scene->addChild(skin);

        auto object = make(c.type, 1080.f);
        // Well away from the skin at first. The empty list then shows that the later contact comes
        // from the move and not from adding the object.
        object->setPosition(900.f, 1500.f);
        scene->addChild(object);
        step(3);
        EXPECT_TRUE(seen.empty());

        object->setPosition(skin->getPosition());
        step(3);
        // Three steps of overlap must give one entry, since the handler runs when a contact begins
        // and not for each frame it lasts.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.category);
        EXPECT_EQ(seen[0].second, object.get());
        // Ends the scene while seen still exists, because the handler writes to it by reference.
        // The new director starts without the setup's frame size and scale, so the next pass needs
        // them set again.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
        engine::Director::getInstance()->setContentScaleFactor(
            SpaceDirector::getInstance()->getContentScaleFactor());
    }
}

}  // namespace

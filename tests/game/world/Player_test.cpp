/*
 * Checks the player node against the real content: how its square carrier, skin and camera field
 * are sized, which physics bodies they carry, and how the look follows the item selected in the
 * shop. The selection goes through ShopManager and reaches an existing player only when
 * refresh_skin is called, while a new player reads it on creation. Bodies come from the shared
 * shape cache, so they have to be loaded before a player is made. The last test runs a physics
 * scene to see which parts really touch a character.
 */
#include "game/world/Player.h"

#include <ostream>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObject.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"

namespace {

using engine::Size;
using engine::Vec2;

// The height gives the side that later tests use as a plain number: 1920 * 0.08 = 153.6, with its
// centre at 76.8.
const Size kPlaySize{1080, 1920};

// Shop, director and shape cache are singletons, so each test starts with a new shop manager and
// loaded bodies and takes all three down again at the end.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A manager left by an earlier test could still hold that test's selection; dropping it
        // first makes the next one start from this test's data folder.
        ShopManager::destroyInstance();
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        engine::Director::getInstance()->setFrameSize(kPlaySize);
        // Has to come after the content root is set, because the plist paths are relative to it.
        loadBodies();
    }
    void TearDown() override {
        PhysicsShapeCache::getInstance()->removeAllShapes();
        engine::Director::destroyInstance();
        ShopManager::destroyInstance();
    }

    // Also called in the middle of a test to bring the definitions back after they were cleared. A
    // failed ASSERT leaves this function only, not its caller.
    static void loadBodies() {
        // The art of the largest class maps one to one onto node units.
        ASSERT_TRUE(PhysicsShapeCache::getInstance()->addShapesWithFile("physics/camera_fields.plist", 1.f));
        ASSERT_TRUE(PhysicsShapeCache::getInstance()->addShapesWithFile("physics/chars.plist", 1.f));
    }
    // Changes only the shop's selection. A player that already exists keeps its look until
    // refresh_skin is called.
    static void select(GAME_OBJECT_TYPE type) { ShopManager::getInstance()->set_item_selected(type); }

    // Puts `node` into a running physics scene.
    engine::Scene* runInScene(engine::Node* node) {
        auto scene = engine::Scene::createWithPhysics();
        scene->addChild(node);
        // From here on the director keeps the scene running, which is what lets the raw pointer be
        // returned after the local handle is gone.
        engine::Director::getInstance()->runWithScene(scene);
        return scene.get();
    }
    // Advances the main loop by whole frames. The timings in the tests count 60 of them to a
    // second, so 36 frames stand for 0.6 s.
    static void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoopStep();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the data folder exists
    // as long as the shop manager is in use.
    TempDataFolder folder;
};

// The carrier is a square of 0.08 of the container's height whatever the width.
struct ContainerCase {
    Size container;
    // Expected side in node units, for example 1280 * 0.08 = 102.4.
    float side;
};

// googletest finds this by argument-dependent lookup and uses it to print a failing parameter, so
// it has to stay in the namespace of ContainerCase.
void PrintTo(const ContainerCase& c, std::ostream* out) {
    *out << c.container.width << " x " << c.container.height << " -> side " << c.side;
}

class PlayerSizeTest : public PlayerTest, public ::testing::WithParamInterface<ContainerCase> {};

// The art may have any pixel size; what is fixed is the drawn size, so the checks multiply content
// size by scale. The third container is wider than the first but equally high and must give the
// same side of 153.6.
TEST_P(PlayerSizeTest, TheCarrierIsASquareAndSkinAndFieldAreFittedToIt) {
    const ContainerCase c = GetParam();
    auto player = Player::createWithContainerSize(c.container);
    ASSERT_TRUE(player);
    EXPECT_FLOAT_EQ(player->getContentSize().width, c.side);
    EXPECT_FLOAT_EQ(player->getContentSize().height, c.side);
    EXPECT_EQ(player->getPatenrn_size(), c.container);

    engine::Sprite* skin = player->getSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getParent(), player.get());
    // The skin is drawn above the field, which has order 1, so the translucent field never covers
    // the character.
    EXPECT_EQ(skin->getLocalZOrder(), 2);
    EXPECT_FALSE(skin->isTextureMissing());
    EXPECT_EQ(skin->getPosition(), Vec2(c.side * 0.5f, c.side * 0.5f));
    EXPECT_NEAR(skin->getContentSize().width * skin->getScaleX(), c.side, 1e-3f);
    // Equal scales mean the skin is fitted by its width and its height follows without distortion.
    EXPECT_FLOAT_EQ(skin->getScaleX(), skin->getScaleY());

    engine::Sprite* field = player->getCameraField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getParent(), player.get());
    EXPECT_EQ(field->getLocalZOrder(), 1);
    EXPECT_FALSE(field->isTextureMissing());
    EXPECT_EQ(field->getOpacity(), 180);
    const float fieldHeight = field->getContentSize().height * field->getScaleY();
    // For a side of 153.6 the field is 414.72 high, and its position lies 153.6 + 414.72 * 0.47,
    // about 348.5, above the carrier's lower edge.
    EXPECT_NEAR(fieldHeight, c.side * 2.7f, 1e-2f);
    EXPECT_NEAR(field->getPositionX(), c.side * 0.5f, 1e-3f);
    EXPECT_NEAR(field->getPositionY(), c.side + fieldHeight * 0.47f, 1e-2f);
}

// googletest does not accept spaces or punctuation in these names, so the float sizes are cut to
// integers and joined, as in "1080x1920".
INSTANTIATE_TEST_SUITE_P(Containers, PlayerSizeTest,
                         ::testing::Values(ContainerCase{{1080, 1920}, 153.6f},
                                           ContainerCase{{720, 1280}, 102.4f},
                                           ContainerCase{{1536, 1920}, 153.6f}),
                         [](const ::testing::TestParamInfo<ContainerCase>& c) {
                             return std::to_string(static_cast<int>(c.param.container.width)) + "x" +
                                    std::to_string(static_cast<int>(c.param.container.height));
                         });

TEST_F(PlayerTest, TheCarrierItselfIsInvisibleAndSkinAndFieldFaceTheHeading) {
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_1);
    EXPECT_EQ(player->getOpacity(), 0);
    EXPECT_EQ(player->getColor(), (engine::Color3B{0, 255, 0}));
    // The carrier has opacity 0. With cascading on, that zero would be multiplied into the skin
    // and the field and hide them as well.
    EXPECT_FALSE(player->isCascadeOpacityEnabled()) << "the children must stay visible";
    EXPECT_FLOAT_EQ(player->getSkin()->getRotation(), 180.f);
    EXPECT_FLOAT_EQ(player->getCameraField()->getRotation(), 180.f);
    // The hooks of a run's start and end change nothing.
    player->drive_hoverboard();
    player->stop_hoverboard();
    EXPECT_FLOAT_EQ(player->getRotation(), 0.f);
    EXPECT_EQ(player->getNumberOfRunningActions(), 0u);
}

// Holds the getter as a member pointer, so one loop can run the same checks on both nodes and
// differ only in the category.
struct BodyCase {
    const char* what;
    engine::Sprite* (Player::*node)() const;
    uint32_t category;
};

TEST_F(PlayerTest, SkinAndFieldCarryStaticBodiesThatReportEveryContact) {
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    const BodyCase cases[] = {{"skin", &Player::getSkin, CATEGORY_PLAYER},
                              {"camera field", &Player::getCameraField, CATEGORY_CAMERA_FIELD}};
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Sprite* node = (player.get()->*c.node)();
        engine::PhysicsBody* body = node->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        // Guards getFirstShape below and keeps the loop over the shapes from passing without
        // having checked one.
        ASSERT_GT(body->getShapeCount(), 0u);
        EXPECT_FALSE(body->isDynamic());
        EXPECT_FLOAT_EQ(body->getFirstShape()->getRestitution(), 0.f);
        EXPECT_FLOAT_EQ(body->getFirstShape()->getFriction(), 1.f);
        // A body built from a definition can have several shapes, and a contact is filtered shape
        // by shape, so the category and the full contact mask must be set on all of them, not just
        // on the first.
        for (const auto& shape : body->getShapes()) {
            EXPECT_EQ(shape->getCategoryBitmask(), c.category);
            EXPECT_EQ(shape->getContactTestBitmask(), 0xffffffffu);
        }
    }
}

TEST_F(PlayerTest, TheFirstSkinCarriesABlinkingRedDot) {
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    engine::Sprite* dot = player->getRecordingDot();
    ASSERT_NE(dot, nullptr);
    engine::Sprite* skin = player->getSkin();
    EXPECT_EQ(dot->getParent(), skin);
    EXPECT_FALSE(dot->isTextureMissing());
    EXPECT_EQ(dot->getColor(), (engine::Color3B{255, 40, 40}));
    const Size skinSize = skin->getContentSize();
    // The dot is a child of the skin, so its place and size are fractions of the skin's unscaled
    // content size and shrink or grow with the skin's own scale.
    EXPECT_EQ(dot->getPosition(), Vec2(skinSize.width * 0.48f, skinSize.height * 0.18f));
    EXPECT_NEAR(dot->getContentSize().width * dot->getScaleX(), skinSize.width * 0.07f, 1e-3f);

    // 0.6 s down to 50, 0.6 s back to 255, forever; the eased fade rests at both ends.
    runInScene(player);
    // Frame numbers counted from the start: 36 is the end of the first fade to 50 and 72 the end
    // of the way back to 255. The second pair shows that the cycle repeats.
    const std::pair<int, int> samples[] = {{36, 50}, {72, 255}, {108, 50}, {144, 255}};
    int frame = 0;
    for (const auto& [at, opacity] : samples) {
        // The samples are absolute, so only the distance from the last one is stepped, 36 frames
        // each time.
        stepFrames(at - frame);
        frame = at;
        EXPECT_NEAR(dot->getOpacity(), opacity, 3) << "frame " << at;
    }
    // This reaches frame 162, the middle of the third fade down. A straight fade would be near 152
    // there; the wide bounds leave room for the easing but still fail if the dot jumps between its
    // two ends.
    stepFrames(18);
    EXPECT_GT(dot->getOpacity(), 80) << "half way down";
    EXPECT_LT(dot->getOpacity(), 225) << "half way down";
}

TEST_F(PlayerTest, TheDotGoesAndComesBackWithTheSelection) {
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    ASSERT_NE(player->getRecordingDot(), nullptr);
    // Taken once and used through all rounds, because a refresh must change this node and not
    // replace it.
    engine::Sprite* skin = player->getSkin();

    for (GAME_OBJECT_TYPE other : {GOT_CAMERA_CHARACTER_2, GOT_FACEBOOK_CHARACTER, GOT_CAMERA_CHARACTER_20}) {
        SCOPED_TRACE(static_cast<int>(other));
        select(other);
        player->refresh_skin();
        EXPECT_EQ(player->getType(), other);
        EXPECT_EQ(player->getRecordingDot(), nullptr);
        // The null getter above shows only that the player forgot the dot; the child count shows
        // that it was really taken off the skin.
        EXPECT_EQ(skin->getChildrenCount(), 0u) << "the old dot is still on the skin";

        select(GOT_CAMERA_CHARACTER_1);
        player->refresh_skin();
        EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_1);
        ASSERT_NE(player->getRecordingDot(), nullptr);
        EXPECT_EQ(skin->getChildrenCount(), 1u);
        // A new dot has to get its blinking again, and exactly one action, so that fades do not
        // pile up with each change of skin.
        EXPECT_EQ(player->getRecordingDot()->getNumberOfRunningActions(), 1u);
    }

    // A refresh without a change keeps the one dot.
    engine::Sprite* dot = player->getRecordingDot();
    player->refresh_skin();
    EXPECT_EQ(player->getRecordingDot(), dot);
    EXPECT_EQ(skin->getChildrenCount(), 1u);
}

// Other code may hold the skin pointer, so the node must survive a change of character while its
// texture and body are exchanged.
TEST_F(PlayerTest, ARefreshSwapsTextureAndBodyInPlace) {
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    engine::Sprite* skin = player->getSkin();
    engine::PhysicsBody* firstBody = skin->getPhysicsBody();
    engine::Texture* firstTexture = skin->getTexture();

    select(GOT_TWITTER_CHARACTER);
    player->refresh_skin();
    EXPECT_EQ(player->getSkin(), skin) << "the skin node is reused";
    EXPECT_NE(skin->getTexture(), firstTexture);
    EXPECT_FALSE(skin->isTextureMissing());
    ASSERT_NE(skin->getPhysicsBody(), nullptr);
    EXPECT_NE(skin->getPhysicsBody(), firstBody);
    EXPECT_EQ(skin->getPhysicsBody()->getCategoryBitmask(), CATEGORY_PLAYER);
    EXPECT_FALSE(skin->getPhysicsBody()->isDynamic());
    // The expected count comes from a second body built from the same definition, so the test does
    // not depend on how the art was cut into polygons.
    EXPECT_EQ(skin->getPhysicsBody()->getShapeCount(),
              PhysicsShapeCache::getInstance()->createBodyWithName("twitter_character")->getShapeCount());
    EXPECT_FLOAT_EQ(skin->getRotation(), 180.f);
    EXPECT_EQ(skin->getPosition(), Vec2(76.8f, 76.8f));
    // The new texture may have another width, so the scale has to be worked out again for the
    // drawn width to stay at 153.6.
    EXPECT_NEAR(skin->getContentSize().width * skin->getScaleX(), 153.6f, 1e-3f);
}

TEST_F(PlayerTest, ANewPlayerWearsTheStoredSelection) {
    select(GOT_CAMERA_CHARACTER_6);
    // Both the manager and the stores are restarted, so the new player can only learn the
    // selection from what was saved, not from an object still in memory.
    ShopManager::destroyInstance();
    TempDataFolder::restartStores();

    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_6);
    EXPECT_EQ(player->getRecordingDot(), nullptr);
    EXPECT_FALSE(player->getSkin()->isTextureMissing());
    ASSERT_NE(player->getSkin()->getPhysicsBody(), nullptr);
}

TEST_F(PlayerTest, ASelectionThatIsNoCameraCharacterFallsBackToTheFirstSkin) {
    ShopManager::getInstance();
    SPUserDefault::getInstance()->setIntegerForKey("selchar", 2003);
    // The number is written behind the manager's back, so the manager is rebuilt to read it. The
    // assert below makes sure 2003 really arrived; without it the fallback could pass untested.
    ShopManager::destroyInstance();
    ASSERT_EQ(ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS), 2003);

    // Created before the player, because the message is logged while the player is being made.
    LogCapture log;
    auto player = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_1);
    EXPECT_FALSE(player->getSkin()->isTextureMissing());
    EXPECT_NE(player->getSkin()->getPhysicsBody(), nullptr);
    EXPECT_NE(player->getRecordingDot(), nullptr);
    EXPECT_TRUE(log.contains("Player: selected item 2003 is not a camera character, wearing 1000"));
}

// Numbers inside the camera range that name no character, as a damaged save may hold.
TEST_F(PlayerTest, AStoredSelectionNamingNoCameraCharacterWearsTheFirstSkin) {
    for (int stored : {1020, 1500, 1999}) {
        ShopManager::getInstance();
        SPUserDefault::getInstance()->setIntegerForKey("selchar", stored);
        ShopManager::destroyInstance();
        ASSERT_EQ(ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS), stored);

        LogCapture log;
        auto player = Player::createWithContainerSize(kPlaySize);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_1) << stored;
        EXPECT_FALSE(player->getSkin()->isTextureMissing()) << stored;
        EXPECT_NE(player->getSkin()->getPhysicsBody(), nullptr) << stored;
        EXPECT_NE(player->getRecordingDot(), nullptr) << stored;
        EXPECT_TRUE(log.contains("Player: selected item " + std::to_string(stored) +
                                 " is not a camera character, wearing 1000"))
            << stored;
        // The next round then begins with a new manager that reads the store, not with one holding
        // this round's number.
        ShopManager::destroyInstance();
    }
}

// A missing definition must not stop the player from being made or refreshed. The skin is still
// fitted to 153.6, so its size does not depend on having a body.
TEST_F(PlayerTest, MissingBodyDefinitionsLeaveThePlayerWithoutNewBodies) {
    PhysicsShapeCache::getInstance()->removeAllShapes();
    auto bare = Player::createWithContainerSize(kPlaySize);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getSkin()->getPhysicsBody(), nullptr);
    EXPECT_EQ(bare->getCameraField()->getPhysicsBody(), nullptr);
    EXPECT_NEAR(bare->getSkin()->getContentSize().width * bare->getSkin()->getScaleX(), 153.6f, 1e-3f);

    // A refresh to a skin without a definition keeps the body the skin has.
    loadBodies();
    auto player = Player::createWithContainerSize(kPlaySize);
    engine::PhysicsBody* body = player->getSkin()->getPhysicsBody();
    ASSERT_NE(body, nullptr);
    // Drops the character definitions after the player has taken its body, so the refresh below
    // finds nothing under the new name. The type still changes, and the old body stays so that the
    // player can still be hit.
    ASSERT_TRUE(PhysicsShapeCache::getInstance()->removeShapesWithFile("physics/chars.plist"));
    select(GOT_CAMERA_CHARACTER_3);
    player->refresh_skin();
    EXPECT_EQ(player->getType(), GOT_CAMERA_CHARACTER_3);
    EXPECT_EQ(player->getSkin()->getPhysicsBody(), body);
}

TEST_F(PlayerTest, BodyAndFieldTouchAnOfficeCharacterWithTheirOwnCategories) {
    auto world = engine::Node::create();
    auto player = Player::createWithContainerSize(kPlaySize);
    player->setPosition(540, 576);
    world->addChild(player, 10);
    engine::Scene* scene = runInScene(world);

    // One character on the carrier, one ahead of it inside the field.
    auto crashed = GameObject::createWithType(GOT_GIRL_1, kPlaySize);
    auto filmed = GameObject::createWithType(GOT_GIRL_1, kPlaySize);
    ASSERT_TRUE(crashed && filmed);
    // A fixed rotation for both keeps their outlines, and so the overlaps, the same on every run.
    crashed->setRotation(0);
    filmed->setRotation(0);
    crashed->setPosition(540, 576);
    // An offset of 300 is nearly two carrier sides of 153.6, beyond the skin, but still inside the
    // field, which is 414.72 high.
    filmed->setPosition(540, 576 + 300);
    world->addChild(crashed);
    world->addChild(filmed);

    // Pairs the category that touched with the character it touched. A set, because several shapes
    // of one body can report the same pair.
    std::set<std::pair<uint32_t, engine::Node*>> seen;
    scene->getPhysicsWorld()->onContactBegin = [&](engine::PhysicsContact& contact) {
        engine::PhysicsShape* a = contact.getShapeA();
        engine::PhysicsShape* b = contact.getShapeB();
        // The two shapes of a contact can come in either order, so they are swapped to make the
        // character the first one.
        if (b->getCategoryBitmask() == CATEGORY_CHARACTER) std::swap(a, b);
        if (a->getCategoryBitmask() == CATEGORY_CHARACTER) {
            // The character's body sits on a child node, so the parent is what can be compared
            // with the objects created above.
            seen.insert({b->getCategoryBitmask(), a->getBody()->getNode()->getParent()});
        }
        return true;
    };
    stepFrames(2);
    // The callback refers to the local set, while the world lives on in the director until
    // TearDown, so it is removed before the set goes out of scope.
    scene->getPhysicsWorld()->onContactBegin = nullptr;

    EXPECT_TRUE(seen.count({CATEGORY_PLAYER, crashed.get()})) << "the body did not hit the character on it";
    EXPECT_TRUE(seen.count({CATEGORY_CAMERA_FIELD, filmed.get()}))
        << "the field did not see the character ahead";
    // The character ahead must count as filmed but not as hit. Whether the field also touches the
    // one on the carrier is left open.
    EXPECT_FALSE(seen.count({CATEGORY_PLAYER, filmed.get()})) << "the body reaches into the field";
}

}  // namespace

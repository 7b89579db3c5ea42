/*
 * Drives a real play layer through whole frames and checks the rules of a run: setup, difficulty,
 * touch, frame steps, contacts, the end of the run and the state dump. The fixture resets the
 * shared services, and host() then builds a physics scene with the layer, HUD and coin counter.
 * Tests begin the run with a tap, place objects or the player at chosen points, step frames and
 * read the results from getters, recorders and child nodes. Stored scores, frame size and clock
 * must be set before the layer is created, because creation reads them.
 */
#include "game/world/Gameplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "app/SkeletonCatalogue.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/storage/FileUtils.h"
#include "game/hub/Game.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudLayer.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObject.h"
#include "game/world/GameplayDelegate.h"
#include "game/world/GameplayState.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Player.h"
#include "game/world/Shop.h"
#include "platform/Plugins.h"
#include "sp/SPUserDefault.h"
#include "sp/TempDataFolder.h"
#include "tests/support/RecordingPlugins.h"

namespace {

using engine::Size;
using engine::Vec2;

constexpr float kW = 1080.f;
// The screen height is not the container height: 1920 here against 1911.6 for kCh. Expectations
// about taps, the view and the player's start use kH, while pattern heights and step lengths use
// the container's height.
constexpr float kH = 1920.f;
// The 9:16 frame of a 1080 x 1920 view: 1.77 x the width.
constexpr float kCh = 1080.f * 1.77f;
// The fraction leaves room to add 0.5 and stay within the same second: 1766000000.4 and
// 1766000000.9 both floor to 1766000000 and so give the same launch order.
constexpr double kClockStart = 1766000000.4;

// Keeps a count of starts and every reported score, rather than flags, so that a second start or a
// second game over in the same run shows up.
class RecordingDelegate : public GameplayDelegate {
  public:
    void gameplay_start() override { ++starts; }
    void gameplay_gameover(int score) override { gameovers.push_back(score); }

    int starts = 0;
    std::vector<int> gameovers;
};

// A node's position is in its parent's space, so the conversion goes through the parent; a node
// without a parent is taken as already being in world space.
Vec2 worldOf(const engine::Node& node) {
    return node.getParent() ? node.getParent()->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

// The order the run starts with at this clock reading: the standard shuffle driven by the
// minimal-standard generator seeded with the whole seconds.
std::vector<int> launchOrder(double now, std::vector<int> list) {
    // The generator works modulo 2147483647, so a clock of 2147483647 reduces to 0 just as a clock
    // of 0 does, and both become seed 1.
    auto seed = static_cast<uint32_t>(static_cast<uint64_t>(std::floor(now)) % 2147483647u);
    if (seed == 0) seed = 1;
    std::minstd_rand0 generator(seed);
    // The standard does not fix how std::shuffle uses its generator, so the expected order is
    // computed with the same library instead of being written down as numbers.
    std::shuffle(list.begin(), list.end(), generator);
    return list;
}

// A hub-like host: a physics scene holding the play layer, the HUD and the coin counter, with
// the contact handler and the swallowing touch listener registered the way the hub does it.
class GameplayTest : public ::testing::Test {
  protected:
    // Loads the collision shapes once per test suite. The parameterised fixtures derived from this
    // one are suites of their own, so the load and the matching removal run again for them.
    static void SetUpTestSuite() {
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(POSELING_TEST_CONTENT_DIR);
        files.setSearchPaths({"HDR"});
        auto* bodies = PhysicsShapeCache::getInstance();
        ASSERT_TRUE(bodies->addShapesWithFile("physics/camera_fields.plist", 1.f));
        ASSERT_TRUE(bodies->addShapesWithFile("physics/chars.plist", 1.f));
    }
    static void TearDownTestSuite() { PhysicsShapeCache::getInstance()->removeAllShapes(); }

    void SetUp() override {
        ShopManager::destroyInstance();
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));
        SoundDirector::setSoundEffectsOn(true);
        // A fixed seed makes the draws from the shared generator repeat from one execution to the
        // next. The launch order does not depend on it, as that comes from the clock.
        engine::Random::shared().seed(7);
        clock.install();
        auto recording = std::make_unique<testing_support::RecordingAnalytics>();
        // The raw pointer has to be taken before the unique_ptr is moved into the plugins, since
        // afterwards the local one is empty. Tests read the recorded events through it.
        analytics = recording.get();
        platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                                   std::move(recording));
        engine::Director::getInstance()->setFrameSize({kW, kH});
        auto space = SpaceDirector::getInstance();
        preloadGameSkeletons();
    }

    void TearDown() override {
        // The callback captures the fixture and dereferences gameplay, so it is removed before
        // that pointer is cleared. The check covers tests that create a layer directly and never
        // call host().
        if (scene) scene->getPhysicsWorld()->onContactBegin = nullptr;
        gameplay = nullptr;
        hud = nullptr;
        // The scene reference goes after the raw pointers into its tree and before the singletons,
        // so nodes that the fixture still holds are let go while the services exist.
        scene = nullptr;
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        SoundDirector::destroyInstance();
        SpaceDirector::destroyInstance();
        ShopManager::destroyInstance();
        Game::destroyInstance();
        platform::Plugins::reset();
        // The manual clock is a member and dies with the fixture, so the shared clock is given an
        // empty source first.
        engine::Clock::shared().setSource({});
    }

    // Builds and runs the host scene for a player whose best score is `best`.
    void host(int best = 10) {
        // A best of 0 is not written, which leaves the store as the test set it up. The value has
        // to be stored before Gameplay::create(), which picks tutorial, normal or mega patterns
        // from it.
        if (best > 0) Game::setScore(best);
        scene = engine::Scene::createWithPhysics();
        engine::PhysicsWorld* world = scene->getPhysicsWorld();
        world->setGravity({0.f, 0.f});
        world->setSpeed(8.f);
        world->setSubsteps(8);

        auto layer = Gameplay::create();
        // A failing ASSERT in here leaves host() but not the test that called it.
        ASSERT_TRUE(layer);
        // The plain pointer stays usable after the local reference goes out of scope because the
        // layer becomes a child of the scene, which the fixture holds.
        gameplay = layer.get();
        gameplay->setDelegate(&delegate);
        gameplay->setPhysicsWorld(world);
        scene->addChild(layer);
        // The lambda looks gameplay up through the fixture when a contact happens, and the layer's
        // answer decides whether the contact is accepted.
        world->onContactBegin = [this](engine::PhysicsContact& contact) {
            return gameplay->onContactBegin(contact);
        };

        auto listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
            return gameplay->onTouchBegan(touch, event);
        };
        // The listener is tied to the scene, not to the layer, so taps reach the layer through
        // this route and the layer's own touch handling can stay off.
        engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                     scene);

        auto newHud = HudLayer::create();
        ASSERT_TRUE(newHud);
        hud = newHud.get();
        scene->addChild(newHud);
        gameplay->setHud(hud);
        auto counter = CoinsAmmountSprite::createWithHeight(kH * 0.035f);
        ASSERT_TRUE(counter);
        scene->addChild(counter, 10);
        hud->setCoinsCounter(counter.get());
        hud->refresh_coins(0.f);

        engine::Director::getInstance()->runWithScene(scene);
        // One frame is stepped while the run is still idle, so the tests start from a scene that
        // has already been through the loop. It does not count towards the run, which needs a tap.
        frames(1);
    }

    // One step stands for 1/60 s, as the speed ramp shows after the first frame, so 60 frames are
    // one second in the counts below.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoopStep();
    }
    // The height comes first because it decides whether a tap counts; x has a default. Both touch
    // events are sent with no frame between them, so the tap takes effect before the next step.
    static void tap(float y, float x = kW * 0.5f) {
        auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher.dispatchTouchBegan(0, {x, y});
        dispatcher.dispatchTouchEnded(0, {x, y});
    }
    // The first tap, then one frame so the follow has placed the view.
    void startRun() {
        tap(kH * 0.5f);
        ASSERT_TRUE(gameplay->getStarted());
        // After this frame the player has already turned by -2.15 degrees and the trail and ramp
        // timers hold 1/60 s. Frame counts in the tests have to include it.
        frames(1);
    }

    engine::Node* container() const { return gameplay->getPlayer()->getParent(); }
    float playerWidth() const { return gameplay->getPlayer()->getContentSize().width; }

    // An object of `type` centred on a world point, outside every pattern.
    GameObject* addObject(GAME_OBJECT_TYPE type, const Vec2& worldPoint) {
        auto object = GameObject::createWithType(type, container()->getContentSize());
        EXPECT_TRUE(object);
        // EXPECT_TRUE records the failure but does not stop, so the null case returns here before
        // the pointer is used.
        if (!object) return nullptr;
        // The rotation is cleared so that the object lies the same way each time, whatever angle
        // it was created with.
        object->setRotation(0.f);
        // World and container coordinates part once the view scrolls, so the point is converted
        // with the container's current transform.
        object->setPosition(container()->convertToNodeSpace(worldPoint));
        container()->addChild(object);
        // The container keeps the object alive after the local reference is gone, so the returned
        // pointer is good for as long as the object stays a child.
        return object.get();
    }
    // A point in the middle of the camera field, clear of the player's body.
    Vec2 inFrontOfPlayer() const { return worldOf(*gameplay->getPlayer()->getCameraField()); }
    // Keeps the player where it is for the next frame (it moves a fixed step every frame).
    void pinPlayer(const Vec2& containerPoint, float rotation = 0.f) {
        // The scroll check and the off-screen check read this position before the frame's own
        // move, so the expected values can be worked out from the pinned point itself. Leaving out
        // the second argument also turns the player straight up.
        gameplay->getPlayer()->setPosition(containerPoint);
        gameplay->getPlayer()->setRotation(rotation);
    }
    // Takes the player's crash body out of the world, for tests about the stage rather than
    // the player's fate.
    void ghostPlayer() {
        // Both bodies go off: the skin's would crash or collect, and the camera field's would film
        // characters and change the score.
        gameplay->getPlayer()->getSkin()->getPhysicsBody()->setEnabled(false);
        gameplay->getPlayer()->getCameraField()->getPhysicsBody()->setEnabled(false);
    }

    // Counts are keyed by the full sound path, so the name is expanded the same way before the
    // lookup. A sound that has not been played has no entry and reads as 0.
    int plays(gSound sound) const {
        auto counts = engine::AudioEngine::getInstance().state().effectPlayCounts;
        auto it = counts.find(SoundDirector::fullSoundPath(SoundDirector::gSoundName(sound)));
        return it == counts.end() ? 0 : it->second;
    }
    std::vector<engine::Label*> labelsInContainer() const {
        std::vector<engine::Label*> labels;
        for (const auto& child : container()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
        return labels;
    }
    std::vector<engine::Sprite*> childSprites(engine::Node& parent, const std::string& image, int z) const {
        std::vector<engine::Sprite*> found;
        for (const auto& child : parent.getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // Children that are not sprites, lie on another layer or have no texture are skipped;
            // the last check also protects the key lookup that follows.
            if (!sprite || sprite->getLocalZOrder() != z || !sprite->getTexture()) continue;
            const std::string& key = sprite->getTexture()->getKey();
            // The key is compared by its ending, so a folder in front of the image name does not
            // matter. The length check must come first, because the unsigned subtraction would
            // wrap round for a shorter key. An ending of circle.png does not match
            // circle_fire.png.
            if (key.size() >= image.size() &&
                key.compare(key.size() - image.size(), image.size(), image) == 0)
                found.push_back(sprite);
        }
        return found;
    }

    // Members are built before SetUp runs and destroyed after TearDown, so the temporary data
    // folder surrounds everything the fixture stores.
    TempDataFolder folder;
    engine::ManualClock clock{kClockStart};
    testing_support::RecordingAnalytics* analytics = nullptr;
    // Declared before the scene, so it outlives the layer that was given its address.
    RecordingDelegate delegate;
    engine::RefPtr<engine::Scene> scene;
    Gameplay* gameplay = nullptr;
    HudLayer* hud = nullptr;
};

// --- Creation -----------------------------------------------------------------------------

TEST_F(GameplayTest, TheContainerMatchesTheScreenAndTheStageIsSetUp) {
    // The capture has to exist before host(), because the line it looks for is logged while the
    // layer is being created.
    LogCapture log;
    host();
    const Size cs = container()->getContentSize();
    EXPECT_FLOAT_EQ(cs.width, kW);
    EXPECT_NEAR(cs.height, kCh, 1e-2f);
    EXPECT_FLOAT_EQ(container()->getScale(), 1.f);
    EXPECT_NEAR(container()->getPositionX(), kW * 0.5f, 1e-3f);
    EXPECT_NEAR(container()->getPositionY(), kCh * 0.5f, 1e-2f);
    // Container coordinates are the layer's.
    EXPECT_NEAR(container()->convertToWorldSpace({0.f, 0.f}).x, 0.f, 1e-3f);
    EXPECT_NEAR(container()->convertToWorldSpace({0.f, 0.f}).y, 0.f, 1e-2f);
    bool logged = false;
    // Only a line that yields four numbers counts as the container message. On this screen the
    // size before and after is the same, 1080 x 1911.6, because the frame already fills the width.
    for (const auto& line : log.lines()) {
        float bw = 0.f, bh = 0.f, aw = 0.f, ah = 0.f;
        if (std::sscanf(line.c_str(), "container before %f %f ||| container after %f %f", &bw, &bh, &aw,
                        &ah) == 4)
            logged = bw == kW && std::fabs(bh - kCh) < 1e-2f && aw == kW && std::fabs(ah - kCh) < 1e-2f;
    }
    EXPECT_TRUE(logged);

    EXPECT_FALSE(gameplay->getTouchBlock()) << "the host's listener behind the layer takes the taps";
    EXPECT_EQ(gameplay->getRunState(), std::string("idle"));
    EXPECT_EQ(gameplay->getCameraTarget()->getParent(), container());
    // The camera target starts at 1056 and the player at 576, so the player is well below the
    // scroll threshold of 864 when the run begins.
    EXPECT_EQ(gameplay->getCameraTarget()->getPosition(), Vec2(kW * 0.5f, kH * 0.55f));
    EXPECT_EQ(gameplay->getPlayer()->getLocalZOrder(), 10);
    EXPECT_EQ(gameplay->getPlayer()->getPosition(), Vec2(kW * 0.5f, kH * 0.3f));
    EXPECT_EQ(gameplay->getFollow()->getTargetOffset(), Vec2(kW * 0.5f, kH * 0.55f));
    EXPECT_FLOAT_EQ(gameplay->getFollow()->getFollowFactor(), 1.f);

    ASSERT_EQ(gameplay->getBackgroundTiles().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        engine::Sprite* tile = gameplay->getBackgroundTiles()[i];
        EXPECT_EQ(tile->getParent(), gameplay);
        EXPECT_EQ(tile->getLocalZOrder(), 0);
        const engine::Rect box = tile->getBoundingBox();
        EXPECT_GE(box.size.width, kW - 1e-2f);
        EXPECT_GE(box.size.height, kH - 1e-2f);
        // The first tile is centred on the screen and the next two stand on top of it, so the
        // stack reaches two tile heights above the first. That is what lets a tile which has left
        // below move up by three heights.
        EXPECT_NEAR(tile->getPositionY(), kH * 0.5f + static_cast<float>(i) * box.size.height, 1e-2f);
    }

    engine::Sprite* shadow = gameplay->getShadow();
    ASSERT_NE(shadow, nullptr);
    // This colour and opacity are the resting look. The speed mode test expects the shadow to come
    // back to the same values once the boost is over.
    EXPECT_EQ(shadow->getColor(), (engine::Color3B{199, 98, 60}));
    EXPECT_EQ(shadow->getOpacity(), 204);
    EXPECT_EQ(shadow->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_NEAR(shadow->getPositionY(), 0.f, 1e-3f);
    EXPECT_GE(shadow->getBoundingBox().size.width, kW - 1e-2f);
}

// On a screen wider than 9:16 the 0.5625 H frame is blown up to the full width.
TEST_F(GameplayTest, OnAWideScreenTheContainerGrowsToTheWidth) {
    // Has to precede host(), since the container is sized at creation. The frame is 0.5625 x 1920
    // = 1080 wide and is enlarged by 1440 / 1080 = 4/3, which makes its height 2560 and its centre
    // 1280.
    engine::Director::getInstance()->setFrameSize({1440.f, 1920.f});
    host();
    EXPECT_NEAR(container()->getContentSize().width, 1440.f, 1e-2f);
    EXPECT_NEAR(container()->getContentSize().height, 2560.f, 1e-1f);
    EXPECT_NEAR(container()->getPositionY(), 1280.f, 1e-1f);
    // The player's width follows the container's height, not its width: 0.08 x 2560 = 204.8.
    EXPECT_NEAR(gameplay->getPlayer()->getContentSize().width, 2560.f * 0.08f, 1e-1f);
}

// --- Difficulty ---------------------------------------------------------------------------

struct DifficultyCase {
    // The cases sit on both sides of the limits: 8 is the first best above the tutorial, 30 still
    // gets full-height patterns, and 31 is the first to get mega levels at 0.8.
    int best;
    float factor;
    bool mega;
};

// The parameterised tests get a fixture type of their own because googletest does not let TEST_F
// and TEST_P share one suite.
class GameplayDifficultyTest : public GameplayTest, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(GameplayDifficultyTest, AboveTheTutorialFiveShuffledPatternsAreStackedEdgeToEdge) {
    const DifficultyCase c = GetParam();
    host(c.best);
    EXPECT_EQ(gameplay->getMegaLevels(), c.mega);
    EXPECT_FLOAT_EQ(gameplay->getPatternHeightFactor(), c.factor);

    const std::vector<int> expected = launchOrder(kClockStart, {0, 1, 2, 3, 4});
    const auto& patterns = gameplay->getPatterns();
    ASSERT_EQ(patterns.size(), 5u);
    const float ch = container()->getContentSize().height;
    // The stack begins at 0.6 of the container height. With 1911.6 and a factor of 0.8 the first
    // bottom is 1146.96, the height 1529.28 and the centre 1911.6; the second pattern then starts
    // at 2676.24.
    float bottom = 0.6f * ch;
    for (size_t i = 0; i < patterns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(patterns[i]->getPatern_type(), expected[i]);
        EXPECT_EQ(patterns[i]->getParent(), container());
        EXPECT_NEAR(patterns[i]->getContentSize().height, c.factor * ch, 1e-2f);
        EXPECT_FLOAT_EQ(patterns[i]->getContentSize().width, kW);
        EXPECT_NEAR(patterns[i]->getPositionX(), kW * 0.5f, 1e-3f);
        // Comparing bottoms against a running sum makes a gap or an overlap fail at the pattern
        // where it starts. The tolerance is wider here because rounding adds up along the stack.
        EXPECT_NEAR(patterns[i]->getPositionY() - c.factor * ch * 0.5f, bottom, 0.05f);
        bottom += c.factor * ch;
    }
}

INSTANTIATE_TEST_SUITE_P(Bests, GameplayDifficultyTest,
                         ::testing::Values(DifficultyCase{8, 1.f, false}, DifficultyCase{30, 1.f, false},
                                           DifficultyCase{31, 0.8f, true}, DifficultyCase{500, 0.8f, true}),
                         [](const ::testing::TestParamInfo<DifficultyCase>& param) {
                             return "best" + std::to_string(param.param.best);
                         });

TEST_F(GameplayTest, TheOrderChangesWithTheClockAndASeedOfZeroCountsAsOne) {
    // Whole seconds only: the fraction does not matter.
    clock.set(kClockStart + 0.5);
    host(10);
    std::vector<int> types;
    for (const Patern* p : gameplay->getPatterns()) types.push_back(p->getPatern_type());
    EXPECT_EQ(types, launchOrder(kClockStart, {0, 1, 2, 3, 4}));

    // Both readings reduce to a seed of 0, the first directly and the second as a whole multiple
    // of the modulus.
    for (double now : {0.0, 2147483647.0}) {
        SCOPED_TRACE(now);
        clock.set(now);
        // The patterns are built during creation, so a layer outside any scene is enough to see
        // the order.
        auto again = Gameplay::create();
        ASSERT_TRUE(again);
        types.clear();
        for (const Patern* p : again->getPatterns()) types.push_back(p->getPatern_type());
        // Spelled out with a literal seed of 1 instead of calling launchOrder(), so the zero rule
        // is tested against something other than the helper that also applies it.
        std::vector<int> seedOne{0, 1, 2, 3, 4};
        std::minstd_rand0 generator(1u);
        std::shuffle(seedOne.begin(), seedOne.end(), generator);
        EXPECT_EQ(types, seedOne);
    }
}

TEST_F(GameplayTest, AtMostSevenTheRunStartsWithThreeShortTutorialPatternsHigherUp) {
    // These are the lowest best and the highest one that still gets the tutorial; a best of 8
    // belongs to the difficulty cases above.
    for (int best : {0, 7}) {
        SCOPED_TRACE(best);
        Game::setScore(best);
        auto layer = Gameplay::create();
        ASSERT_TRUE(layer);
        const auto& patterns = layer->getPatterns();
        ASSERT_EQ(patterns.size(), 5u);
        const float ch = layer->getPlayer()->getParent()->getContentSize().height;

        // One of each mirror pair, in the launch order.
        std::vector<int> tutorial;
        for (size_t i = 0; i < 3; ++i) tutorial.push_back(patterns[i]->getPatern_type());
        std::vector<int> pairs;
        // Two neighbouring types form a mirror pair, and integer division gives the pair's index:
        // offsets 2 and 3 both become 1. Sorted, the indices must be 0, 1 and 2, so no pair is
        // missing or used twice.
        for (int t : tutorial) pairs.push_back((t - PT_TUTORIAL_1) / 2);
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, (std::vector<int>{0, 1, 2}));
        // Which half of a pair is drawn is not known in advance. Sorting restores the list as it
        // was before shuffling, in pair order, and shuffling that with the clock's seed has to
        // give back the order seen.
        std::vector<int> drawn = tutorial;
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(tutorial, launchOrder(kClockStart, drawn));

        // The two patterns after the tutorial are the last two of the ordinary five-pattern order,
        // so the tutorial replaces the first three places and does not reshuffle the rest.
        const std::vector<int> order = launchOrder(kClockStart, {0, 1, 2, 3, 4});
        EXPECT_EQ(patterns[3]->getPatern_type(), order[3]);
        EXPECT_EQ(patterns[4]->getPatern_type(), order[4]);

        // The tutorial stack starts at 1.2 container heights, twice as high as the normal one.
        // Three patterns of 0.55 add 1.65, so the first full-height pattern begins at 2.85
        // heights.
        float bottom = 1.2f * ch;
        for (size_t i = 0; i < 5; ++i) {
            const float factor = i < 3 ? 0.55f : 1.f;
            EXPECT_NEAR(patterns[i]->getContentSize().height, factor * ch, 1e-2f);
            EXPECT_NEAR(patterns[i]->getPositionY() - factor * ch * 0.5f, bottom, 0.05f);
            bottom += factor * ch;
        }
        EXPECT_FALSE(layer->getMegaLevels());
        // The stored factor stays at 1 although the tutorial patterns are 0.55 high; later
        // patterns shrink from this value.
        EXPECT_FLOAT_EQ(layer->getPatternHeightFactor(), 1.f);
    }
}

TEST_F(GameplayTest, TheTutorialFloorFadesInAtTheFirstTapOfATutorialRunOnly) {
    host(7);
    // The floor does not exist before the tap, so the sprite found below must come from starting
    // the run.
    EXPECT_TRUE(childSprites(*container(), "tutorial/tutorial_floor.png", 0).empty());
    startRun();
    // With the frame in startRun() this makes 21 frames, by which time the fade has settled at its
    // final opacity of 140.
    frames(20);
    auto floors = childSprites(*container(), "tutorial/tutorial_floor.png", 0);
    ASSERT_EQ(floors.size(), 1u);
    EXPECT_EQ(floors[0]->getOpacity(), 140);
    EXPECT_NEAR(floors[0]->getBoundingBox().size.width, kW * 0.3f, 1e-2f);
    // The position is a centre, so half the height is added: the floor's lower edge lies at 0.45
    // of the container height, about 860.
    EXPECT_NEAR(floors[0]->getPositionY(),
                container()->getContentSize().height * 0.45f + floors[0]->getBoundingBox().size.height * 0.5f,
                1e-2f);
}

TEST_F(GameplayTest, NoTutorialFloorAboveSeven) {
    host(8);
    startRun();
    EXPECT_TRUE(childSprites(*container(), "tutorial/tutorial_floor.png", 0).empty());
}

// --- One-time events ----------------------------------------------------------------------

struct EventCase {
    const char* name;
    int best;
    int session;
    // The whole list is compared, so order matters as well: with both limits passed, the event for
    // 30 comes before the one for 8.
    std::vector<testing_support::AnalyticsEvent> expected;
};

class GameplayEventTest : public GameplayTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(GameplayEventTest, RecordEventsAreSentOncePerInstallWithinTheFirstFourSessions) {
    const EventCase& c = GetParam();
    Game::setScore(c.best);
    Game::addSession(c.session);
    // This count is what turns up as the "3" in the expected events.
    Game::getInstance()->setGameoverCount(3);

    // The events are sent during creation. The layer itself is not kept and is released at the end
    // of the statement.
    ASSERT_TRUE(Gameplay::create());
    EXPECT_EQ(analytics->events, c.expected);
    // The flags depend on the best score alone. In the fifth session no event is sent, yet both
    // flags are still stored, so the events stay unsent from then on.
    EXPECT_EQ(SPUserDefault::getInstance()->getBoolForKey("TUTORIAL_LEVELS", false), c.best > 7);
    EXPECT_EQ(SPUserDefault::getInstance()->getBoolForKey("MEGA_LEVELS", false), c.best > 30);

    // A second layer, even after a restart of the app, sends nothing.
    analytics->events.clear();
    // Reopening the stores means that the silence of the second layer must come from the saved
    // flags and not from something held in memory.
    TempDataFolder::restartStores();
    ASSERT_TRUE(Gameplay::create());
    EXPECT_TRUE(analytics->events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Records, GameplayEventTest,
    ::testing::Values(
        EventCase{"tutorial", 7, 1, {}},
        EventCase{"past_the_tutorial", 8, 2, {{"SESSION_2", "HIGHSCORE_8", "3", 0}}},
        EventCase{
            "mega", 31, 4, {{"SESSION_4", "HIGHSCORE_30", "3", 0}, {"SESSION_4", "HIGHSCORE_8", "3", 0}}},
        EventCase{"fifth_session", 31, 5, {}}),
    [](const ::testing::TestParamInfo<EventCase>& param) { return std::string(param.param.name); });

// --- Touch --------------------------------------------------------------------------------

struct LowTapCase {
    // The limit is 5 % of the screen height, 96. A tap at 95.5 is refused and one at exactly 96 is
    // handled.
    float y;
    bool handled;
};

class GameplayTouchTest : public GameplayTest, public ::testing::WithParamInterface<LowTapCase> {};

TEST_P(GameplayTouchTest, TapsInTheBottomFivePercentAreNotHandled) {
    host();
    const LowTapCase c = GetParam();
    auto touch = std::make_unique<engine::Touch>();
    touch->setTouchInfo(0, {kW * 0.5f, c.y}, true);
    // The layer is called directly, without the dispatcher, because the test needs the return
    // value that tells the host whether the touch was taken.
    EXPECT_EQ(gameplay->onTouchBegan(touch.get(), nullptr), c.handled);
    EXPECT_EQ(gameplay->getStarted(), c.handled);
    EXPECT_EQ(delegate.starts, c.handled ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Heights, GameplayTouchTest,
                         ::testing::Values(LowTapCase{0.f, false}, LowTapCase{kH * 0.05f - 0.5f, false},
                                           LowTapCase{kH * 0.05f, true}, LowTapCase{kH * 0.9f, true}));

TEST_F(GameplayTest, TheFirstTapStartsTurningCounterClockwiseAndEachLaterTapReverses) {
    host();
    // A height of 38.4 is below the limit of 96, so five frames later the player must still be
    // upright at its start position.
    tap(kH * 0.02f);
    frames(5);
    EXPECT_FALSE(gameplay->getStarted());
    EXPECT_EQ(delegate.starts, 0);
    EXPECT_FLOAT_EQ(gameplay->getPlayer()->getRotation(), 0.f);
    EXPECT_EQ(gameplay->getPlayer()->getPosition(), Vec2(kW * 0.5f, kH * 0.3f));

    tap(kH * 0.5f);
    EXPECT_TRUE(gameplay->getStarted());
    EXPECT_EQ(gameplay->getRunState(), std::string("playing"));
    EXPECT_EQ(delegate.starts, 1);
    EXPECT_FALSE(gameplay->getTurnDirection());
    const auto music = engine::AudioEngine::getInstance().state().music;
    EXPECT_EQ(music.status, engine::MusicStatus::Playing);
    EXPECT_NE(music.file.find(SoundDirector::gSoundName(SND_BG_GAME)), std::string::npos);
    EXPECT_TRUE(music.loop);

    frames(3);
    // Counter-clockwise is negative: three frames of 2.15 degrees give -6.45. After the reversal
    // two frames add 4.30 and leave -2.15, and the last frame, turning back again, ends at -4.30.
    EXPECT_NEAR(gameplay->getPlayer()->getRotation(), -3 * 2.15f, 1e-4f);

    tap(kH * 0.5f);
    EXPECT_TRUE(gameplay->getTurnDirection());
    frames(2);
    EXPECT_NEAR(gameplay->getPlayer()->getRotation(), -2.15f, 1e-4f);

    // A low tap during the run changes nothing; a normal one reverses again.
    tap(kH * 0.01f);
    EXPECT_TRUE(gameplay->getTurnDirection());
    tap(kH * 0.7f);
    EXPECT_FALSE(gameplay->getTurnDirection());
    frames(1);
    EXPECT_NEAR(gameplay->getPlayer()->getRotation(), -2 * 2.15f, 1e-4f);
    // The later taps went through the same handler, but only the first one reported a start.
    EXPECT_EQ(delegate.starts, 1);
}

// --- Frame step -----------------------------------------------------------------------------

TEST_F(GameplayTest, TurnAndMoveAreFixedStepsPerFrameWhateverTheFrameTime) {
    host();
    // Uses tap() and not startRun(), so that the first step measured below is also the first frame
    // of the run.
    tap(kH * 0.5f);
    const float ch = container()->getContentSize().height;
    for (float dt : {1.f / 60.f, 1.f / 20.f, 0.25f}) {
        SCOPED_TRACE(dt);
        const Vec2 before = gameplay->getPlayer()->getPosition();
        // The turn comes before the move, so the expected direction already includes this frame's
        // 2.15 degrees.
        const float rotation = gameplay->getPlayer()->getRotation() - 2.15f;
        engine::Director::getInstance()->stepFrame(dt);
        EXPECT_NEAR(gameplay->getPlayer()->getRotation(), rotation, 1e-4f);
        const Vec2 moved = gameplay->getPlayer()->getPosition() - before;
        const float radians = rotation * 0.017453292f;
        // Zero degrees points up, so x takes the sine and y the cosine. The step is 0.0035 x
        // 1911.6 = 6.69 long; in the first frame, at -2.15 degrees, that is about -0.25 across and
        // 6.69 up. The factor above turns degrees into radians.
        EXPECT_NEAR(moved.x, 0.0035f * ch * std::sin(radians), 1e-3f);
        EXPECT_NEAR(moved.y, 0.0035f * ch * std::cos(radians), 1e-3f);
    }
    // Counter-clockwise from straight up: to the left.
    EXPECT_LT(gameplay->getPlayer()->getPositionX(), kW * 0.5f);
}

TEST_F(GameplayTest, TheViewScrollsOnlyOnceThePlayerPassed45PercentAndThenNeverStops) {
    host();
    startRun();
    ghostPlayer();
    const float targetY = gameplay->getCameraTarget()->getPositionY();
    const float ch = container()->getContentSize().height;

    // At exactly 45 % nothing scrolls yet.
    pinPlayer({kW * 0.5f, kH * 0.45f});
    frames(1);
    EXPECT_FALSE(gameplay->getScrolling());
    EXPECT_FLOAT_EQ(gameplay->getCameraTarget()->getPositionY(), targetY);

    pinPlayer({kW * 0.5f, kH * 0.45f + 1.f});
    frames(1);
    EXPECT_TRUE(gameplay->getScrolling());
    // The player's height above the view's bottom, as a share of the target's 55 %. Here 865 /
    // 1056 = 0.819, so the rate is 2.07 and the target climbs 3.632 x 2.07, about 7.5, in this
    // frame.
    const float a = (kH * 0.45f + 1.f) / (kH * 0.55f);
    EXPECT_NEAR(gameplay->getCameraTarget()->getPositionY() - targetY, ch * 0.0019f * (a * 2.4f + 0.1f),
                1e-3f);

    // Back low on the screen: the view keeps climbing at the slowest rate, k = 0.1 at the
    // bottom edge.
    for (int i = 0; i < 5; ++i) {
        // Read again in each pass because the view has moved. With the player on the bottom edge
        // the share is 0, which leaves the 0.1 and a climb of about 0.36 a frame.
        const float bottom = gameplay->viewBottom();
        const float before = gameplay->getCameraTarget()->getPositionY();
        pinPlayer({kW * 0.5f, bottom});
        frames(1);
        EXPECT_NEAR(gameplay->getCameraTarget()->getPositionY() - before, ch * 0.0019f * 0.1f, 1e-3f);
    }
    EXPECT_TRUE(gameplay->getScrolling());
    EXPECT_FALSE(gameplay->getOver());
    // The follow holds the target at 55 % of the screen and the shadow on the bottom edge.
    EXPECT_NEAR(worldOf(*gameplay->getCameraTarget()).y, kH * 0.55f, 1e-2f);
    EXPECT_NEAR(gameplay->getShadow()->getPositionY(), gameplay->viewBottom(), 1e-3f);
    EXPECT_GT(gameplay->viewBottom(), 0.f);
}

TEST_F(GameplayTest, TrailDotsDropEveryEighthFrameWhereThePlayerWas) {
    host();
    startRun();
    ghostPlayer();
    // startRun stepped one frame; the dot drops at the frame that reaches 0.125 s.
    frames(6);
    // Seven frames have run, 0.117 s, which is short of 0.125. The eighth brings the timer to
    // 0.133 and drops the dot.
    EXPECT_TRUE(childSprites(*container(), "gameplay_elements/circle.png", 8).empty());
    // Taken before the dropping frame, since the dot is placed where the player stood before that
    // frame's move.
    const Vec2 before = gameplay->getPlayer()->getPosition();
    frames(1);
    auto dots = childSprites(*container(), "gameplay_elements/circle.png", 8);
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_NEAR(dots[0]->getPositionX(), before.x, 1e-3f);
    EXPECT_NEAR(dots[0]->getPositionY(), before.y, 1e-3f);
    EXPECT_EQ(dots[0]->getColor(), Shop::getTailColor(gameplay->getPlayer()->getType()));
    EXPECT_EQ(dots[0]->getOpacity(), 200);
    // Its first frame of shrinking has already run.
    EXPECT_LE(dots[0]->getBoundingBox().size.width, 0.3f * playerWidth());
    // The dot shrinks over 0.65 s, or 39 frames. After one of them it has 38/39 of its width, so
    // the lower bound of 1.5 frames leaves half a frame of tolerance.
    EXPECT_GT(dots[0]->getBoundingBox().size.width, 0.3f * playerWidth() * (1.f - 1.5f / 39.f));
    // The timer goes back to zero and does not keep the 0.008 s of overshoot, which is why the
    // spacing stays at eight frames.
    EXPECT_FLOAT_EQ(gameplay->getTrailTimer(), 0.f);

    // It shrinks away within 0.65 s and is gone; the next ones keep coming. Held here so its
    // memory cannot be reused by a later dot and fool the check.
    engine::RefPtr<engine::Sprite> first = dots[0];
    frames(40);
    const auto later = childSprites(*container(), "gameplay_elements/circle.png", 8);
    // In these 40 frames dots are dropped at 8, 16, 24, 32 and 40, all younger than 39 frames,
    // while the first one has run out. That leaves five.
    EXPECT_EQ(later.size(), 5u);
    EXPECT_EQ(first->getParent(), nullptr);

    gameplay->enable_speed_mode();
    frames(8);
    // The fire dot is dropped in the eighth frame; one more lets its spin turn it away from 0
    // before the rotation is checked.
    frames(1);
    auto fire = childSprites(*container(), "gameplay_elements/circle_fire.png", 8);
    ASSERT_EQ(fire.size(), 1u);
    // The anchor is drawn at random from 0 up to 1.2 on both axes, so the test can only check the
    // range.
    EXPECT_GE(fire[0]->getAnchorPoint().x, 0.f);
    EXPECT_LT(fire[0]->getAnchorPoint().x, 1.2f);
    EXPECT_GE(fire[0]->getAnchorPoint().y, 0.f);
    EXPECT_LT(fire[0]->getAnchorPoint().y, 1.2f);
    EXPECT_NE(fire[0]->getRotation(), 0.f) << "fire dots spin";
}

TEST_F(GameplayTest, FloorTilesThatLeftTheViewMoveUpByThreeTiles) {
    host();
    startRun();
    ghostPlayer();
    engine::Sprite* tile = gameplay->getBackgroundTiles()[0];
    const float tileHeight = tile->getBoundingBox().size.height;
    const float tileY = tile->getPositionY();
    const float followY = gameplay->getFollow()->getOffset().y;
    // The view's bottom just above the first tile's top.
    gameplay->getCameraTarget()->setPositionY(tileY + tileHeight * 0.5f + followY + 1.f);
    // The player is brought along to the target's height; left behind, it would be far below the
    // view and end the run.
    pinPlayer({kW * 0.5f, gameplay->getCameraTarget()->getPositionY()});
    frames(1);
    EXPECT_NEAR(tile->getPositionY(), tileY + 3.f * tileHeight, 1e-2f);
    // The tile above is still in view and keeps its place, so a single frame moves just the one
    // that left.
    EXPECT_NEAR(gameplay->getBackgroundTiles()[1]->getPositionY(), tileY + tileHeight, 1e-2f);
}

TEST_F(GameplayTest, ObjectsFarAboveTheViewAreHiddenWithTheirBodiesOff) {
    host();
    startRun();
    int hidden = 0, shown = 0;
    for (const Patern* pattern : gameplay->getPatterns()) {
        for (const GameObject* object : pattern->objects) {
            const float height = object->getContentSize().height;
            // The margin depends on the object: with a height of 100, it is hidden once its centre
            // is above 1920 + 120 = 2040.
            const bool far = worldOf(*object).y - height * 1.2f > kH;
            EXPECT_EQ(object->isVisible(), !far);
            ASSERT_NE(object->getBodyNode(), nullptr);
            ASSERT_NE(object->getBodyNode()->getPhysicsBody(), nullptr);
            EXPECT_EQ(object->getBodyNode()->getPhysicsBody()->isEnabled(), !far);
            (far ? hidden : shown)++;
        }
    }
    // Without both counts the loop could pass while exercising one side of the rule.
    EXPECT_GT(hidden, 0);
    EXPECT_GT(shown, 0);

    // Coming into view brings them back; an inactive (collected) object stays hidden.
    ghostPlayer();
    Patern* top = gameplay->getPatterns().back();
    ASSERT_GE(top->objects.size(), 2u);
    GameObject* collected = top->objects[0];
    // Marks the object as collected without a contact. Its neighbour stays active, so the two can
    // be told apart when the pattern comes into view.
    collected->setIsActive(false);
    const float followY = gameplay->getFollow()->getOffset().y;
    // Puts the centre of the top pattern at mid-screen. The view's bottom then starts about 4
    // below that pattern's lower edge, and the scroll, with the player pinned at the target,
    // closes the gap during the frames below.
    gameplay->getCameraTarget()->setPositionY(top->getPositionY() + followY - kH * 0.5f);
    // The four patterns below go first, one a frame, and each recycling ends the frame's pass
    // before it reaches the patterns above.
    for (int i = 0; i < 5; ++i) {
        pinPlayer({kW * 0.5f, gameplay->getCameraTarget()->getPositionY()});
        frames(1);
    }
    ASSERT_EQ(gameplay->getPatterns().front(), top);
    EXPECT_FALSE(collected->isVisible());
    EXPECT_TRUE(top->objects[1]->isVisible());
    EXPECT_TRUE(top->objects[1]->getBodyNode()->getPhysicsBody()->isEnabled());
}

struct RecycleCase {
    int best;
    std::vector<float> factors;  // of the next new patterns
};

class GameplayRecycleTest : public GameplayTest, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(GameplayRecycleTest, OnePatternLeavesPerFrameAndANewOneTopsTheStack) {
    const RecycleCase c = GetParam();
    host(c.best);
    startRun();
    ghostPlayer();
    const float ch = container()->getContentSize().height;

    for (float factor : c.factors) {
        SCOPED_TRACE(factor);
        // A copy, not a reference: the layer's own list changes during the frame, and the old
        // order is needed for the comparison.
        const auto before = gameplay->getPatterns();
        ASSERT_EQ(before.size(), 5u);
        const float followY = gameplay->getFollow()->getOffset().y;
        // The view's bottom above the tops of the two lowest patterns.
        const float secondTop = before[1]->getPositionY() + before[1]->getContentSize().height * 0.5f;
        gameplay->getCameraTarget()->setPositionY(secondTop + followY + 1.f);
        pinPlayer({kW * 0.5f, gameplay->getCameraTarget()->getPositionY()});
        frames(1);

        const auto& after = gameplay->getPatterns();
        ASSERT_EQ(after.size(), 5u);
        EXPECT_EQ(after[0], before[1]) << "only the lowest one goes in a frame";
        // The removed pattern is looked up by address and not dereferenced, since the layer has
        // let it go.
        EXPECT_EQ(std::find(after.begin(), after.end(), before[0]), after.end());
        Patern* fresh = after.back();
        EXPECT_EQ(fresh->getParent(), container());
        EXPECT_GE(fresh->getPatern_type(), PT_0);
        EXPECT_LE(fresh->getPatern_type(), PT_24);
        // For a best of 10 the factor drops by 0.04 with each new pattern: 0.96 is checked here,
        // 0.92 belongs to the extra frame below, and 0.88 is the next one checked. Above 30 it
        // drops by 0.02 from 0.8.
        if (factor > 0.f) {
            EXPECT_NEAR(gameplay->getPatternHeightFactor(), factor, 1e-4f);
        } else {
            EXPECT_GE(gameplay->getPatternHeightFactor(), 0.58f);
            EXPECT_LT(gameplay->getPatternHeightFactor(), 0.62f);
        }
        EXPECT_NEAR(fresh->getContentSize().height, gameplay->getPatternHeightFactor() * ch, 1e-2f);
        // Centre of the previous top plus the new height.
        EXPECT_NEAR(fresh->getPositionY(), before.back()->getPositionY() + fresh->getContentSize().height,
                    1e-2f);

        // The next frame takes the next one, which is below the view as well.
        frames(1);
        const auto& next = gameplay->getPatterns();
        EXPECT_EQ(std::find(next.begin(), next.end(), before[1]), next.end());
    }
}

// Each table step recycles two patterns (two frames), so the factors listed are every second
// one; 0 stands for "a random factor in [0.58, 0.62)".
INSTANTIATE_TEST_SUITE_P(Factors, GameplayRecycleTest,
                         ::testing::Values(RecycleCase{10, {0.96f, 0.88f, 0.80f, 0.72f, 0.64f, 0.f, 0.f}},
                                           RecycleCase{31, {0.78f, 0.74f, 0.70f, 0.66f, 0.62f, 0.f, 0.f}}),
                         [](const ::testing::TestParamInfo<RecycleCase>& param) {
                             return "best" + std::to_string(param.param.best);
                         });

// --- Contacts -----------------------------------------------------------------------------

TEST_F(GameplayTest, ContactsBeforeTheStartAreRefused) {
    host();
    GameObject* coin = addObject(GOT_COIN, worldOf(*gameplay->getPlayer()));
    // Two frames give the physics world time to notice the overlap while the run has not started.
    frames(2);
    EXPECT_EQ(Game::getCoins(), 0);
    EXPECT_TRUE(coin->getIsActive());
    const auto* contact = scene->getPhysicsWorld()->findContact(
        gameplay->getPlayer()->getSkin()->getPhysicsBody()->getFirstShape(),
        coin->getBodyNode()->getPhysicsBody()->getFirstShape());
    // A contact has to exist, otherwise the empty balance would merely show that the bodies did
    // not meet. Its result of false shows that the layer refused it.
    ASSERT_NE(contact, nullptr);
    EXPECT_FALSE(contact->getResult());
}

TEST_F(GameplayTest, FilmingACharacterScoresOnceWithAPopAndAFloatingPlusOne) {
    Game::setScore(10);
    host(10);
    startRun();
    GameObject* character = addObject(GOT_GIRL_1, inFrontOfPlayer());
    // The pop must return to this value. It is read from the object because the scale depends on
    // how the type was created.
    const float scale = character->getScale();
    frames(1);
    EXPECT_EQ(gameplay->getScore(), 1);
    EXPECT_TRUE(character->getIsSnapshoted());
    EXPECT_TRUE(character->getIsHighlighted());
    EXPECT_FALSE(gameplay->getOver()) << "the field films, only the body crashes";
    EXPECT_EQ(Game::getScore(), 10) << "not a new best";
    EXPECT_EQ(plays(SND_PLUS_ONE), 1);
    frames(1);
    EXPECT_LT(character->getScale(), scale) << "the pop squashes first";

    auto labels = labelsInContainer();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "+1");
    // The size is 0.035 of the container height, about 66.9. The label for three points uses
    // 0.045, about 86.
    EXPECT_NEAR(labels[0]->getFontSize(), container()->getContentSize().height * 0.035f, 1e-3f);
    EXPECT_EQ(labels[0]->getColor(), engine::Color3B::black());
    frames(30);
    EXPECT_FLOAT_EQ(character->getScale(), scale);
    EXPECT_GT(labels[0]->getPositionY(), container()->convertToNodeSpace(worldOf(*character)).y);

    // Out of the field and in again: highlighted, but no second point.
    const Vec2 place = character->getPosition();
    // Moved far out so that the contact ends. Bringing the character back then makes a new
    // contact, which is what could give a second point.
    character->setPosition(place + Vec2(0.f, 3000.f));
    frames(1);
    // This also sets the rotation to 0, which swings the camera field upwards, so the field's
    // place is read on the next line and not before.
    pinPlayer(gameplay->getPlayer()->getPosition());
    character->setPosition(container()->convertToNodeSpace(inFrontOfPlayer()));
    frames(1);
    // The character was marked as snapshoted by the first filming, so the new contact changes
    // neither the score nor the sound count.
    EXPECT_EQ(gameplay->getScore(), 1);
    EXPECT_EQ(plays(SND_PLUS_ONE), 1);

    // The labels are gone after 2.5 s.
    frames(150);
    EXPECT_TRUE(labelsInContainer().empty());
}

// Only a score above the stored best is a new one: the HUD's new-best mark is what colours the
// score yellow and hides the best label at the end, so a tie must not set it.
struct BestCase {
    // One filming scores 1, so the three cases stand for above, equal to and below the stored
    // best.
    int best;
    bool newBest;
};
class GameplayBestTest : public GameplayTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(GameplayBestTest, ANewBestNeedsAScoreAboveTheStoredBest) {
    const BestCase c = GetParam();
    Game::setScore(c.best);
    host(c.best);
    startRun();
    addObject(GOT_GIRL_1, inFrontOfPlayer());
    frames(1);
    ASSERT_EQ(gameplay->getScore(), 1);
    EXPECT_EQ(hud->getNewBest(), c.newBest);
    // A lower or equal result must leave the stored best alone: for 0 and 1 this gives 1, for 2 it
    // stays 2.
    EXPECT_EQ(Game::getScore(), std::max(c.best, 1));
}

INSTANTIATE_TEST_SUITE_P(Scores, GameplayBestTest,
                         ::testing::Values(BestCase{0, true}, BestCase{1, false}, BestCase{2, false}));

TEST_F(GameplayTest, InSpeedModeAFilmingScoresThreeAndShowsPlusThree) {
    host(0);
    startRun();
    gameplay->enable_speed_mode();
    addObject(GOT_MAN_1, inFrontOfPlayer());
    frames(1);
    EXPECT_EQ(gameplay->getScore(), 3);
    EXPECT_EQ(Game::getScore(), 3) << "a new best is stored at once";
    EXPECT_TRUE(hud->getNewBest());
    auto labels = labelsInContainer();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "+3");
    EXPECT_NEAR(labels[0]->getFontSize(), container()->getContentSize().height * 0.045f, 1e-3f);
    // The best is stored in the filming frame, while the HUD's label is read after 40 frames, when
    // it has caught up.
    frames(40);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "3");
}

TEST_F(GameplayTest, ACoinGoesToTheStoredBalanceAtOnceAndOnlyOnce) {
    host();
    startRun();
    GameObject* coin = addObject(GOT_COIN, worldOf(*gameplay->getPlayer()));
    frames(1);
    // The balance is raised in the frame of the contact, without waiting for the flying coin. The
    // counter on the HUD is checked at the end, after the landing.
    EXPECT_EQ(Game::getCoins(), 1);
    EXPECT_EQ(gameplay->getScore(), 0);
    EXPECT_FALSE(gameplay->getOver());
    EXPECT_FALSE(coin->getIsActive());
    EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(coin->getTag(), TAG_OBSTACLE);
    EXPECT_EQ(plays(SND_COIN_TOUCH), 1);
    EXPECT_EQ(childSprites(*gameplay, "universal/ring.png", 100).size(), 1u);
    int flying = 0;
    // The coin on its way to the counter is recognised by its type, the one skeleton animation
    // among the HUD's children; a true comparison adds 1.
    for (const auto& child : hud->getChildren())
        flying += dynamic_cast<engine::SkeletonAnimation*>(child.get()) != nullptr;
    EXPECT_EQ(flying, 1);

    // Touching it again (it is still there, hidden) gives nothing.
    const Vec2 place = coin->getPosition();
    // Taking the coin away ends the contact and putting it back makes a new one. The coin is
    // inactive by then, so the balance must stay at 1.
    coin->setPosition(place + Vec2(0.f, 3000.f));
    frames(1);
    coin->setPosition(gameplay->getPlayer()->getPosition());
    frames(1);
    EXPECT_EQ(Game::getCoins(), 1);

    // The counter shows the new balance once the coin has landed, and the ring is gone.
    frames(100);
    EXPECT_EQ(hud->getCoinsCounter()->getCoinsAmmount(), 1);
    EXPECT_TRUE(childSprites(*gameplay, "universal/ring.png", 100).empty());
}

TEST_F(GameplayTest, EnergyStartsFourSecondsOfSpeedModeAndASecondOneRestartsThem) {
    host();
    startRun();
    GameObject* energy = addObject(GOT_ENERGY, worldOf(*gameplay->getPlayer()));
    frames(1);
    EXPECT_TRUE(gameplay->getSpeedMode());
    EXPECT_FALSE(energy->getIsActive());
    EXPECT_FALSE(energy->isVisible());
    EXPECT_EQ(energy->getTag(), TAG_OBSTACLE);
    EXPECT_FLOAT_EQ(gameplay->getSpeedBoost(), 0.0014f);
    // The timer still shows the full four seconds, so the frame of the contact does not take
    // anything off it.
    EXPECT_FLOAT_EQ(gameplay->getSpeedModeTimer(), 4.f);
    EXPECT_EQ(plays(SND_COIN_TOUCH), 1);
    EXPECT_EQ(childSprites(*gameplay, "universal/ring.png", 100).size(), 1u);

    // A faster turn while boosted.
    const float rotation = gameplay->getPlayer()->getRotation();
    frames(1);
    // The boost adds 0.0014 x 500 = 0.7 to the normal 2.15, so the player turns 2.85 degrees a
    // frame, still counter-clockwise.
    EXPECT_NEAR(gameplay->getPlayer()->getRotation() - rotation, -(0.0014f * 500.f + 2.15f), 1e-4f);

    // The shadow glows.
    frames(40);
    EXPECT_EQ(gameplay->getShadow()->getColor(), (engine::Color3B{88, 28, 6}));
    EXPECT_EQ(gameplay->getShadow()->getOpacity(), 255);

    // Two seconds in, a second energy: four seconds again from there.
    frames(120 - 41);
    addObject(GOT_ENERGY, worldOf(*gameplay->getPlayer()));
    frames(1);
    EXPECT_FLOAT_EQ(gameplay->getSpeedModeTimer(), 4.f);
    // Counted from the second energy, 238 frames leave about 0.033 s on the timer. Had the time
    // not restarted, the boost would have begun to fade long before.
    frames(238);
    EXPECT_GT(gameplay->getSpeedModeTimer(), 0.f);
    EXPECT_FLOAT_EQ(gameplay->getSpeedBoost(), 0.0014f);
    // This reaches frame 242, just past the 240 of four seconds, so the fade has begun but speed
    // mode is still on.
    frames(4);
    EXPECT_LT(gameplay->getSpeedBoost(), 0.0014f) << "after 4 s the boost fades";
    EXPECT_TRUE(gameplay->getSpeedMode());

    // 0.0014 fades by 0.000025 a frame: 56 frames, then speed mode ends.
    int framesToEnd = 4;
    // The count starts at 4 for the frames already stepped, of which about two belong to the fade;
    // hence the range from 56 to 62. The cap of 100 keeps the loop from running on if speed mode
    // does not end.
    while (gameplay->getSpeedMode() && framesToEnd < 100) {
        frames(1);
        ++framesToEnd;
    }
    EXPECT_FALSE(gameplay->getSpeedMode());
    EXPECT_GE(framesToEnd, 56);
    EXPECT_LE(framesToEnd, 62);
    EXPECT_FLOAT_EQ(gameplay->getSpeedBoost(), 0.f);
    // Reset when speed mode ended, then this frame's time.
    EXPECT_FLOAT_EQ(gameplay->getSpeedRamp(), 1.f / 60.f);
    // Half a second and one frame, enough for the shadow to return to its resting look.
    frames(31);
    EXPECT_EQ(gameplay->getShadow()->getColor(), (engine::Color3B{199, 98, 60}));
    EXPECT_EQ(gameplay->getShadow()->getOpacity(), 204);
    EXPECT_FALSE(gameplay->getOver());
}

TEST_F(GameplayTest, TheSpeedRampGrowsWithTheFrameTimeUpToOne) {
    host();
    startRun();
    EXPECT_NEAR(gameplay->getSpeedRamp(), 1.f / 60.f, 1e-6f);
    // Together with the first frame this is 71 / 60 = 1.18 s, so the value has been cut off at 1.
    frames(70);
    EXPECT_FLOAT_EQ(gameplay->getSpeedRamp(), 1.f);
    // Ending speed mode resets the ramp, as the energy test shows. Called while it is off, it must
    // leave the ramp at its maximum.
    gameplay->disable_speed_mode();
    EXPECT_FLOAT_EQ(gameplay->getSpeedRamp(), 1.f) << "does nothing while speed mode is off";
}

class GameplayCrashTest : public GameplayTest, public ::testing::WithParamInterface<GAME_OBJECT_TYPE> {};

TEST_P(GameplayCrashTest, TheBodyTouchingACharacterOrAPropEndsTheRunOnce) {
    host();
    startRun();
    // Kept as a value, because the player has moved by the time the crash point is compared with
    // it. The contact point need not be the centre, so one player width is allowed.
    const Vec2 at = worldOf(*gameplay->getPlayer());
    addObject(GetParam(), at);
    frames(1);
    ASSERT_TRUE(gameplay->getOver());
    EXPECT_TRUE(gameplay->getCrashed());
    EXPECT_EQ(gameplay->getRunState(), std::string("over"));
    // The score is read back from the layer instead of being assumed to be 0; the single entry
    // shows that the end was reported once.
    EXPECT_EQ(delegate.gameovers, std::vector<int>{gameplay->getScore()});
    EXPECT_LT(gameplay->getCrashPoint().distance(at), playerWidth());
    EXPECT_EQ(plays(SND_CRASH), 1);
    EXPECT_NE(engine::AudioEngine::getInstance().state().music.status, engine::MusicStatus::Playing);
    EXPECT_NE(hud->getCrashSign(), nullptr);
    EXPECT_EQ(hud->getScoreLabel()->getColor(),
              hud->getNewBest() ? (engine::Color3B{255, 249, 89}) : engine::Color3B::white());

    // The frame step has stopped.
    const Vec2 stopped = gameplay->getPlayer()->getPosition();
    const float rotation = gameplay->getPlayer()->getRotation();
    frames(10);
    EXPECT_EQ(gameplay->getPlayer()->getPosition(), stopped);
    EXPECT_EQ(gameplay->getPlayer()->getRotation(), rotation);

    // Late contacts change nothing: another prop, a coin, an energy, a character to film.
    const int score = gameplay->getScore();
    GameObject* coin = addObject(GOT_COIN, worldOf(*gameplay->getPlayer()));
    addObject(GOT_CHAIR, worldOf(*gameplay->getPlayer()));
    addObject(GOT_ENERGY, worldOf(*gameplay->getPlayer()));
    addObject(GOT_MAN_2, inFrontOfPlayer());
    frames(2);
    EXPECT_EQ(delegate.gameovers.size(), 1u);
    EXPECT_EQ(Game::getCoins(), 0);
    EXPECT_TRUE(coin->getIsActive());
    EXPECT_FALSE(gameplay->getSpeedMode());
    EXPECT_EQ(gameplay->getScore(), score);
    EXPECT_EQ(plays(SND_CRASH), 1);

    // Taps after the end start nothing.
    tap(kH * 0.5f);
    EXPECT_EQ(delegate.starts, 1);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, GameplayCrashTest,
                         ::testing::Values(GOT_GIRL_1, GOT_PIZZA_BOY, GOT_PLANT, GOT_CUBICLE_WALL,
                                           GOT_PC_TABLE),
                         [](const ::testing::TestParamInfo<GAME_OBJECT_TYPE>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // enum value itself serves as the name.
                             return std::to_string(static_cast<int>(param.param));
                         });

TEST_F(GameplayTest, ACrashInSpeedModeEndsSpeedMode) {
    host();
    startRun();
    // Turned on directly rather than through an energy, so the crash is the only contact the test
    // depends on.
    gameplay->enable_speed_mode();
    addObject(GOT_PLANT, worldOf(*gameplay->getPlayer()));
    frames(1);
    EXPECT_TRUE(gameplay->getOver());
    EXPECT_FALSE(gameplay->getSpeedMode());
}

struct OffScreenCase {
    const char* name;
    // The player's world position as multiples of its width beyond the edges.
    float dx;  // < 0: past the left edge, > 0: past the right edge, 0: centred
    float dy;  // below the bottom edge (in player widths), 0: mid-screen
    bool ends;
};

class GameplayOffScreenTest : public GameplayTest, public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(GameplayOffScreenTest, LeavingTheScreenEndsTheRun) {
    const OffScreenCase c = GetParam();
    host();
    startRun();
    // With the bodies off a crash cannot end the run, so the position is the one remaining cause.
    ghostPlayer();
    const float pw = playerWidth();
    // Mid-screen is the starting point for both axes, and a case changes just one. The height of
    // 768 is under the scroll threshold of 864, so the view stays still.
    Vec2 world{kW * 0.5f, kH * 0.4f};
    if (c.dx < 0.f) world.x = c.dx * pw;
    if (c.dx > 0.f) world.x = kW + c.dx * pw;
    if (c.dy > 0.f) world.y = -c.dy * pw;
    pinPlayer(container()->convertToNodeSpace(world));
    // The position is judged before the move: a step of 6.69 upwards would bring the case at 0.62
    // widths back above the limit.
    frames(1);
    EXPECT_EQ(gameplay->getOver(), c.ends);
    if (!c.ends) {
        EXPECT_TRUE(delegate.gameovers.empty());
        return;
    }
    EXPECT_FALSE(gameplay->getCrashed());
    // This point stands for an end without a contact. A crash stores the place of the contact
    // instead.
    EXPECT_EQ(gameplay->getCrashPoint(), Vec2(-1000.f, -1000.f));
    EXPECT_EQ(delegate.gameovers, std::vector<int>{0});
    EXPECT_EQ(plays(SND_CRASH), 1);
    EXPECT_NE(hud->getCrashSign(), nullptr);
    EXPECT_EQ(hud->getScoreLabel()->getColor(), engine::Color3B::white());

    // It stays over: a crash contact afterwards does not end it again.
    gameplay->getPlayer()->getSkin()->getPhysicsBody()->setEnabled(true);
    addObject(GOT_PLANT, worldOf(*gameplay->getPlayer()));
    frames(2);
    EXPECT_EQ(delegate.gameovers.size(), 1u);
    EXPECT_FALSE(gameplay->getCrashed());
}

INSTANTIATE_TEST_SUITE_P(Edges, GameplayOffScreenTest,
                         ::testing::Values(OffScreenCase{"left", -0.81f, 0.f, true},
                                           OffScreenCase{"just_inside_left", -0.79f, 0.f, false},
                                           OffScreenCase{"right", 0.81f, 0.f, true},
                                           OffScreenCase{"just_inside_right", 0.79f, 0.f, false},
                                           OffScreenCase{"below", 0.f, 0.62f, true},
                                           OffScreenCase{"just_above_the_limit", 0.f, 0.58f, false}),
                         [](const ::testing::TestParamInfo<OffScreenCase>& param) {
                             return std::string(param.param.name);
                         });

// --- State dump -----------------------------------------------------------------------------

TEST_F(GameplayTest, TheRunStateIsWrittenForTheRunner) {
    host();
    auto dump = [this] {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // writeRunState() writes members but no enclosing object, so the braces are written around
        // it here.
        writer.StartObject();
        writeRunState(*gameplay, writer);
        writer.EndObject();
        rapidjson::Document document;
        document.Parse(buffer.GetString());
        EXPECT_FALSE(document.HasParseError());
        // Parse() copies the strings into the document, so it can be returned although the buffer
        // is gone afterwards.
        return document;
    };

    rapidjson::Document idle = dump();
    EXPECT_STREQ(idle["run"].GetString(), "idle");
    EXPECT_EQ(idle["score"].GetInt(), 0);
    EXPECT_FALSE(idle["speed_mode"].GetBool());
    EXPECT_NEAR(idle["player"]["x"].GetDouble(), kW * 0.5, 1e-3);
    EXPECT_NEAR(idle["player"]["y"].GetDouble(), kH * 0.3, 1e-3);
    EXPECT_NEAR(idle["player"]["rotation"].GetDouble(), 0.0, 1e-6);
    ASSERT_TRUE(idle["patterns"].IsArray());
    ASSERT_EQ(idle["patterns"].Size(), 5u);
    for (rapidjson::SizeType i = 0; i < 5; ++i)
        EXPECT_EQ(idle["patterns"][i].GetInt(), gameplay->getPatterns()[i]->getPatern_type());
    // Before any contact the field is null; after the crash below it becomes an object with x and
    // y.
    EXPECT_TRUE(idle["crash_point"].IsNull());

    startRun();
    gameplay->enable_speed_mode();
    rapidjson::Document playing = dump();
    EXPECT_STREQ(playing["run"].GetString(), "playing");
    EXPECT_TRUE(playing["speed_mode"].GetBool());
    // One frame has run since the tap, which is one turn of 2.15 degrees. Speed mode was switched
    // on after that frame and does not affect it.
    EXPECT_NEAR(playing["player"]["rotation"].GetDouble(), -2.15, 1e-4);

    addObject(GOT_PLANT, worldOf(*gameplay->getPlayer()));
    frames(1);
    rapidjson::Document over = dump();
    EXPECT_STREQ(over["run"].GetString(), "over");
    EXPECT_NEAR(over["crash_point"]["x"].GetDouble(), gameplay->getCrashPoint().x, 1e-3);
    EXPECT_NEAR(over["crash_point"]["y"].GetDouble(), gameplay->getCrashPoint().y, 1e-3);
}

// --- A played run ---------------------------------------------------------------------------

// Taps to zig-zag upwards around the middle of the screen; returns after `maxFrames` or when
// the run is over.
int autopilot(Gameplay& gameplay, int maxFrames) {
    int frame = 0;
    for (; frame < maxFrames && !gameplay.getOver(); ++frame) {
        const Player& player = *gameplay.getPlayer();
        const float x = player.getParent()->convertToWorldSpace(player.getPosition()).x;
        // The further the player is from the centre, the more the wanted heading leans back. At x
        // = 810 it is -270 / 1080 x 120 = -30 degrees, to the left; at the left edge the 60 is cut
        // to 45.
        const float wanted = std::clamp((kW * 0.5f - x) / kW * 120.f, -45.f, 45.f);
        // The rotation keeps adding up over a run, so it is brought into the range from -180 to
        // 180 before it is compared.
        const float heading = std::remainder(player.getRotation(), 360.f);
        const bool clockwise = gameplay.getTurnDirection();
        // The turn is reversed once the heading is 25 degrees past the wanted one in the direction
        // it is turning. In the centre this makes the player swing between about -25 and 25
        // degrees.
        if ((clockwise && heading > wanted + 25.f) || (!clockwise && heading < wanted - 25.f)) {
            auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
            dispatcher.dispatchTouchBegan(0, {kW * 0.5f, kH * 0.5f});
            dispatcher.dispatchTouchEnded(0, {kW * 0.5f, kH * 0.5f});
        }
        engine::Director::getInstance()->mainLoopStep();
    }
    // The number of frames stepped: maxFrames if the run is still going, fewer if it ended
    // earlier.
    return frame;
}

TEST_F(GameplayTest, ASteeredRunClimbsRecyclesAndEndsAtMostOnce) {
    host(12);
    startRun();
    // Kept for an address comparison at the end; the pattern itself may have been recycled by
    // then.
    const Patern* firstTop = gameplay->getPatterns().back();
    // 3600 frames, one minute. The steering ignores obstacles, so the run may end sooner, and both
    // outcomes are accepted below.
    const int played = autopilot(*gameplay, 60 * 60);
    EXPECT_GT(played, 120) << "steering keeps the player on the screen for a while";
    EXPECT_TRUE(gameplay->getScrolling());
    if (gameplay->getOver()) {
        EXPECT_EQ(delegate.gameovers, std::vector<int>{gameplay->getScore()});
    } else {
        EXPECT_TRUE(delegate.gameovers.empty());
    }
    EXPECT_EQ(gameplay->getPatterns().size(), 5u);
    if (played > 600) {
        EXPECT_NE(gameplay->getPatterns().back(), firstTop) << "ten seconds in, patterns were rebuilt";
    }
    // The trail does not pile up: dots remove themselves.
    EXPECT_LE(childSprites(*container(), "gameplay_elements/circle.png", 8).size(), 6u);
}

}  // namespace

/*
 * Drives a ParallaxBackground through the real director loop and checks how it picks characters
 * for its six layers, pans and zooms, hides layers, ends, and builds its share image. The fixture
 * gives each test a fresh shop in a temporary data folder, a manual clock and a running scene; the
 * tests then build a film, start it and advance time by counted loop steps. Time must move through
 * those steps, since the film's actions follow the director, while the manual clock only affects
 * the character order. Layers are numbered from 1, so expected values held in arrays are read at
 * layer minus one.
 */
#include "game/world/ParallaxBackground.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "sp/TempDataFolder.h"
#include "support/Screenshots.h"

namespace {

using engine::Size;
using engine::Vec2;

// Passed to createWithSize by the tests here. Width and height differ, and so do the home
// coordinates, so swapped axes cannot pass unnoticed.
const Size kFilm{900.f, 700.f};
const Vec2 kHome{540.f, 1100.f};
// Share of the node's pan that a layer makes, for layers 1 to 6. Layer 5 moves exactly with the
// node, lower ones lag behind it and layer 6 overtakes it.
constexpr std::array<float, 6> kRatios{0.3f, 0.5f, 0.6f, 0.75f, 1.0f, 1.2f};
const std::string kFallback = "chars/girl_1/girl1_d.png";

// Shared setup for the tests that need a shop, a clock and a scene. The singletons are rebuilt per
// test, so purchases and running actions do not leak from one test to the next.
class ParallaxBackgroundTest : public ::testing::Test {
  protected:
    // The old shop goes first, so the next getInstance starts from this test's folder. The closing
    // loop step lets the director switch to the scene before a test adds a film to it.
    void SetUp() override {
        ShopManager::destroyInstance();
        engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
        engine::FileUtils::getInstance().setSearchPaths({"HDR"});
        clock.install();
        engine::Director::getInstance()->setFrameSize({1080.f, 1920.f});
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->mainLoopStep();
    }
    // The scene reference is released before the director is destroyed. The shared clock gets an
    // empty source because the fixture's manual clock dies with the fixture.
    void TearDown() override {
        scene = nullptr;
        engine::Director::destroyInstance();
        ShopManager::destroyInstance();
        engine::Clock::shared().setSource({});
    }

    // The returned raw pointer is kept alive by the scene, so it must not be used once the film
    // has been removed from its parent.
    ParallaxBackground* makeFilm() {
        auto film = ParallaxBackground::createWithSize(kFilm, kHome);
        EXPECT_TRUE(film);
        scene->addChild(film);
        return film.get();
    }
    // One loop step counts as 1/60 s, so 2.5 s gives 150 steps and 2.5 + 2/60 s gives 152.
    // Rounding keeps float error from costing a frame.
    static void seconds(float s) {
        const int frames = static_cast<int>(std::lround(s * 60.f));
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoopStep();
    }
    // Gives layer numbers, not indices, in rising order, so the result compares directly with
    // lists such as {5, 6}.
    static std::vector<int> hiddenLayers(const ParallaxBackground& film) {
        std::vector<int> hidden;
        for (int i = 1; i <= ParallaxBackground::kLayerCount; ++i)
            if (!film.getLayer(i)->isVisible()) hidden.push_back(i);
        return hidden;
    }
    // Measures the middle of the layer's content instead of its position, so the result does not
    // depend on how the layer is anchored.
    static Vec2 layerCentreInScene(const ParallaxBackground& film, int i) {
        engine::Node* layer = film.getLayer(i);
        const Size size = layer->getContentSize();
        return layer->convertToWorldSpace({0.5f * size.width, 0.5f * size.height});
    }

    // Being a member, the folder exists before SetUp runs and outlasts TearDown, so it covers the
    // whole life of the shop.
    TempDataFolder folder;
    // A fixed start makes the character order, which depends on the clock's second, the same in
    // repeated runs.
    engine::ManualClock clock{1766000123.0};
    engine::RefPtr<engine::Scene> scene;
};

// Fresh installs own five office characters (girl 1 among them); the late four never appear.
TEST_F(ParallaxBackgroundTest, LayersShowTheOwnedCharactersAndGirlOneOnTheRest) {
    struct Case {
        const char* name;
        std::vector<GAME_OBJECT_TYPE> extraOwned;
        size_t distinctCharacters;
    };
    // Five owned characters fill five layers and the sixth repeats girl 1, who is already among
    // them, so the count stays 5. Buying late characters adds no candidates. With three more film
    // characters there are eight candidates for six layers, hence 6 different images.
    const std::vector<Case> cases{
        {"fresh install", {}, 5},
        {"only late characters added", {GOT_GYM_BOY, GOT_MANAGER_BOY, GOT_GIRL_PAPERS, GOT_GIRL_GUITAR}, 5},
        {"eight film characters", {GOT_PIZZA_BOY, GOT_CHINA_BOY, GOT_SKATE_BOY}, 6},
    };
    // Fractions of the film's size, indexed by layer minus one. Layer 1 is 0.17 x 700 = 119 high
    // at x = 0.6 x 900 = 540, while layer 6 is 1.15 x 700 = 805 high, taller than the film itself.
    const std::array<float, 6> heights{0.17f, 0.224f, 0.3f, 0.5f, 0.7f, 1.15f};
    const std::array<float, 6> xs{0.6f, 0.46f, 0.8f, 0.35f, 1.0f, 0.2f};
    const std::array<float, 6> ys{0.495f, 0.48f, 0.44f, 0.4f, 0.38f, 0.3f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the live shop and its file must go, in this order, or the purchases of the previous
        // case would count in this one.
        ShopManager::destroyInstance();
        std::filesystem::remove(folder.file("z63y12x87"));
        for (GAME_OBJECT_TYPE type : c.extraOwned) ShopManager::getInstance()->set_item_purchase(type);

        // Built from what the shop says is owned, so the check holds whatever order the film
        // draws. The enum comparison drops the late characters, which start at GOT_GYM_BOY.
        std::set<std::string> allowed;
        for (GAME_OBJECT_TYPE type :
             ShopManager::getInstance()->get_items_purchased(GOTC_OFFICE_CHARACTERS, -1))
            if (type < GOT_GYM_BOY) allowed.insert(Shop::getItemImgPath(type, GOF_D));

        ParallaxBackground* film = makeFilm();
        const auto& images = film->getCharacterImages();
        for (const std::string& image : images) EXPECT_TRUE(allowed.count(image)) << image;
        EXPECT_EQ(std::set<std::string>(images.begin(), images.end()).size(), c.distinctCharacters);
        // Index 5 is layer 6: the shortage shows on the last layer, which must carry girl 1's
        // anchor as well as her image.
        if (c.distinctCharacters < 6) {
            EXPECT_EQ(images[5], kFallback) << "the layer left over shows girl 1";
            EXPECT_EQ(film->getLastType(), GOT_GIRL_1);
            EXPECT_EQ(film->getCharacterSprite(6)->getAnchorPoint(), Vec2(0.48f, 0.575f));
        }
        for (int i = 1; i <= 6; ++i) {
            const size_t k = size_t(i - 1);
            engine::Sprite* character = film->getCharacterSprite(i);
            EXPECT_EQ(character->getParent(), film->getLayer(i));
            EXPECT_NEAR(character->getBoundingBox().size.height, heights[k] * kFilm.height, 0.5f);
            EXPECT_NEAR(character->getPositionX(), xs[k] * kFilm.width, 0.01f) << i;
            EXPECT_NEAR(character->getPositionY(), ys[k] * kFilm.height, 0.01f) << i;
        }
        // Drops the scene's reference so that films do not pile up over the cases.
        film->removeFromParent();
    }
}

// The extra purchases widen the choice, so that two different seconds are unlikely to give the
// same order.
TEST_F(ParallaxBackgroundTest, OrderFollowsTheClockSecondAndDiffersBetweenLaunches) {
    for (GAME_OBJECT_TYPE type : {GOT_PIZZA_BOY, GOT_CHINA_BOY, GOT_SKATE_BOY, GOT_ELECTRIC_MAN})
        ShopManager::getInstance()->set_item_purchase(type);
    // The clock is set before the film is created because creation fixes the order. The lambda
    // returns the images by value, so they outlive the film, which is released on return.
    auto orderAt = [&](double now) {
        clock.set(now);
        auto film = ParallaxBackground::createWithSize(kFilm, kHome);
        return film->getCharacterImages();
    };
    EXPECT_EQ(orderAt(1766000123.1), orderAt(1766000123.9)) << "one second, one order";
    std::set<std::array<std::string, 6>> orders;
    // Eight launches give at most eight orders. Asking for more than four leaves room for chance
    // repeats and still fails if the second hardly matters.
    for (int s = 0; s < 8; ++s) orders.insert(orderAt(1766000200.0 + s));
    EXPECT_GT(orders.size(), 4u) << "launches a second apart should mostly differ";
}

TEST_F(ParallaxBackgroundTest, LayersSitOnTheHomePointAndFollowThePanByTheirRatios) {
    ParallaxBackground* film = makeFilm();
    engine::Director::getInstance()->mainLoopStep();
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        Vec2 centre = layerCentreInScene(*film, i);
        EXPECT_NEAR(centre.x, kHome.x, 0.01f);
        EXPECT_NEAR(centre.y, kHome.y, 0.01f);
    }
    const float dx = -200.f;
    // Moving the node alone is not enough; updateChildPositions applies the ratios. With dx =
    // -200, layer 1 ends at 540 - 60 = 480 and layer 6 at 540 - 240 = 300.
    film->setPosition(kHome + Vec2(dx, 0.f));
    film->updateChildPositions();
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(layerCentreInScene(*film, i).x, kHome.x + dx * kRatios[size_t(i - 1)], 0.01f);
    }
}

// Needs no fixture, since the anchor is asked of a static method by type alone. The rows from 2013
// on expect the plain centre.
TEST(ParallaxBackgroundAnchorTest, EachCharacterImageHasItsOwnAnchor) {
    const struct {
        int type;
        Vec2 anchor;
    } cases[] = {
        {2000, {0.48f, 0.575f}}, {2001, {0.38f, 0.535f}}, {2002, {0.418f, 0.515f}}, {2003, {0.294f, 0.51f}},
        {2004, {0.33f, 0.41f}},  {2005, {0.29f, 0.5f}},   {2006, {0.26f, 0.45f}},   {2007, {0.3f, 0.47f}},
        {2008, {0.4f, 0.5f}},    {2009, {0.4f, 0.51f}},   {2010, {0.47f, 0.51f}},   {2011, {0.393f, 0.5f}},
        {2012, {0.294f, 0.5f}},  {2013, {0.5f, 0.5f}},    {2016, {0.5f, 0.5f}},     {1000, {0.5f, 0.5f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParallaxBackground::get_char_anchor(static_cast<GAME_OBJECT_TYPE>(c.type)), c.anchor)
            << c.type;
}

// The camera: 2.5 s left by 1.2 film widths, 2.5 s right by 0.85, both eased in and out
// (rate 2), three times; each layer follows by its ratio on a drawn frame. The zoom grows
// every layer by 1.25 every 2 s.
TEST_F(ParallaxBackgroundTest, TheCameraPansByItsDistancesAndTheLayersFollowByTheirRatios) {
    ParallaxBackground* film = makeFilm();
    film->play_video();
    const float w = kFilm.width;
    // Offsets add up over the pans: each round trip nets -1.2 + 0.85 = -0.35 widths, so frame 450
    // expects -0.35 - 1.2 = -1.55. At frame 30 the pan has run 0.5 of 2.5 s, and 0.5 x 0.4 squared
    // = 0.08 of 1080 gives -86.4.
    const struct {
        int frame;  // since the start
        float dx;   // of the node from home
    } moments[] = {
        {30, -1.2f * w * 0.08f},  // a fifth into the pan: 0.5 (2 x 0.2)^2 of it
        {75, -0.6f * w},          // half way
        {150, -1.2f * w},         // the first pan left is done
        {300, -0.35f * w},        // and the first back
        {450, -1.55f * w},       {600, -0.7f * w}, {750, -1.9f * w},
    };
    // Carries on between moments, so only the difference is stepped: 30 frames, then 45 more to
    // reach 75.
    int frame = 0;
    for (const auto& m : moments) {
        SCOPED_TRACE(m.frame);
        for (; frame < m.frame; ++frame) engine::Director::getInstance()->mainLoopStep();
        EXPECT_NEAR(film->getPositionX(), kHome.x + m.dx, 0.5f);
        EXPECT_FLOAT_EQ(film->getPositionY(), kHome.y);
        // No frame is drawn here, so the layers are brought up to date by hand before they are
        // measured.
        film->updateChildPositions();
        for (int i = 1; i <= 6; ++i)
            EXPECT_NEAR(layerCentreInScene(*film, i).x, kHome.x + m.dx * kRatios[size_t(i - 1)], 0.5f) << i;
    }

    // Playing during a running film is ignored, so it has to be stopped for the zoom to start
    // again from 1. The growth multiplies: 1.25 x 1.25 = 1.5625 after 4 s.
    film->stop_video();
    film->play_video();
    seconds(2.f);
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(film->getLayer(i)->getScale(), 1.25f, 1e-4f) << i;
    seconds(2.f);
    for (int i = 1; i <= 6; ++i) EXPECT_NEAR(film->getLayer(i)->getScale(), 1.5625f, 1e-4f) << i;
}

TEST_F(ParallaxBackgroundTest, PansHideLayersOneByOneAndTheEndResetsTheScene) {
    ParallaxBackground* film = makeFilm();
    int stops = 0;
    film->setOnStop([&] { ++stops; });
    film->play_video();
    // This one step also puts the later checks a frame past the boundaries: the first falls on
    // frame 151, just after the half pan that ends at 150.
    engine::Director::getInstance()->mainLoopStep();
    EXPECT_GT(film->getLayer(1)->getScale(), 1.f) << "the camera zooms in";

    // After each half pan (2.5 s) the hidden layers, in the film's order.
    const std::vector<std::vector<int>> hiddenAfterStep{
        {6}, {5, 6}, {4, 5, 6}, {3, 4, 5, 6}, {2, 3, 4, 5, 6},
    };
    for (size_t step = 0; step < hiddenAfterStep.size(); ++step) {
        SCOPED_TRACE(step);
        seconds(2.5f);
        EXPECT_EQ(hiddenLayers(*film), hiddenAfterStep[step]);
        EXPECT_EQ(stops, 0);
    }
    // The sixth half pan hides nothing more but ends the film. Two spare frames make sure the end
    // at 15 s has been handled.
    seconds(2.5f + 2.f / 60.f);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(film->getLeftPans(), 3);
    EXPECT_EQ(film->getRightPans(), 3);
    EXPECT_FALSE(film->isPlaying());
    EXPECT_TRUE(hiddenLayers(*film).empty());
    EXPECT_EQ(film->getPosition(), kHome);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FLOAT_EQ(film->getLayer(i)->getScale(), 1.f);
        EXPECT_EQ(film->getLayer(i)->getNumberOfRunningActions(), 0u);
    }
    // A fatal check, because the lines below read through the pointer.
    ASSERT_TRUE(film->getDarkOverlay());
    EXPECT_EQ(film->getDarkOverlay()->getOpacity(), 150);
    EXPECT_EQ(film->getDarkOverlay()->getLocalZOrder(), 7);
    EXPECT_EQ(film->getDarkOverlay()->getBoundingBox().size, kFilm);
}

TEST_F(ParallaxBackgroundTest, PlayingAgainWhilePlayingChangesNothing) {
    ParallaxBackground* film = makeFilm();
    int stops = 0;
    film->setOnStop([&] { ++stops; });
    film->play_video();
    seconds(7.f);
    const Vec2 position = film->getPosition();
    const float scale = film->getLayer(1)->getScale();
    film->play_video();
    EXPECT_EQ(film->getPosition(), position);
    EXPECT_FLOAT_EQ(film->getLayer(1)->getScale(), scale);
    // A second start that was not ignored would stack another pan on the node and another zoom on
    // the layer, giving counts of 2.
    EXPECT_EQ(film->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(film->getLayer(1)->getNumberOfRunningActions(), 1u);
    seconds(8.f + 2.f / 60.f);
    EXPECT_EQ(stops, 1) << "the film still ends 15 s after the first play";
}

TEST_F(ParallaxBackgroundTest, ASecondPlayCarriesThePanCountsOnAndHidesNothing) {
    ParallaxBackground* film = makeFilm();
    film->play_video();
    seconds(15.f + 2.f / 60.f);
    ASSERT_NE(film->getDarkOverlay(), nullptr);
    // The pan counts are not cleared when the film ends, so this run goes from 3 and 3 to 6 and 6,
    // and the layers stay visible throughout.
    film->play_video();
    EXPECT_EQ(film->getDarkOverlay(), nullptr) << "the overlay goes when the film plays";
    for (int half = 0; half < 6; ++half) {
        seconds(2.5f);
        EXPECT_TRUE(hiddenLayers(*film).empty()) << "half pan " << half;
    }
    seconds(2.f / 60.f);
    EXPECT_EQ(film->getLeftPans(), 6);
    EXPECT_EQ(film->getRightPans(), 6);
    EXPECT_NE(film->getDarkOverlay(), nullptr);
}

TEST_F(ParallaxBackgroundTest, StoppingEarlyEndsTheFilmAndKeepsOneOverlay) {
    ParallaxBackground* film = makeFilm();
    film->play_video();
    seconds(3.f);
    film->stop_video();
    film->stop_video();
    EXPECT_FALSE(film->isPlaying());
    EXPECT_EQ(film->getPosition(), kHome);
    // The identity count proves the overlay is really a child. The total of 7, six layers plus one
    // overlay, catches a second overlay left behind by the repeated stop.
    size_t overlays = 0;
    for (const auto& child : film->getChildren())
        if (child.get() == film->getDarkOverlay()) ++overlays;
    EXPECT_EQ(overlays, 1u);
    EXPECT_EQ(film->getChildrenCount(), 7u);
    seconds(1.f);
    EXPECT_EQ(film->getPosition(), kHome) << "nothing moves after the stop";
}

TEST_F(ParallaxBackgroundTest, ShareImageShowsTheFrontThreeCharactersOnTheOffice) {
    ParallaxBackground* film = makeFilm();
    // The film's people decode on the workers; a share comes after the film has played.
    engine::TextureCache::getInstance().waitForAsyncDecodes();
    // Finished decodes reach their sprites through this queue, so it is drained after the wait;
    // draining earlier could find it still empty.
    engine::MainThreadQueue::shared().drain();
    for (int layer = 4; layer <= 6; ++layer)
        ASSERT_NE(film->getCharacterSprite(layer)->getTexture(), nullptr);
    auto image = film->get_share_image();
    ASSERT_TRUE(image);
    const Size bg = image->getContentSize();
    // With a zero size the expected positions below would all be 0 and prove nothing.
    ASSERT_GT(bg.height, 0.f);
    ASSERT_EQ(image->getChildrenCount(), 3u);
    struct Expected {
        int layer, z;
        float x, y, height;
    };
    // Layer 6 stands in the middle, in front and tallest; layers 5 and 4 flank it, smaller and
    // further back. The z order equals the layer number, which is how the loop finds the sprite
    // without relying on child order.
    for (const Expected& e : {Expected{6, 6, 0.5f, 0.35f, 0.9f}, Expected{5, 5, 0.2f, 0.48f, 0.75f},
                              Expected{4, 4, 0.8f, 0.55f, 0.6f}}) {
        SCOPED_TRACE(e.layer);
        engine::Sprite* found = nullptr;
        for (const auto& child : image->getChildren())
            if (child->getLocalZOrder() == e.z) found = dynamic_cast<engine::Sprite*>(child.get());
        ASSERT_NE(found, nullptr);
        // Comparing pointers shows that the share image reuses the film's own texture.
        EXPECT_EQ(found->getTexture(), film->getCharacterSprite(e.layer)->getTexture());
        EXPECT_NEAR(found->getPosition().x, e.x * bg.width, 0.01f);
        EXPECT_NEAR(found->getPosition().y, e.y * bg.height, 0.01f);
        EXPECT_NEAR(found->getBoundingBox().size.height, e.height * bg.height, 0.5f);
    }
}

// screenshots/backdrop_mid_pan.png: the office film a moment into its second pan.
TEST_F(ParallaxBackgroundTest, PictureMidPan) {
    auto renderer = engine::SdlRenderer::createSoftware(1080, 1920);
    ASSERT_TRUE(renderer);
    auto* director = engine::Director::getInstance();
    // The director gets a raw pointer, so it is cleared at the end of the test, before the local
    // renderer is destroyed.
    director->setRenderer(renderer.get());
    director->setClearColor({40, 40, 48, 255});
    auto backdrop = engine::Sprite::create("gift/background.png");
    // Width and height are scaled separately so that the picture covers the film's area exactly.
    backdrop->setScale(kFilm.width / backdrop->getContentSize().width,
                       kFilm.height / backdrop->getContentSize().height);
    backdrop->setPosition(kHome);
    scene->addChild(backdrop);
    ParallaxBackground* film = makeFilm();
    film->play_video();
    // 198 steps, so 0.8 s into the pan back to the right, with layer 6 already hidden.
    seconds(3.3f);
    renderer->drawFrame(*scene);
    EXPECT_TRUE(renderer->saveFrameToPng(testing_support::screenshotPath("backdrop_mid_pan.png")));
    director->setRenderer(nullptr);
}

}  // namespace

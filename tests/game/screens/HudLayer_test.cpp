/*
 * Checks the display laid over a running game: score and best labels, logo, pause button, coins
 * that fly to a counter, and the crash sign and spotlight at the end of a run. The counter is a
 * separate sprite that the test hands to the HUD with setCoinsCounter(); refresh_coins() then
 * copies Game's balance into it and moves it to the right edge, which is also where flying coins
 * land. The tests follow the course of a run, from animateGameStart() through setScore() to
 * animateGameOver() and show_spotlight(), and advance time with frames(). Some run several cases
 * in one test and call TearDown() and SetUp() between them to get a new HUD.
 */
#include "game/screens/HudLayer.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/IntervalActions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/hub/Game.h"
#include "game/screens/CoinFlightPath.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudTestScene.h"
#include "sp/SPButton.h"

namespace {

constexpr float kW = 1080.f;
constexpr float kH = 1920.f;
constexpr float kCW = 1080.f;   // the 9:16 frame is as wide as a 1080 x 1920 screen
constexpr float kCH = 1911.6f;  // and 1.77 times as tall as it is wide

class HudLayerTest : public HudTestScene {
  protected:
    void SetUp() override {
        HudTestScene::SetUp();
        hud = HudLayer::create();
        ASSERT_TRUE(hud);
        scene->addChild(hud);
        // 0.035 x 1920 makes the counter 67.2 high.
        counter = CoinsAmmountSprite::createWithHeight(kH * 0.035f);
        ASSERT_TRUE(counter);
        counter->setAnchorPoint({0.5f, 0.5f});
        scene->addChild(counter, 10);
        hud->setCoinsCounter(counter);
    }
    void TearDown() override {
        // The fixture's references go before the base class tears down, so they do not keep the
        // nodes alive beyond it.
        hud = nullptr;
        counter = nullptr;
        HudTestScene::TearDown();
    }

    static float widthOf(engine::Node* node) { return node->getBoundingBox().size.width; }
    // Flying coins are told from other children by their z order of 9999. The pointers hold no
    // reference, so they are good only while the coins are still children of the parent.
    std::vector<engine::Node*> coinsIn(engine::Node* parent) const {
        std::vector<engine::Node*> coins;
        for (const auto& child : parent->getChildren()) {
            if (child->getLocalZOrder() == 9999) coins.push_back(child.get());
        }
        return coins;
    }
    // Where a coin flying in `space` lands: the counter icon's left half-width, in that space.
    engine::Vec2 landingIn(engine::Node* space) const {
        engine::Sprite* icon = counter->getCoinSprite();
        engine::Vec2 world = icon->getParent()->convertToWorldSpace(icon->getPosition());
        world.x -= 0.5f * widthOf(icon);
        return space->convertToNodeSpace(world);
    }
    // Landing pulses so far: every flash the counter has shown, counted once.
    void notePulses() {
        // A flash is a child with z order 1, and its order of arrival tells it from other flashes,
        // so seeing it again adds nothing to the set. The flashes are temporary, so a test that
        // counts several has to call this on every frame.
        for (const auto& child : counter->getContentSprite()->getChildren()) {
            if (child->getLocalZOrder() == 1) pulses.insert(child->getOrderOfArrival());
        }
    }

    engine::RefPtr<HudLayer> hud;
    engine::RefPtr<CoinsAmmountSprite> counter;
    std::set<unsigned> pulses;
};

TEST_F(HudLayerTest, CreationLaysOutLogoHiddenLabelsAndAnInactivePauseButton) {
    // Touches have to pass through to the game, so the HUD does not block them.
    EXPECT_FALSE(hud->getTouchBlock());
    EXPECT_EQ(hud->getContentSize(), engine::Size(kW, kH));
    EXPECT_NEAR(hud->getContainer()->getContentSize().width, kCW, 1e-2f);

    engine::Label* score = hud->getScoreLabel();
    EXPECT_EQ(score->getString(), "0");
    EXPECT_EQ(score->getOpacity(), 0);
    EXPECT_FLOAT_EQ(score->getFontSize(), 0.15f * kH);
    EXPECT_EQ(score->getFontFile(), "fonts/Odin Rounded - Bold.otf");
    EXPECT_EQ(score->getPosition(), engine::Vec2(0.5f * kW, 0.85f * kH));
    EXPECT_EQ(score->getColor(), engine::Color3B::black());
    EXPECT_EQ(score->getLocalZOrder(), 1);

    engine::Label* best = hud->getBestLabel();
    EXPECT_EQ(best->getString(), "120");
    EXPECT_EQ(best->getOpacity(), 0);
    EXPECT_FLOAT_EQ(best->getFontSize(), 0.1f * kH);
    EXPECT_EQ(best->getPosition(), engine::Vec2(0.5f * kW, 0.75f * kH));
    EXPECT_EQ(best->getColor(), (engine::Color3B{255, 249, 89}));
    EXPECT_EQ(best->getLocalZOrder(), 1);

    engine::Sprite* logo = hud->getLogo();
    EXPECT_FALSE(logo->isTextureMissing());
    EXPECT_NEAR(widthOf(logo), 0.925f * kCW, 1e-2f);
    EXPECT_EQ(logo->getPosition(), engine::Vec2(0.5f * kW, 0.8f * kH));
    EXPECT_EQ(logo->getLocalZOrder(), 2);
    EXPECT_EQ(logo->getOpacity(), 255);

    SPButton* pause = hud->getPauseButton();
    const float unscaled = pause->getContentSize().width;
    ASSERT_GT(unscaled, 0.f);
    EXPECT_NEAR(widthOf(pause), 0.04f * kCW, 1e-2f);
    // The offset uses half the width before scaling, not half of the drawn 0.04 x 1080 = 43.2.
    EXPECT_NEAR(pause->getPositionX(), 0.05f * kW + 0.5f * unscaled, 1e-3f);
    EXPECT_FLOAT_EQ(pause->getPositionY(), 0.955f * kH);
    EXPECT_FLOAT_EQ(pause->getTouchAreaScaleX(), 3.f);
    EXPECT_FLOAT_EQ(pause->getTouchAreaScaleY(), 3.f);
    // The button is both inactive and transparent until animateGameStart() wakes it.
    EXPECT_FALSE(pause->getActive());
    EXPECT_EQ(pause->getContentSprite()->getOpacity(), 0);
    EXPECT_FALSE(hud->getNewBest());
}

TEST_F(HudLayerTest, PlainScoresShowAtOnceAndRememberTheNewBestFlag) {
    struct Case {
        int score;
        bool newBest;
    };
    // The last case has to clear the flag that the middle one set.
    for (const Case& c : {Case{5, false}, Case{31, true}, Case{0, false}}) {
        hud->setScore(c.score, false, c.newBest);
        EXPECT_EQ(hud->getScoreLabel()->getString(), std::to_string(c.score));
        EXPECT_EQ(hud->getNewBest(), c.newBest);
        EXPECT_EQ(hud->getScoreLabel()->getNumberOfRunningActions(), 0u);
    }
    // Setting a score without animation changes the text but does not reveal the label.
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 0);
}

TEST_F(HudLayerTest, AnimatedScoresSquashSwapTheTextAndSpring) {
    for (bool newBest : {false, true}) {
        SCOPED_TRACE(newBest);
        // Each pass needs a HUD that still shows "0". The framework's own SetUp() and TearDown()
        // around the test body keep the calls paired.
        TearDown();
        SetUp();
        engine::Label* label = hud->getScoreLabel();
        hud->animateGameStart();
        label->setColor(engine::Color3B::white());  // as the play layer might have left it
        // The scale at rest: the label ends up 0.18 x 1911.6, about 344, high whatever its font
        // size.
        const float s = 0.18f * kCH / label->getContentSize().height;
        hud->setScore(1, true, newBest);
        EXPECT_EQ(hud->getNewBest(), newBest);
        // A new best turns the label black; otherwise the colour it already has is left alone.
        EXPECT_EQ(label->getColor(), newBest ? engine::Color3B::black() : engine::Color3B::white());

        // The squash takes 6 frames. Up to the fifth the old text must stay, because the swap
        // belongs to the moment of the squash.
        frames(5);
        EXPECT_EQ(label->getString(), "0");
        EXPECT_EQ(label->getOpacity(), 0);
        frames(1);  // 0.1 s: squashed, then the new text shows
        EXPECT_NEAR(label->getScale(), 0.9f * s, 0.02f * s);
        EXPECT_EQ(label->getString(), "1");
        EXPECT_EQ(label->getOpacity(), 255);
        // The spring back to the full scale has 0.35 s, after which no action may be left running
        // on the label.
        frames(framesFor(0.35f));
        EXPECT_NEAR(label->getScale(), s, 0.01f * s);
        EXPECT_EQ(label->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(HudLayerTest, RefreshingCoinsPinsTheCounterToTheRightEdge) {
    for (int coins : {0, 7, 12345, 9999999}) {
        SCOPED_TRACE(coins);
        // Adds the difference to the balance so far, so each case ends on exactly its own number.
        Game::addCoins(coins - Game::getCoins());
        hud->refresh_coins(0.f);
        EXPECT_EQ(counter->getCoinsString(), std::to_string(coins));
        EXPECT_EQ(counter->getCoinsAmmount(), coins);
        // The counter is anchored at its centre, so its x has to change with the width of the
        // number for the right edge to stay at 1080 - 54 = 1026.
        EXPECT_NEAR(counter->getBoundingBox().getMaxX(), kW - 0.05f * kW, 1e-2f);
        EXPECT_FLOAT_EQ(counter->getPositionY(), 0.955f * kH);
    }
}

TEST_F(HudLayerTest, AWiderNumberMovesTheCounterLeft) {
    hud->refresh_coins(0.f);
    const float narrowX = counter->getPositionX();
    Game::addCoins(123456);
    hud->refresh_coins(0.f);
    EXPECT_LT(counter->getPositionX(), narrowX);
    EXPECT_NEAR(counter->getBoundingBox().getMaxX(), 0.95f * kW, 1e-2f);
}

TEST_F(HudLayerTest, DelayedRefreshReadsTheBalanceWhenTheDelayEnds) {
    hud->refresh_coins(0.f);
    // 1.5 s are 90 frames, so the old number must still stand after 89 and the new one appear on
    // the next.
    hud->refresh_coins(1.5f);
    Game::addCoins(3);  // collected after the call, still counted: the balance is read late
    frames(89);
    EXPECT_EQ(counter->getCoinsString(), "0");
    frames(1);
    EXPECT_EQ(counter->getCoinsString(), "3");
    EXPECT_NEAR(counter->getBoundingBox().getMaxX(), 0.95f * kW, 1e-2f);
}

TEST_F(HudLayerTest, RefreshWithoutACounterDoesNothing) {
    auto lonely = HudLayer::create();
    scene->addChild(lonely);
    lonely->refresh_coins(0.f);
    // Without a counter a coin has nowhere to land, so none is created either.
    lonely->flyCoins({100.f, 100.f}, 3, true, nullptr, nullptr, 0.f);
    EXPECT_TRUE(coinsIn(lonely).empty());
}

TEST_F(HudLayerTest, GameStartHidesTheLogoAndWakesThePauseButton) {
    // Brings the score label to full opacity first; otherwise the check that the game start hides
    // it would prove nothing.
    hud->setScore(0, true, false);
    frames(framesFor(0.1f));
    ASSERT_EQ(hud->getScoreLabel()->getOpacity(), 255);
    hud->animateGameStart();
    EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 0);
    EXPECT_TRUE(hud->getPauseButton()->getActive());
    // Half of the 0.3 s fade: the logo is not yet gone and the pause button is already partly
    // visible.
    frames(framesFor(0.15f));
    EXPECT_GT(hud->getLogo()->getOpacity(), 0);
    EXPECT_GT(hud->getPauseButton()->getContentSprite()->getOpacity(), 0);
    frames(framesFor(0.15f));
    EXPECT_EQ(hud->getLogo()->getOpacity(), 0);
    EXPECT_EQ(hud->getPauseButton()->getContentSprite()->getOpacity(), 255);
}

TEST_F(HudLayerTest, GameOverShowsTheCrashSignBestScoreAndRetiresThePauseButton) {
    struct Case {
        engine::Vec2 crash;
        bool newBest;
        int pointsScored;
    };
    const Case cases[] = {
        {{540.f, 1200.f}, false, 4},
        {{540.f, 1200.f}, true, 9},
        {{-1000.f, -1000.f}, false, 0},
        {{200.f, 300.f}, false, 0},
    };
    // The cases cover a normal end, a new best, and runs without points, one of them with a crash
    // point far outside the screen, where the sign must still be placed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crash.x);
        TearDown();
        SetUp();
        // Without a new best, the best label has to change from its initial "120" to this 17. With
        // one, the label stays hidden and keeps its old text.
        Game::setScore(c.newBest ? c.pointsScored : 17);
        hud->animateGameStart();
        frames(framesFor(0.3f));
        // The points arrive one at a time, as in play. With none, the loop does nothing and the
        // score label is still hidden from the game start, so animateGameOver() itself has to show
        // it.
        for (int p = 1; p <= c.pointsScored; ++p) hud->setScore(p, true, c.newBest);
        frames(framesFor(0.5f));

        hud->animateGameOver(c.crash);
        engine::Sprite* sign = hud->getCrashSign();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->getParent(), hud.get());
        EXPECT_FALSE(sign->isTextureMissing());
        EXPECT_EQ(sign->getPosition(), c.crash);
        // The sign starts with no size and turned by 60 degrees; both values spring to their final
        // state within 0.35 s.
        EXPECT_FLOAT_EQ(sign->getScale(), 0.f);
        EXPECT_FLOAT_EQ(sign->getRotation(), -60.f);
        EXPECT_FALSE(hud->getPauseButton()->getActive());
        // A run without points still shows its "0".
        EXPECT_EQ(hud->getScoreLabel()->getOpacity(), 255);
        EXPECT_EQ(hud->getScoreLabel()->getString(), std::to_string(c.pointsScored));

        engine::Label* best = hud->getBestLabel();
        if (c.newBest) {
            EXPECT_EQ(best->getOpacity(), 0);
            EXPECT_EQ(best->getString(), "120");
        } else {
            EXPECT_TRUE(best->isVisible());
            EXPECT_EQ(best->getString(), "17");
            EXPECT_EQ(best->getOpacity(), 0);
        }

        // The best label finishes its fade in 0.25 s, while the pause button needs 0.5 s and so is
        // still partly visible here.
        frames(framesFor(0.25f));
        EXPECT_EQ(best->getOpacity(), c.newBest ? 0 : 255);
        EXPECT_GT(hud->getPauseButton()->getContentSprite()->getOpacity(), 0);
        frames(framesFor(0.1f));  // 0.35 s: the sign has sprung into place
        EXPECT_NEAR(widthOf(sign), 0.2f * kCW, 0.01f * kCW);
        EXPECT_NEAR(sign->getRotation(), 0.f, 0.5f);
        frames(framesFor(0.15f));  // 0.5 s
        EXPECT_EQ(hud->getPauseButton()->getContentSprite()->getOpacity(), 0);
        EXPECT_EQ(sign->getPosition(), c.crash);
    }
}

TEST_F(HudLayerTest, TheSpotlightDarkensAllButASpringingHoleAtTheCrash) {
    // The final width of the hole: 0.5 x 1080 = 540.
    const float r = 0.5f * kCW;
    for (engine::Vec2 crash : {engine::Vec2(300.f, 700.f), engine::Vec2(-1000.f, -1000.f)}) {
        SCOPED_TRACE(crash.x);
        TearDown();
        SetUp();
        hud->animateGameOver(crash);
        frames(framesFor(0.4f));
        hud->show_spotlight(crash);

        engine::ClippingNode* clip = hud->getSpotlightClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getParent(), hud.get());
        // An inverted clip draws its content where the stencil is not, so the one dark sheet
        // covers the screen and the stencil leaves the hole.
        EXPECT_TRUE(clip->isInverted());
        EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.f);
        ASSERT_EQ(clip->getChildrenCount(), 1u);
        auto* sheet = dynamic_cast<engine::Sprite*>(clip->getChildren()[0].get());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->getTexture(), nullptr);
        EXPECT_EQ(sheet->getContentSize(), engine::Size(kW, kH));
        EXPECT_EQ(sheet->getColor(), engine::Color3B::black());
        EXPECT_EQ(sheet->getOpacity(), 180);
        EXPECT_EQ(sheet->getPosition(), engine::Vec2(0.5f * kW, 0.5f * kH));

        auto* stencil = dynamic_cast<engine::Sprite*>(clip->getStencil());
        ASSERT_NE(stencil, nullptr);
        EXPECT_EQ(stencil->getTexture(), nullptr);
        // The content size is the final one, and the springing is done by scale: 1.5 x 1080 = 1620
        // at the start is a scale of 3, and the hole rests at scale 1.
        EXPECT_EQ(stencil->getContentSize(), engine::Size(r, r));
        EXPECT_EQ(stencil->getPosition(), crash);
        EXPECT_NEAR(widthOf(stencil), 1.5f * kCW, 1e-2f);

        engine::Sprite* ring = hud->getSpotlightRing();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getParent(), hud.get());
        EXPECT_FALSE(ring->isTextureMissing());
        EXPECT_EQ(ring->getPosition(), crash);
        EXPECT_EQ(ring->getOpacity(), 180);
        // The ring is a separate sprite outside the clip, so it must start with the same width and
        // place as the stencil to stay on the edge of the hole.
        EXPECT_NEAR(widthOf(ring), 1.5f * kCW, 1e-2f);

        // Halfway through the 0.5 s the ring must already have shrunk; at the end both it and the
        // stencil have settled on the final size.
        frames(framesFor(0.25f));
        EXPECT_LT(widthOf(ring), 1.5f * kCW);
        frames(framesFor(0.25f));
        EXPECT_NEAR(widthOf(ring), r, 0.01f * r);
        EXPECT_NEAR(stencil->getScale(), 1.f, 0.01f);
        EXPECT_EQ(ring->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(HudLayerTest, NoCoinsFlyForACountOfZero) {
    hud->flyCoins({540.f, 900.f}, 0, true, nullptr, nullptr, 0.f);
    hud->flyCoins_2({540.f, 900.f}, 0, true, nullptr, nullptr, 0.f);
    EXPECT_TRUE(coinsIn(hud).empty());
    frames(framesFor(1.3f));
    EXPECT_EQ(plays("coin_collect_one_2"), 0);
    EXPECT_TRUE(pulses.empty());
}

// Replays the draws of one flight with the same seed and checks the coin rides that curve:
// ease-in (t^1.5) along the Bezier from `from` through the drawn points to the counter.
struct FlightCase {
    const char* name;
    bool second;  // flyCoins_2
    // An immediate coin is visible from the start; a late one moves along its curve unseen at
    // first.
    bool immediate;
};

// GoogleTest calls this to print the parameter in its messages, so a failure shows the case's
// name.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.name;
}

class HudFlightTest : public HudLayerTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(HudFlightTest, ACoinRidesItsDrawnCurveIntoTheCounterAndGoes) {
    const FlightCase c = GetParam();
    // Puts the counter in its final place, on which the end of the curve depends.
    hud->refresh_coins(0.f);
    const engine::Vec2 from(300.f, 500.f);
    const std::span<const CoinCurveRow> table = c.second ? std::span<const CoinCurveRow>(kFlyCoins2Curves)
                                                         : std::span<const CoinCurveRow>(kFlyCoinsCurves);

    // The path drawn here and the one drawn inside the HUD match only if both start from the same
    // seed and nothing draws in between. That is also why a single coin flies: its draws are the
    // first after the seed.
    engine::Random::shared().seed(2024);
    const CoinFlightPath path = CoinFlightPath::draw(table, {kW, kH}, kW, c.immediate);
    engine::Random::shared().seed(2024);
    if (c.second) {
        hud->flyCoins_2(from, 1, c.immediate, nullptr, nullptr, 0.f);
    } else {
        hud->flyCoins(from, 1, c.immediate, nullptr, nullptr, 0.f);
    }

    std::vector<engine::Node*> coins = coinsIn(hud);
    ASSERT_EQ(coins.size(), 1u);
    engine::Node* coin = coins[0];
    EXPECT_EQ(coin->getPosition(), from);
    EXPECT_NEAR(widthOf(coin), kW / 15.f, 1e-2f);
    EXPECT_EQ(coin->isVisible(), c.immediate);

    const engine::Vec2 end = landingIn(hud);
    // BezierBy works with offsets from the start, so `from` is subtracted here and added back when
    // the expected position is computed.
    const engine::BezierConfig relative{path.control1 - from, path.control2 - from, end - from};
    const int landing = framesFor(path.duration);
    // Stops one frame before landing, because the coin is removed then and the raw pointer may no
    // longer be read.
    for (int frame = 1; frame < landing; ++frame) {
        frames(1);
        ASSERT_EQ(coinsIn(hud).size(), 1u) << frame;
        // Late coins show after 0.15 s.
        EXPECT_EQ(coin->isVisible(), c.immediate || frame >= 9) << frame;
        // Halfway through the flight t is 0.5 and the eased value 0.5^1.5, about 0.354, so the
        // coin covers the first part of the curve more slowly. The cap at 1 keeps the last frame
        // from running past the end.
        const float t = std::min(frame / 60.f / path.duration, 1.f);
        const engine::Vec2 expected = from + engine::BezierBy::pointAt(relative, std::pow(t, 1.5f));
        EXPECT_NEAR(coin->getPositionX(), expected.x, 0.5f) << frame;
        EXPECT_NEAR(coin->getPositionY(), expected.y, 0.5f) << frame;
    }
    EXPECT_EQ(plays("coin_collect_one_2"), 0);
    // One frame does all of the landing: the coin goes, the sound plays once and the counter
    // flashes once.
    frames(1);
    EXPECT_TRUE(coinsIn(hud).empty());
    EXPECT_EQ(plays("coin_collect_one_2"), 1);
    notePulses();
    EXPECT_EQ(pulses.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Curves, HudFlightTest,
                         ::testing::Values(FlightCase{"flyCoinsImmediate", false, true},
                                           FlightCase{"flyCoinsLate", false, false},
                                           FlightCase{"flyCoins2Immediate", true, true},
                                           FlightCase{"flyCoins2Late", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HudLayerTest, FifteenRewardCoinsFlyFromTheirParentAndClinkFiveTimes) {
    hud->refresh_coins(0.f);
    auto gameOver = engine::Layer::create();
    gameOver->setPosition(0.f, 0.f);
    scene->addChild(gameOver, 1);
    // The fifth argument names the node that receives the coins, so they are found there and not
    // in the HUD.
    hud->flyCoins({700.f, 400.f}, 15, true, nullptr, gameOver, 0.f);

    std::vector<engine::Node*> coins = coinsIn(gameOver);
    ASSERT_EQ(coins.size(), 15u);
    EXPECT_TRUE(coinsIn(hud).empty());
    for (engine::Node* coin : coins) {
        EXPECT_TRUE(coin->isVisible());
        EXPECT_NEAR(widthOf(coin), kW / 15.f, 1e-2f);
    }
    // Every flight ends within 1.25 s; each coin pulses the counter, one in three clinks.
    for (int frame = 0; frame < framesFor(1.25f); ++frame) {
        // The flashes have to be noted on every frame, since an early one may be gone before the
        // last coin lands.
        frames(1);
        notePulses();
    }
    EXPECT_TRUE(coinsIn(gameOver).empty());
    EXPECT_EQ(plays("coin_collect_one_2"), 5);
    EXPECT_EQ(pulses.size(), 15u);
}

TEST_F(HudLayerTest, BigFlightsClinkOnlyOnEveryThirdCoin) {
    struct Case {
        int count;
        int clinks;
    };
    // Up to nine coins each one clinks; from ten on, only the first of every three does. Ten coins
    // give clinks on coins 1, 4, 7 and 10, so 4, and fifteen give 5. Nine and ten stand on the two
    // sides of that change.
    for (const Case& c : {Case{1, 1}, Case{9, 9}, Case{10, 4}, Case{15, 5}}) {
        SCOPED_TRACE(c.count);
        TearDown();
        SetUp();
        hud->refresh_coins(0.f);
        hud->flyCoins_2({500.f, 500.f}, c.count, true, nullptr, nullptr, 0.f);
        EXPECT_EQ(coinsIn(hud).size(), static_cast<size_t>(c.count));
        frames(framesFor(1.25f));
        EXPECT_TRUE(coinsIn(hud).empty());
        EXPECT_EQ(plays("coin_collect_one_2"), c.clinks);
    }
}

TEST_F(HudLayerTest, TheCollectedCoinItselfFliesAtTheGivenScaleAndIsRemoved) {
    hud->refresh_coins(0.f);
    auto spinning = engine::Sprite::create("coins/coin.png");
    hud->addChild(spinning);
    engine::Node* object = spinning.get();
    // Gives up the test's reference, so that the HUD's child list has to keep the coin alive
    // during the flight. Afterwards `object` may point to a removed node, which is why the end is
    // checked by counting children.
    spinning = nullptr;
    hud->flyCoins({400.f, 800.f}, 1, true, object, nullptr, 0.37f);

    EXPECT_EQ(object->getParent(), hud.get());
    EXPECT_EQ(object->getPosition(), engine::Vec2(400.f, 800.f));
    // The last argument sets the scale of a coin passed in, instead of the usual width of a
    // fifteenth of the screen.
    EXPECT_FLOAT_EQ(object->getScale(), 0.37f);
    const size_t before = hud->getChildrenCount();
    frames(framesFor(1.25f));
    EXPECT_EQ(hud->getChildrenCount(), before - 1);
    EXPECT_EQ(plays("coin_collect_one_2"), 1);
}

TEST_F(HudLayerTest, ACounterRemovedMidFlightIsStillSafeToPulse) {
    hud->refresh_coins(0.f);
    hud->flyCoins({400.f, 800.f}, 2, true, nullptr, nullptr, 0.f);
    // The scene, the HUD and the test all let go of the counter while two coins are on their way
    // to it. Both must still land, clink and be removed.
    counter->removeFromParent();
    hud->setCoinsCounter(nullptr);
    counter = nullptr;
    frames(framesFor(1.25f));
    EXPECT_TRUE(coinsIn(hud).empty());
    EXPECT_EQ(plays("coin_collect_one_2"), 2);
}

}  // namespace

namespace {

// Uses the base scene directly, because HudLayerTest would already have built a HUD with its art
// before the content root could be changed.
TEST_F(HudTestScene, MissingArtAndFontsLeaveAWorkingHud) {
    // Every file lookup from here on goes to the test's own folder, so this has to come before the
    // HUD and the counter are created.
    engine::FileUtils::getInstance().setContentRoot(folder.path());
    auto hud = HudLayer::create();
    ASSERT_TRUE(hud);
    scene->addChild(hud);
    auto counter = CoinsAmmountSprite::createWithHeight(60.f);
    ASSERT_TRUE(counter);
    scene->addChild(counter);
    hud->setCoinsCounter(counter);
    hud->refresh_coins(0.f);
    hud->animateGameStart();
    hud->setScore(3, true, false);
    // Twelve late coins take both special paths at once: a delayed appearance and a clink on only
    // some of the coins.
    hud->flyCoins({100.f, 100.f}, 12, false, nullptr, nullptr, 0.f);
    // This call shows the number with a thousands separator, "1,234", while refresh_coins() shows
    // plain digits such as "12345".
    counter->setCoins(1234, true, true);
    hud->animateGameOver({500.f, 500.f});
    hud->show_spotlight({500.f, 500.f});
    // 1.5 s outlast the flights and the other animations, so each of them has to run to its end
    // without its image.
    frames(framesFor(1.5f));
    EXPECT_EQ(counter->getCoinsString(), "1,234");
    EXPECT_EQ(hud->getScoreLabel()->getString(), "3");
    EXPECT_TRUE(hud->getCrashSign()->isTextureMissing());
    // The content root belongs to a shared object, so it is set back for the tests that run after
    // this one.
    engine::FileUtils::getInstance().setContentRoot(POSELING_TEST_CONTENT_DIR);
}

}  // namespace

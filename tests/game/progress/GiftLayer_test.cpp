/*
 * Follows the gift pop-up from its intro through the upload to the counting of views and coins,
 * and on to the end of the film. The whole reward enters the balance when counting starts; the
 * layer and the HUD keep track of the part not yet shown, and the tests work with the difference.
 * Views and reward are random, so a test that needs a certain reward first searches for a seed
 * that draws it. Time is stepped in frames of 1/60 s, with a count of 14 s inside a film of 15 s.
 */
#include "game/progress/GiftLayer.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/hub/Game.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftVideoLayer.h"
#include "game/progress/ProgressFixture.h"
#include "game/progress/VideoBar.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudLayer.h"
#include "game/world/ParallaxBackground.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPTimers.h"
#include "support/RecordingPlugins.h"

namespace {

class GiftLayerTest : public ProgressFixture {
  protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        auto plugins = std::make_unique<testing_support::RecordingAnalytics>();
        // Plugins takes ownership on the next line, so this pointer is valid only until TearDown()
        // resets the plugins.
        analytics = plugins.get();
        platform::Plugins::install(std::make_unique<testing_support::RecordingGameServices>(),
                                   std::move(plugins));
        hud = HudLayer::create();
        scene->addChild(hud);
        auto counter = CoinsAmmountSprite::createWithHeight(60.f);
        scene->addChild(counter, 10);
        hud->setCoinsCounter(counter);
        gift = GiftLayer::create();
        ASSERT_TRUE(gift);
        // The layer needs the HUD before counting starts, because the HUD holds back the coins
        // that are still to be shown.
        gift->setHud(hud);
        scene->addChild(gift, 9);
    }
    void TearDown() override {
        gift = nullptr;
        hud = nullptr;
        // A test may end while fast forward is on, which would leave the scheduler at four times
        // its speed.
        director()->getScheduler().setTimeScale(1.f);
        platform::Plugins::reset();
        ProgressFixture::TearDown();
    }

    // A seed under which the count draws `reward` (the views are drawn first).
    static uint64_t seedForReward(int reward) {
        // Repeats the draws in the order the layer makes them: first the views, then the reward.
        // If that order changes, this search has to change too. The reward is drawn under the
        // stored gift count, so a test stores that count before it starts counting.
        for (uint64_t s = 1; s < 100000; ++s) {
            engine::Random::shared().seed(s);
            engine::randomInt(11111, 99999);
            if (Gift::get_gift_reward() == reward) return s;
        }
        // Returning 0 lets the test go on after the failure is recorded; the reward it gets is
        // then not the wanted one.
        ADD_FAILURE() << "no seed draws " << reward;
        return 0;
    }
    void startCountingWithReward(int reward) {
        // The search has used up random numbers, so the generator is seeded again right before the
        // layer makes its own draws.
        engine::Random::shared().seed(seedForReward(reward));
        gift->setState(GTS_COUNTING);
    }
    // The coins the pop-up has shown arriving: the balance holds the whole reward from the start.
    int shownCoins() const { return Game::getCoins() - gift->getCoinsToGive(); }
    // Steps frames until the count ends; the shown coins' change at each change, in order.
    std::vector<int> coinSteps(int maxFrames = 60 * 20) {
        std::vector<int> deltas;
        int before = shownCoins();
        // The limit of 1200 frames, 20 s, ends the loop even if the count never does. Two payments
        // within one frame would show up as a single change.
        for (int f = 0; f < maxFrames && gift->getState() != GTS_DONE; ++f) {
            steps(1);
            if (shownCoins() != before) deltas.push_back(shownCoins() - before);
            before = shownCoins();
        }
        return deltas;
    }
    static int plays(const std::string& sound) {
        auto counts = engine::AudioEngine::getInstance().state().effectPlayCounts;
        // A sound that was never played has no entry, which counts as 0 plays.
        auto it = counts.find(SoundDirector::fullSoundPath(sound));
        return it == counts.end() ? 0 : it->second;
    }
    static std::string music() { return engine::AudioEngine::getInstance().state().music.file; }

    testing_support::RecordingAnalytics* analytics = nullptr;
    engine::RefPtr<HudLayer> hud;
    engine::RefPtr<GiftLayer> gift;
};

TEST_F(GiftLayerTest, CreatedHiddenWithTheCounterAtSeventyFiveThousandViews) {
    // -1 means that no state has been set yet.
    EXPECT_EQ(gift->getState(), -1);
    for (engine::Node* hidden : std::vector<engine::Node*>{
             gift->getPanel(), gift->getShareButton(), gift->getViewsCounter(), gift->getBestScoreLabel(),
             gift->getFlyingVideo(), gift->getGetRichButton(), gift->getVideoBar(), gift->getForwardButton()})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(gift->getViewsCounter()->getCoinsString(), "75,000");
    EXPECT_FALSE(gift->getForwardButton()->isActive());
    EXPECT_NEAR(gift->getPanel()->getBoundingBox().size.width, gift->getPopupWidth(), 0.5f);
    EXPECT_EQ(gift->getBestScoreLabel()->getString(), "BEST SCORE: 0");
    EXPECT_FALSE(gift->getVideoArea()->getDimmer()->isVisible());
    EXPECT_FALSE(gift->getVideoArea()->getReplay()->isVisible());
}

TEST_F(GiftLayerTest, StatesRunFromIntroThroughUploadToCountingAndDone) {
    gift->setState(GTS_INTRO);
    // By 0.6 s the pop-up has grown to its full width and its buttons can be used.
    stepSeconds(0.6f);
    EXPECT_TRUE(gift->getPanel()->isVisible());
    EXPECT_NEAR(gift->getPanel()->getBoundingBox().size.width, gift->getPopupWidth(), 1.f);
    EXPECT_TRUE(gift->getGetRichButton()->isVisible());
    EXPECT_TRUE(gift->getCloseButton()->isActive());

    // An empty vector converts to the button's anchor point in world space, which is where the tap
    // lands.
    tap(gift->getGetRichButton()->convertToWorldSpaceAR({}));
    EXPECT_EQ(gift->getState(), GTS_UPLOAD);
    EXPECT_FALSE(gift->getCloseButton()->isActive());
    EXPECT_EQ(plays("my_video_fly"), 1);
    EXPECT_EQ(Gift::get_gifts_collected_count(), 0) << "collected when the count starts";
    stepSeconds(0.7f);
    EXPECT_EQ(plays("my_video_upload_dissolve_2"), 1);
    stepSeconds(0.5f);
    // Counting begins within 1.2 s of the tap. Only here are the gift counted, the timer for the
    // next one started and the event sent, so closing the pop-up before the upload costs the
    // player nothing.
    ASSERT_EQ(gift->getState(), GTS_COUNTING);
    EXPECT_EQ(Gift::get_gifts_collected_count(), 1);
    EXPECT_NE(SPTimers::getInstance()->getTimeStart(Gift::kTimerKey), 0);
    EXPECT_EQ(analytics->events,
              (std::vector<testing_support::AnalyticsEvent>{{"GIFT", "BUTTON_GET_RICH", "COINS_TUBE", 0}}));
    EXPECT_TRUE(gift->getVideoBar()->isVisible());
    EXPECT_TRUE(gift->getVideoArea()->getReplay()->isPlaying());
    EXPECT_NE(music().find("bg_menu_coinstube"), std::string::npos);
    EXPECT_FALSE(gift->getForwardButton()->isActive());
    // The forward button isn't there from the start of the count; it has come in after about a
    // second.
    stepSeconds(1.1f);
    EXPECT_TRUE(gift->getForwardButton()->isActive());
    EXPECT_TRUE(gift->getForwardButton()->isVisible());

    // With the 1.1 s above, this goes past the 14 s of the count but not the 15 s of the film, so
    // the state is done while the share button still waits. Another 1.1 s takes it beyond the
    // film's end.
    stepSeconds(13.f);
    EXPECT_EQ(gift->getState(), GTS_DONE);
    EXPECT_EQ(engine::AudioEngine::getInstance().state().music.status, engine::MusicStatus::Stopped);
    EXPECT_EQ(gift->getViewsShown(), gift->getTargetViews());
    EXPECT_FALSE(gift->getShareButton()->isVisible()) << "the film still runs";
    stepSeconds(1.1f);
    EXPECT_TRUE(gift->getShareButton()->isVisible());
    EXPECT_TRUE(gift->getShareButton()->isActive());
    EXPECT_TRUE(gift->getCloseButton()->isActive());
    EXPECT_FALSE(gift->getForwardButton()->isVisible());
}

// Inert and unseen from the upload on, the close button fades back in over 0.25 s when the
// film ends.
TEST_F(GiftLayerTest, TheCloseButtonFadesOutForTheUploadAndBackInWhenTheFilmEnds) {
    SPButton* close = gift->getCloseButton();
    gift->setState(GTS_INTRO);
    stepSeconds(0.6f);
    EXPECT_EQ(close->getContentSprite()->getOpacity(), 255);
    gift->didSelectButtonGetRich();
    stepSeconds(0.1f);
    EXPECT_EQ(close->getContentSprite()->getOpacity(), 0);
    stepSeconds(2.f);
    ASSERT_EQ(gift->getState(), GTS_COUNTING);

    // Ends the film directly instead of waiting for it. The button takes taps at once, although it
    // is still fully transparent.
    gift->on_video_stop();
    EXPECT_TRUE(close->isActive());
    EXPECT_EQ(close->getContentSprite()->getOpacity(), 0);
    steps(8);
    EXPECT_NEAR(close->getContentSprite()->getOpacity(), 255 * 8 / 15, 2) << "8 of its 15 frames";
    steps(7);
    EXPECT_EQ(close->getContentSprite()->getOpacity(), 255);
}

TEST_F(GiftLayerTest, ASecondTapWhileUploadingCollectsOneGift) {
    gift->setState(GTS_INTRO);
    stepSeconds(0.6f);
    const engine::Vec2 button = gift->getGetRichButton()->convertToWorldSpaceAR({});
    tap(button);
    steps(3);
    // The handler is called directly, so ignoring the second press can't depend on the button
    // being inactive.
    gift->didSelectButtonGetRich();
    stepSeconds(2.f);
    EXPECT_EQ(Gift::get_gifts_collected_count(), 1);
    EXPECT_EQ(analytics->events.size(), 1u);
}

// The reward comes in equal instalments every 0.5 s, the rest with the last one.
TEST_F(GiftLayerTest, RewardIsPaidInEqualInstalmentsAndTheRestAtTheEnd) {
    struct Case {
        int giftsCollected;
        int reward;
        int instalment;
    };
    // The count makes 28 payments, and each is the reward divided by 28, rounded down. For 230
    // that is 8: 27 payments give 216 and the last one brings 14. For 75 it is 2, and the last one
    // brings 21.
    for (const Case& c : {Case{0, 230, 8}, Case{0, 200, 7}, Case{3, 75, 2}, Case{5, 125, 4}}) {
        SCOPED_TRACE(c.reward);
        // Each row gets a new layer, as the old one has already run to its end. The balance isn't
        // reset, so it is compared with its value from just before the count.
        gift->removeFromParent();
        gift = GiftLayer::create();
        gift->setHud(hud);
        scene->addChild(gift, 9);
        store(Gift::kCountKey, c.giftsCollected);
        const int coins = Game::getCoins();
        startCountingWithReward(c.reward);
        EXPECT_EQ(Game::getCoins() - coins, c.reward) << "the whole reward is the player's at once";
        EXPECT_EQ(hud->getCoinsStillToShow(), c.reward);
        EXPECT_EQ(gift->getCoinsPerTick(), c.instalment);
        const std::vector<int> deltas = coinSteps();
        ASSERT_EQ(deltas.size(), 28u) << "one payment per half second of the 14";
        for (size_t i = 0; i + 1 < deltas.size(); ++i) EXPECT_EQ(deltas[i], c.instalment) << "tick " << i;
        EXPECT_EQ(deltas.back(), c.reward - 27 * c.instalment) << "the last instalment carries the rest";
        EXPECT_EQ(Game::getCoins() - coins, c.reward);
        EXPECT_EQ(gift->getCoinsToGive(), 0);
        EXPECT_EQ(hud->getCoinsStillToShow(), 0);
    }
}

TEST_F(GiftLayerTest, TargetViewsStayExactPastThirtyTwoBits) {
    struct Case {
        int best;
        int draw;
        std::int64_t views;
    };
    // The rows fit best * best * 10000 + 750000 + draw. A best score of 463 gives 2144539999, just
    // below the largest 32-bit int of 2147483647, and 464 goes past it, so a product worked out in
    // int would overflow there.
    for (const Case& c : {Case{0, 11111, 761111}, Case{463, 99999, 2144539999}, Case{464, 11111, 2153721111},
                          Case{10000, 12345, 1000000762345}})
        EXPECT_EQ(GiftLayer::targetViewsFor(c.best, c.draw), c.views) << c.best;

    Game::setScore(10000);
    startCountingWithReward(230);
    EXPECT_GT(gift->getTargetViews(), 1000000000000);
    // 7 s are half of the 14 s count; the extra frame makes sure that the tick due at that moment
    // has run.
    stepSeconds(7.f + 1.f / 60.f);
    // Each of the 14 ticks so far keeps whole views.
    EXPECT_NEAR(double(gift->getViewsShown()), double(gift->getTargetViews()) / 2.0, 14.0);
    // Called only to run the count to its end; the list of payments isn't needed here.
    coinSteps();
    EXPECT_EQ(gift->getViewsCounter()->getCoinsString(),
              CoinsAmmountSprite::formatAmount(gift->getTargetViews(), true));
    // The draw changes only the last six digits, so the first ten characters are the same for
    // every seed.
    EXPECT_EQ(gift->getViewsCounter()->getCoinsString().substr(0, 10), "1,000,000,");
}

TEST_F(GiftLayerTest, FastForwardRunsTheCountTheCoinsAndTheFilmFourTimesFaster) {
    startCountingWithReward(230);
    const int coins = shownCoins();
    stepSeconds(2.f);
    // Measured as a difference from the start, so coins paid before the speed-up don't count
    // towards the faster part.
    const int paidBefore = shownCoins() - coins;
    const float barBefore = gift->getVideoBar()->getFill()->getPercentage();
    gift->on_video_forward();
    EXPECT_FLOAT_EQ(director()->getScheduler().getTimeScale(), 4.f);
    EXPECT_FALSE(gift->getForwardButton()->isActive());
    EXPECT_TRUE(gift->getVideoArea()->getForwardAnimation()->isVisible());
    stepSeconds(1.f);
    // Four scheduler seconds in one: eight ticks' worth of coins, a quarter of the bar.
    EXPECT_NEAR(gift->getVideoBar()->getFill()->getPercentage() - barBefore, 400.f / 15.f, 0.5f);
    // Eight ticks of 8 coins would be 64. One tick is allowed to fall just outside the second,
    // which leaves 56.
    EXPECT_GE(shownCoins() - coins - paidBefore, 7 * 8);
    // 12 s of count left take 3 s now, ending at the tick due then (ticks come every 8
    // frames); the film's 13 s take 3.25 s.
    stepSeconds(2.f);
    steps(8);
    EXPECT_EQ(gift->getState(), GTS_DONE);
    EXPECT_EQ(shownCoins() - coins, 230);
    EXPECT_TRUE(gift->getVideoArea()->getReplay()->isPlaying());
    // 18 frames after the 3 s make 3.3 s, past the 3.25 s that the film needs; at 8 frames it was
    // still running.
    steps(10);
    EXPECT_FALSE(gift->getVideoArea()->getReplay()->isPlaying());
    EXPECT_FLOAT_EQ(director()->getScheduler().getTimeScale(), 1.f) << "the film's end sets the speed back";
    EXPECT_FALSE(gift->getVideoArea()->getForwardAnimation()->isVisible());
    EXPECT_TRUE(gift->getShareButton()->isVisible());
}

TEST_F(GiftLayerTest, CoinsFlyFromTheViewCounterIntoTheHud) {
    startCountingWithReward(230);
    // Half a second is the time of the first payment, so one group of coins is in the air.
    stepSeconds(0.5f);
    size_t flying = 0;
    // Flying coins are direct children of the layer and are told from the rest by their z-order of
    // 9999; each match adds 1.
    for (const auto& child : gift->getChildren()) flying += child->getLocalZOrder() == 9999;
    EXPECT_GE(flying, 2u);
    EXPECT_LE(flying, 3u);
}

}  // namespace

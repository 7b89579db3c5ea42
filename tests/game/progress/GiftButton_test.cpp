/*
 * Tests the gift button's five moving parts: the displayed state, its picture, the countdown text,
 * the connecting spinner and the ready pulse. The state follows from the world clock, the network,
 * the number of gifts collected and the stored timer start, which the tests set through
 * GiftFixture. A new button shows its state at once; later changes are picked up by an update
 * about once a second, so tests step at least 60 frames after changing the clock. Pictures are
 * identified by the end of their texture key.
 */
#include "game/progress/GiftButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GiftFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kWidth = 162.f;  // 0.15 of a 1080 container
constexpr float kHeight = kWidth * 1.065f;

// Cuts the texture key at "buttons/", so the result doesn't depend on the content root or search
// path in front of it. Without a sprite or texture it gives an empty string, and a key without
// that part comes back whole.
std::string imageOf(engine::Sprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& key = sprite->getTexture()->getKey();
    const size_t at = key.find("buttons/");
    return at == std::string::npos ? key : key.substr(at);
}

class GiftButtonTest : public GiftFixture {
  protected:
    engine::RefPtr<GiftButton> makeButton() {
        auto button = GiftButton::create({kWidth, kHeight});
        // ASSERT_TRUE returns without a value and can't be used in a function that returns one, so
        // a failure is noted here and callers check the pointer themselves.
        EXPECT_TRUE(button);
        if (button) scene->addChild(button);
        return button;
    }
    // The scale at which the picture is as wide as the button. Pulse sizes are measured against it
    // because the texture has its own width.
    static float restScale(GiftButton& b) { return kWidth / b.getBg()->getContentSize().width; }
};

// The fields up to startedAgo are the situation, the rest is what the button must show. For the
// label, nullptr and an empty string differ: the first expects it hidden, the second expects it to
// have no text.
struct StateCase {
    const char* name;
    bool syncing;
    bool worldKnown;
    bool network;
    int collected;
    int startedAgo;  // < 0: the timer was never started
    int state;
    const char* image;  // nullptr: unchanged from the timer image it starts with
    const char* label;  // nullptr: hidden
};

TEST_F(GiftButtonTest, EachSituationShowsItsState) {
    // The wait grows with the gifts collected. After one gift it is 1800 s, so a timer started
    // 1700 s ago has 100 s left, shown as 01:40; after three it is 8 hours. The last two rows
    // differ only in the timer: with no gift collected and no network, a started timer gives ready
    // and a missing one gives syncing.
    const StateCase cases[] = {
        {"synchronising", true, true, true, 1, 0, GiftButton::GBS_SYNCING, nullptr, ""},
        {"counting down", false, true, false, 1, 1700, GiftButton::GBS_COUNTING, GiftButton::kTimerImage,
         "01:40"},
        {"counting down hours", false, true, false, 3, 0, GiftButton::GBS_COUNTING, GiftButton::kTimerImage,
         "08:00:00"},
        {"ready", false, true, false, 1, 1800, GiftButton::GBS_READY, GiftButton::kReadyImage, nullptr},
        {"overdue", false, true, false, 2, 9000, GiftButton::GBS_READY, GiftButton::kReadyImage, nullptr},
        {"no clock but a network", false, false, true, 1, 0, GiftButton::GBS_SYNCING, nullptr, ""},
        {"offline", false, false, false, 1, 0, GiftButton::GBS_OFFLINE, GiftButton::kOfflineImage, ""},
        {"offline before the first gift", false, false, false, 0, 0, GiftButton::GBS_READY,
         GiftButton::kReadyImage, nullptr},
        {"fresh install, offline", false, false, false, 0, -1, GiftButton::GBS_SYNCING, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entry of the previous row would otherwise remain, and the row without a timer would
        // find one.
        SPUserDefault::getInstance()->removeValue(Gift::kTimerKey);
        // A world time of 0 stands for a clock that isn't known yet.
        world()->setTime(c.worldKnown ? kWorldStart : 0);
        world()->setIsSyncing(c.syncing);
        network = c.network;
        setGiftsCollected(c.collected);
        if (c.startedAgo >= 0) {
            SPUserDefault::getInstance()->setIntegerForKey(Gift::kTimerKey, kWorldStart - c.startedAgo);
        }
        auto button = makeButton();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getDisplayState(), c.state);
        EXPECT_EQ(imageOf(button->getBg()), c.image ? c.image : GiftButton::kTimerImage);
        EXPECT_TRUE(button->getBg()->isVisible());
        if (c.label) {
            EXPECT_EQ(button->getTimeLabel()->getString(), c.label);
        } else {
            EXPECT_FALSE(button->getTimeLabel()->isVisible());
        }
        const bool connecting = c.state == GiftButton::GBS_SYNCING;
        engine::Sprite* spinner = button->getConnectingSprite();
        // The spinner may be null if it was never needed, which counts the same as hidden and
        // stopped.
        EXPECT_EQ(spinner && spinner->isVisible(), connecting);
        EXPECT_EQ(spinner && spinner->getActionByTag(GiftButton::kConnectingActionTag), connecting);
        EXPECT_EQ(button->getBg()->getActionByTag(GiftButton::kReadyActionTag) != nullptr,
                  c.state == GiftButton::GBS_READY);
        button->removeFromParent();
    }
}

TEST_F(GiftButtonTest, TheFirstWaitStartsWhenTheClockIsFirstKnown) {
    auto button = makeButton();
    EXPECT_EQ(button->getDisplayState(), GiftButton::GBS_SYNCING);
    EXPECT_EQ(button->getTimeLabel()->getString(), "");
    // Five seconds of updates without a clock must not start the timer, as there is no time to
    // count from.
    frames(60 * 5);
    EXPECT_FALSE(SPTimers::getInstance()->timerExist(Gift::kTimerKey)) << "started with no clock";

    world()->setTime(kWorldStart);
    frames(60);
    EXPECT_EQ(SPTimers::getInstance()->getTimeStart(Gift::kTimerKey), kWorldStart);
    world()->setTime(kWorldStart + 1);
    // With no gift collected the wait is 300 s. One second after the start 299 s are left, shown
    // as 04:59, and at 300 s the gift is ready.
    frames(60);
    EXPECT_EQ(button->getDisplayState(), GiftButton::GBS_COUNTING);
    EXPECT_EQ(button->getTimeLabel()->getString(), "04:59");
    world()->setTime(kWorldStart + 300);
    frames(60);
    EXPECT_EQ(button->getDisplayState(), GiftButton::GBS_READY);
}

TEST_F(GiftButtonTest, LaysOutOnATransparentButtonOfTheGivenSize) {
    auto button = makeButton();
    EXPECT_EQ(button->getContentSize().width, kWidth);
    EXPECT_EQ(button->getContentSize().height, kHeight);
    // The button and its content sprite are invisible themselves; the picture and the label are
    // drawn on top, the label above the picture.
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(button->getContentSprite()->getOpacity(), 0);
    EXPECT_EQ(button->getBg()->getBoundingBox().size.width, kWidth);
    EXPECT_EQ(button->getBg()->getLocalZOrder(), 1);
    engine::Label* label = button->getTimeLabel();
    EXPECT_FLOAT_EQ(label->getFontSize(), 0.2f * kHeight);
    EXPECT_FLOAT_EQ(label->getPosition().x, 0.5f * kWidth);
    EXPECT_FLOAT_EQ(label->getPosition().y, 0.3f * kHeight);
    EXPECT_EQ(label->getLocalZOrder(), 2);
}

TEST_F(GiftButtonTest, TheConnectingSpriteCyclesThreeImages) {
    auto button = makeButton();
    engine::Sprite* spinner = button->getConnectingSprite();
    ASSERT_TRUE(spinner);
    EXPECT_EQ(spinner->getParent(), button->getContentSprite());
    EXPECT_FLOAT_EQ(spinner->getBoundingBox().size.width, kWidth);
    // One image per 0.15 s (9 frames), round and round.
    const char* expected[] = {GiftButton::kConnectingImages[0], GiftButton::kConnectingImages[1],
                              GiftButton::kConnectingImages[2], GiftButton::kConnectingImages[0]};
    // One extra frame keeps the checks off the moments of change: they fall on frames 1, 10, 19
    // and 28, just after the changes at 9, 18 and 27.
    frames(1);
    for (const char* image : expected) {
        EXPECT_EQ(imageOf(spinner), image);
        frames(9);
    }
    // Once the clock is known the button leaves the syncing state, which must hide the spinner and
    // also stop its action.
    world()->setTime(kWorldStart);
    frames(60 * 2);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_FALSE(spinner->getActionByTag(GiftButton::kConnectingActionTag));
}

TEST_F(GiftButtonTest, TheReadyPulseRunsTwiceAndIsRestartedEverySecondItHasEnded) {
    world()->setTime(kWorldStart);
    setGiftsCollected(1);
    startedAgo(1800);
    auto button = makeButton();
    engine::Sprite* bg = button->getBg();
    const float s = restScale(*button);
    ASSERT_TRUE(bg->getActionByTag(GiftButton::kReadyActionTag));
    frames(9);  // 0.15 s: the top of the first beat
    EXPECT_NEAR(bg->getScale(), 1.3f * s, 1e-3f);
    frames(12);  // 0.35 s: back at rest
    EXPECT_NEAR(bg->getScale(), s, 1e-3f);
    frames(9);  // the second beat
    EXPECT_NEAR(bg->getScale(), 1.3f * s, 1e-3f);
    frames(12 + 21);  // the pause after it: 1.05 s in all
    EXPECT_FALSE(bg->getActionByTag(GiftButton::kReadyActionTag));
    // 60 frames are sure to include one of the updates that come once a second.
    frames(60);  // the next update starts it again
    EXPECT_TRUE(bg->getActionByTag(GiftButton::kReadyActionTag));

    frames(9);
    // The pulse is stopped at the top of a beat, where the picture is 1.3 times its size. It has
    // to be put back to its resting scale, or it would stay enlarged.
    button->animate_stop_ready();
    EXPECT_FALSE(bg->getActionByTag(GiftButton::kReadyActionTag));
    EXPECT_FLOAT_EQ(bg->getScale(), s);
}

TEST_F(GiftButtonTest, FadingOutStopsTheSpinnerAndClearsEverything) {
    auto button = makeButton();
    engine::Sprite* spinner = button->getConnectingSprite();
    ASSERT_TRUE(spinner);
    button->fade_out(0.3f);
    // The spinner stops at once, before the fade has begun to show; 18 frames are the full 0.3 s.
    EXPECT_FALSE(spinner->getActionByTag(GiftButton::kConnectingActionTag));
    frames(18);
    EXPECT_EQ(button->getBg()->getOpacity(), 0);
    EXPECT_EQ(button->getTimeLabel()->getOpacity(), 0);
    EXPECT_EQ(spinner->getOpacity(), 0);
}

}  // namespace

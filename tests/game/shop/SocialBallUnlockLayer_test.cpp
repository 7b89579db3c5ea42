/*
 * Drives the social unlock pop-up through its states and checks the title, button, window size,
 * callbacks and logged events for each. A state other than closed shows the window, which grows
 * from nothing when animated. Closing ends in the close callback or, when none is set, in the
 * pop-up removing itself from its parent. The fixture puts the pop-up in a scene and the tests
 * step frames by hand, so each check depends on how many steps ran before it.
 */
#include "game/shop/SocialBallUnlockLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/shop/ShopFixture.h"
#include "sp/SPButton.h"

namespace {

class SocialBallUnlockLayerTest : public ShopFixture {
  protected:
    // The fixture's pointer keeps the pop-up alive after it leaves its parent, which lets the
    // tests look at it once it has closed. A second call replaces the pointer.
    SocialBallUnlockLayer* make() {
        popup = SocialBallUnlockLayer::create();
        EXPECT_TRUE(popup);
        scene->addChild(popup);
        return popup;
    }
    engine::RefPtr<SocialBallUnlockLayer> popup;
};

TEST_F(SocialBallUnlockLayerTest, StartsHiddenWithTheFirstTitle) {
    make();
    EXPECT_EQ(static_cast<int>(popup->getState()), -1);
    EXPECT_FALSE(popup->getWindow()->isVisible());
    EXPECT_EQ(popup->getTitleLabel()->getString(), "LIKE MORROWBY TO UNLOCK!");
}

TEST_F(SocialBallUnlockLayerTest, EachNetworkHasItsTitleAndButton) {
    struct Case {
        social_ballunlock_state state;
        const char* title;
        const char* button;
    };
    const Case cases[] = {
        {SBS_TWITTER, "FOLLOW MORROWBY TO UNLOCK", "social_ball_unlock/go_to_TWITTER_button.png"},
        {SBS_FACEBOOK, "LIKE MORROWBY TO UNLOCK", "social_ball_unlock/go_to_FB_button.png"},
    };
    make();
    const float frameWidth = SpaceDirector::getInstance()->getFHDAspectSize().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        popup->setState(c.state, true);
        EXPECT_EQ(popup->getState(), c.state);
        EXPECT_TRUE(popup->getWindow()->isVisible());
        EXPECT_EQ(popup->getTitleLabel()->getString(), c.title);
        EXPECT_TRUE(showsImage(popup->getGoToButton()->getContentSprite(), c.button));
        // The growth starts again from zero on each row, although the second row finds the window
        // already open.
        EXPECT_FLOAT_EQ(popup->getWindow()->getScale(), 0.f);
        steps(40);
        EXPECT_NEAR(popup->getWindow()->getBoundingBox().size.width, 0.9f * frameWidth, 1.f);
        EXPECT_EQ(popup->getDimmer()->getOpacity(), 150) << "the shop shows through the dimmer";
    }
}

TEST_F(SocialBallUnlockLayerTest, ClosingRunsTheCloseCallbackOnce) {
    struct Case {
        bool animated;
        int framesBefore;  // frames during which the pop-up is still there (0.4 s animated)
    };
    // At 60 frames a second 0.4 s is 24 frames, so the pop-up must still be there after 20 and
    // gone after 30. With -1 the wait is skipped, because an unanimated close runs the callback
    // inside setState.
    for (Case c : {Case{false, -1}, Case{true, 20}}) {
        SCOPED_TRACE(c.animated);
        make();
        int closed = 0;
        popup->setCloseCallback([&] {
            ++closed;
            popup->removeFromParent();
        });
        popup->setState(SBS_FACEBOOK, false);
        popup->setState(SBS_CLOSED, c.animated);
        EXPECT_EQ(popup->getState(), SBS_CLOSED);
        if (c.framesBefore >= 0) {
            steps(c.framesBefore);
            EXPECT_EQ(closed, 0);
            steps(10);
        }
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(popup->getParent(), nullptr);
        // Long enough for a second call to show itself, had the animation been left running.
        steps(30);
        EXPECT_EQ(closed, 1);
    }
}

TEST_F(SocialBallUnlockLayerTest, WithoutACloseCallbackItRemovesItself) {
    make();
    popup->setState(SBS_TWITTER, true);
    popup->selfDestroy();
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(SocialBallUnlockLayerTest, CloseButtonClicksAndCloses) {
    make();
    popup->setState(SBS_TWITTER, true);
    steps(40);
    const int clicks = played(SND_CLICK);
    tap(worldCentre(popup->getCloseButton()));
    EXPECT_EQ(popup->getState(), SBS_CLOSED);
    EXPECT_GT(played(SND_CLICK), clicks);
    steps(30);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(SocialBallUnlockLayerTest, GoToLogsTheFollowAndRunsTheCallback) {
    struct Case {
        social_ballunlock_state state;
        std::vector<testing_support::AnalyticsEvent> events;
    };
    const Case cases[] = {
        {SBS_FACEBOOK, {{"GAME", "BUTTON_PRESS", "FOLLOW_FACEBOOK", 0}}},
        {SBS_TWITTER, {{"GAME", "BUTTON_PRESS", "FOLLOW_TWITER", 0}}},
        {SBS_CLOSED, {}},
    };
    for (const Case& c : cases) {
        make();
        int goTo = 0;
        popup->setGoToCallback([&] { ++goTo; });
        // With a callback set the pop-up does not remove itself, so the test takes it out at the
        // end of each pass.
        popup->setCloseCallback([] {});
        popup->setState(c.state, true);
        // Drops whatever creating and opening the pop-up logged, so only the button's own event is
        // compared. The closed state logs nothing but still runs the callback.
        analytics->events.clear();
        popup->didSelectGoToSocial();
        EXPECT_EQ(analytics->events, c.events) << c.state;
        EXPECT_EQ(goTo, 1);
        popup->removeFromParent();
    }
}

TEST_F(SocialBallUnlockLayerTest, ClaimsEveryTouch) {
    Behind behind;
    make();
    // The pop-up has not been opened yet, so touches are held back even while its window is
    // hidden.
    tap({5.f, 5.f});
    EXPECT_EQ(behind.touches, 0);
}

}  // namespace

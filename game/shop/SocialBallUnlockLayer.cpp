/*
 * Builds a modal window once, hidden, and lets setState show it for a network or close it. The
 * button callbacks lead back into the layer: the go-to button logs the press and calls the owner,
 * the close button plays a click and starts the animated closing. Both ways of closing end in
 * selfDestroy. Since owner callbacks may drop the last reference, the methods that run them hold
 * one of their own for the length of the call.
 */
#include "game/shop/SocialBallUnlockLayer.h"

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPFont.h"
#include "sp/SPLayout.h"

namespace {
constexpr const char* kWindowImage = "social_ball_unlock/window_pop.png";
constexpr const char* kQuestionImage = "social_ball_unlock/question_ball.png";
constexpr const char* kGoToFacebookImage = "social_ball_unlock/go_to_FB_button.png";
constexpr const char* kGoToTwitterImage = "social_ball_unlock/go_to_TWITTER_button.png";
constexpr const char* kCloseImage = "social_ball_unlock/close_window_button.png";
constexpr float kOpenSeconds = 0.5f;
constexpr float kOpenElasticPeriod = 1.5f;
// Used three times on closing: the window shrinks during the first 0.2 s while the dimmer waits,
// then the dimmer fades for another 0.2 s.
constexpr float kCloseSeconds = 0.2f;
constexpr float kDimmerFadeIn = 0.25f;
constexpr uint8_t kDimmerOpacity = 150;
}  // namespace

engine::RefPtr<SocialBallUnlockLayer> SocialBallUnlockLayer::create() {
    return engine::makeInitialized<SocialBallUnlockLayer>();
}

SocialBallUnlockLayer::~SocialBallUnlockLayer() {
    // The director may already be gone at shutdown, and its dispatcher with it, so only a living
    // one is asked.
    if (auto* director = engine::Director::getInstanceIfAlive())
        director->getEventDispatcher().removeEventListenersForTarget(this);
}

bool SocialBallUnlockLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size size = getContentSize();
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from the listeners that come
    // later.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dispatcher.addEventListenerWithSceneGraphPriority(listener, this);
    // The desktop's wheel must not scroll the grid under the pop-up either.
    auto wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [](const engine::MouseScroll&, engine::Event* event) { event->stopPropagation(); };
    dispatcher.addEventListenerWithSceneGraphPriority(wheel, this);

    auto dimmer = engine::LayerColor::create({0, 0, 0, 60});
    if (!dimmer) return false;
    dimmer->setOpacity(0);
    dimmer->runAction(engine::FadeTo::create(kDimmerFadeIn, kDimmerOpacity));
    addChild(dimmer);
    dimmer_ = dimmer;

    // The frame is a transparent sprite of the aspect size; it only gives the window a space to be
    // placed in.
    auto frame = engine::Sprite::create();
    const engine::Size fhd = SpaceDirector::getInstance()->getFHDAspectSize();
    frame->setTextureRect({0.f, 0.f, fhd.width, fhd.height});
    frame->setPosition(0.5f * size.width, 0.5f * size.height);
    frame->setOpacity(0);
    frame->setColor({255, 0, 0});
    addChild(frame);
    frame_ = frame;

    auto window = engine::Sprite::create(kWindowImage);
    const engine::Size ws = window->getContentSize();
    window->setScale(fitScale(0.8f * fhd.width, ws.width));
    // Parked hidden to the right; setState centres the window and replaces this scale.
    window->setPosition(1.5f * size.width, 0.55f * fhd.height);
    window->setVisible(false);
    frame->addChild(window);
    window_ = window;

    auto ball = engine::Sprite::create(kQuestionImage);
    // Sizes and positions from here on use the window's unscaled size, as children live in its own
    // space and grow or shrink with it.
    ball->setScale(fitScale(0.2f * ws.width, ball->getContentSize().width));
    ball->setPosition(0.5f * ws.width, 0.825f * ws.height);
    window->addChild(ball);
    questionBall_ = ball;

    auto goTo = SPButton::createWithImage(kGoToFacebookImage);
    auto close = SPButton::createWithImage(kCloseImage);
    if (!goTo || !close) return false;
    goTo->setScale(fitScale(0.6f * ws.width, goTo->getContentSize().width));
    goTo->setPosition(0.5f * ws.width, 0.5f * ws.height);
    goTo->setVoidTouchDownCallback([this] { didSelectGoToSocial(); });
    window->addChild(goTo);
    goToButton_ = goTo;

    const engine::Size cs = close->getContentSize();
    // The inset uses the button's unscaled size: a 200 wide image in a 1000 wide window is placed
    // at x = 1000 - 130 = 870.
    close->setPosition(ws.width - 0.65f * cs.width, ws.height - 0.65f * cs.height);
    close->setTouchAreaScale(2.f);
    close->setScale(fitScale(0.1f * ws.width, cs.width));
    close->setVoidTouchDownCallback([this] {
        SoundDirector::playSound(SND_CLICK);
        setState(SBS_CLOSED, true);
    });
    window->addChild(close);
    closeButton_ = close;

    auto title = engine::Label::createWithTTF(kFirstTitle, kLabelFont, 0.1f * ws.height);
    if (!title) return false;
    title->setPosition(0.5f * ws.width, 0.14f * ws.height);
    title->setAnchorPoint({0.5f, 0.425f});
    title->setColor(engine::Color3B::black());
    window->addChild(title);
    titleLabel_ = title;
    fitTitle();
    return true;
}

// The title's size follows the window's height; a long text is narrowed to the go-to button's
// width, so it keeps at least the margin the button keeps from the window's sides.
void SocialBallUnlockLayer::fitTitle() {
    const float room = goToButton_->getBoundingBox().size.width;
    const float width = titleLabel_->getContentSize().width;
    // A text 750 wide with 600 of room gets the scale 0.8, one of 500 keeps 1. The content width
    // does not include the label's own scale, so repeated calls do not add up.
    titleLabel_->setScale(width > room ? room / width : 1.f);
}

void SocialBallUnlockLayer::setState(social_ballunlock_state state, bool animated) {
    // Closing may remove the pop-up; it must outlive this call.
    engine::RefPtr<SocialBallUnlockLayer> keepAlive(this);
    // Stored before the closing animation ends, so getState() reports SBS_CLOSED while the pop-up
    // is still on screen.
    state_ = state;
    if (state == SBS_CLOSED) {
        if (!animated) {
            selfDestroy();
            return;
        }
        // Ends an opening that is still running, which would otherwise keep setting the scale too.
        window_->stopAllActions();
        window_->runAction(engine::ScaleTo::create(kCloseSeconds, 0.f));
        dimmer_->runAction(engine::Sequence::create({engine::DelayTime::create(kCloseSeconds),
                                                     engine::FadeTo::create(kCloseSeconds, 0),
                                                     engine::CallFunc::create([this] { selfDestroy(); })}));
        return;
    }
    window_->setVisible(true);
    if (state == SBS_TWITTER) {
        goToButton_->getContentSprite()->setTexture(kGoToTwitterImage);
        titleLabel_->setString(kTwitterTitle);
    } else if (state == SBS_FACEBOOK) {
        goToButton_->getContentSprite()->setTexture(kGoToFacebookImage);
        titleLabel_->setString(kFacebookTitle);
    } else {
        // Any other value keeps the button's picture and blanks the title.
        titleLabel_->setString("");
    }
    fitTitle();
    const engine::Size frame = frame_->getContentSize();
    window_->setPosition(0.5f * frame.width, 0.55f * frame.height);
    // Every call for a network starts again from zero size, also when the pop-up is already open.
    window_->setScale(0.f);
    window_->stopAllActions();
    window_->runAction(engine::EaseElasticOut::create(
        engine::ScaleTo::create(kOpenSeconds, fitScale(0.9f * frame.width, window_->getContentSize().width)),
        kOpenElasticPeriod));
}

void SocialBallUnlockLayer::didSelectGoToSocial() {
    engine::RefPtr<SocialBallUnlockLayer> keepAlive(this);
    if (state_ == SBS_TWITTER) {
        platform::Plugins::analytics().logEvent("GAME", "BUTTON_PRESS", "FOLLOW_TWITER", 0);
    } else if (state_ == SBS_FACEBOOK) {
        platform::Plugins::analytics().logEvent("GAME", "BUTTON_PRESS", "FOLLOW_FACEBOOK", 0);
    }
    if (goToCallback_) {
        // The copy keeps the function alive while it runs, even if it replaces the member or drops
        // the layer.
        Callback callback = goToCallback_;
        callback();
    }
}

void SocialBallUnlockLayer::selfDestroy() {
    engine::RefPtr<SocialBallUnlockLayer> keepAlive(this);
    // With a callback set, removal is left to it: the layer does not leave its parent here.
    if (closeCallback_) {
        Callback callback = closeCallback_;
        callback();
        return;
    }
    removeFromParent();
}

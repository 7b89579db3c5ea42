/*
 * Runs a gift scene in four stages: an intro with one big button, a short upload animation, a
 * count of views and coins while a film plays, and the end. init builds the nodes and enters no
 * stage; setState stores the stage and calls its enter function. Upload passes on to counting at
 * the end of an action on beams_, and update ends the counting. The close, share and fast-forward
 * buttons instead return or leave with the film's stop callback. The coins are stored when
 * counting begins, so the ticks after that are display only.
 */
#include "game/progress/GiftLayer.h"

#include <algorithm>
#include <cstdio>

#include "app/SoundDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftVideoLayer.h"
#include "game/progress/VideoBar.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudLayer.h"
#include "game/world/ParallaxBackground.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPFont.h"
#include "sp/SPLayout.h"

namespace {

constexpr uint8_t kBackgroundOpacity = 200;
constexpr int kPanelZOrder = 10;
constexpr int kFlyingVideoZOrder = 20;
constexpr int kBeamsZOrder = -1;
constexpr int kStartViews = 75000;
constexpr float kBeamTurnSeconds = 16.f;
constexpr float kViewsMaxWidth = 0.8f;  // of the panel's width
// Frame times summed in float fall a hair short of a tick; within this a tick is due.
constexpr float kTickTolerance = 1e-4f;

// Fades act on the button's content sprite rather than on the button node, while the scale
// animations in this layer run on the button itself.
void fadeContent(SPButton* button, float duration, uint8_t opacity) {
    button->getContentSprite()->runAction(engine::FadeTo::create(duration, opacity));
}

}  // namespace

engine::RefPtr<GiftLayer> GiftLayer::create() {
    return engine::makeInitialized<GiftLayer>();
}

GiftLayer::GiftLayer() = default;
GiftLayer::~GiftLayer() = default;

// Both init and enterIntro take the panel's scale from this width, so the intro springs open to
// the size the layout was measured at.
float GiftLayer::getPopupWidth() {
    return 0.925f * getContainer()->getContentSize().width;
}

bool GiftLayer::init() {
    if (!GameLayer::init()) return false;
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Sprite* bg = getBg();
    bg->setColor(engine::Color3B::black());
    bg->setOpacity(kBackgroundOpacity);

    auto panel = engine::Sprite::create("gift/popup.png");
    panel->setOpacity(255);
    panel->setScale(fitScale(getPopupWidth(), panel->getContentSize().width));
    panel->setPosition(0.5f * w, 0.6f * h);
    addChild(panel, kPanelZOrder);
    panel_ = panel;
    // Two units are in use from here on. Children of the panel are laid out in its unscaled size,
    // pw by ph, while siblings such as the flying video and the film use panelBox, the size on the
    // layer. With a 600 wide image scaled by 0.5, pw is 600 and panelBox.width is 300. The box has
    // to be read after setScale.
    const float pw = panel->getContentSize().width;
    const float ph = panel->getContentSize().height;
    const engine::Size panelBox = panel->getBoundingBox().size;

    auto logo = engine::Sprite::create("gift/vU_zazo.png");
    logo->setScale(fitScale(0.125f * ph, logo->getContentSize().height));
    logo->setPosition(0.5f * pw, 0.89f * ph);
    panel->addChild(logo);

    auto close = SPButton::createWithImage("gift/x.png");
    if (!close) return false;
    // Insets the centre by 0.65 of the button's own size from the top right corner: a 100 wide
    // button on a 600 wide panel sits at x = 535, which leaves 15 to the edge.
    close->setPosition(pw - 0.65f * close->getContentSize().width,
                       ph - 0.65f * close->getContentSize().height);
    close->setTouchAreaScale(2.f);
    panel->addChild(close, 1);
    closeButton_ = close;

    auto views = CoinsAmmountSprite::createWithHeight(0.1f * ph);
    if (!views) return false;
    views->useViewersIcon();
    views->setCoins(kStartViews, false, true);
    // The panel's width is the limit here, so this has to follow setCoins, which sets the number
    // being fitted.
    views->shrinkToWidth(kViewsMaxWidth * pw);
    views->setPosition(0.45f * pw, 0.115f * ph);
    panel->addChild(views, 1);
    viewsCounter_ = views;

    // The square of rays turns behind the card, which shows it through its screen; clipped to
    // the card, its corners never poke out past the card's sides.
    auto beamsStencil = engine::Sprite::create();
    beamsStencil->setTextureRect({0.f, 0.f, pw, ph});
    beamsStencil->setPosition(0.5f * pw, 0.5f * ph);
    auto beamsClip = engine::ClippingNode::create(beamsStencil);
    panel->addChild(beamsClip, kBeamsZOrder);
    auto beams = engine::Sprite::create("gift/beams_background.png");
    beams->setScale(fitScale(0.975f * pw, beams->getContentSize().width));
    beams->setPosition(0.5f * pw, 0.5f * ph);
    beamsClip->addChild(beams);
    beams_ = beams;

    auto getRich = SPButton::createWithImage("gift/get_rich.png");
    if (!getRich) return false;
    getRich->setScale(fitScale(0.45f * pw, getRich->getContentSize().width));
    getRich->setPosition(0.5f * pw, 0.5f * ph);
    getRich->setVoidTouchDownCallback([this] { didSelectButtonGetRich(); });
    panel->addChild(getRich, 2);
    getRichButton_ = getRich;

    char best[48];
    std::snprintf(best, sizeof best, "BEST SCORE: %i", Game::getScore(DISCIPLINE_MAIN));
    auto bestLabel = engine::Label::createWithTTF(best, kLabelFont, 0.065f * ph);
    bestLabel->setPosition(0.5f * pw, 0.115f * ph);
    bestLabel->setColor({132, 132, 132});
    panel->addChild(bestLabel, 1);
    bestScoreLabel_ = bestLabel;

    auto flying = engine::Sprite::create("gift/my_video.png");
    flying->setScale(fitScale(0.3f * panelBox.width, flying->getContentSize().width));
    flying->setPosition(panel->getPosition());
    addChild(flying, kFlyingVideoZOrder);
    flyingVideo_ = flying;

    auto share = SPButton::createWithImage("buttons/share.png");
    if (!share) return false;
    share->setScale(fitScale(0.2f * pw, share->getContentSize().width));
    share->setPosition(0.5f * pw, 0.5f * ph);
    panel->addChild(share, 2);
    shareButton_ = share;

    // Hiding the panel already hides its children. The share button and the views counter are
    // hidden in their own right so that they stay away when the intro shows the panel;
    // enterCounting and on_video_stop bring them in.
    for (engine::Node* hidden : {static_cast<engine::Node*>(share), static_cast<engine::Node*>(views),
                                 static_cast<engine::Node*>(bestLabel), static_cast<engine::Node*>(panel),
                                 static_cast<engine::Node*>(flying), static_cast<engine::Node*>(getRich)})
        hidden->setVisible(false);

    auto bar = VideoBar::create();
    if (!bar) return false;
    bar->setPosition(0.5f * pw, 0.28f * ph);
    bar->setScale(fitScale(0.84f * pw, bar->getContentSize().width));
    bar->setVisible(false);
    panel->addChild(bar, 1);
    videoBar_ = bar;

    auto forward = SPButton::createWithImage("gift/ffwd_button.png");
    if (!forward) return false;
    forward->setPosition(0.5f * pw, -0.15f * ph);
    forward->setScale(fitScale(0.35f * pw, forward->getContentSize().width));
    // Both flags are cleared, and enterCounting sets both again one second into the count.
    forward->setActive(false);
    forward->setVisible(false);
    forward->setVoidTouchDownCallback([this] { on_video_forward(); });
    panel->addChild(forward, 1);
    forwardButton_ = forward;

    // The film shows through the panel's window, so it sits behind the panel.
    const engine::Size area{0.9f * panelBox.width, 0.6f * panelBox.height};
    auto stencil = engine::Sprite::create();
    stencil->setTextureRect({0.f, 0.f, area.width, area.height});
    stencil->setPosition(panel->getPosition());
    auto clip = engine::ClippingNode::create(stencil);
    clip->setInverted(false);
    clip->setAlphaThreshold(1.f);
    addChild(clip);
    auto video = GiftVideoLayer::create();
    if (!video) return false;
    video->setPopupPosition(panel->getPosition());
    video->setPopupSize(area);
    video->prepare();
    // This hook is how the layer learns that the film is over: on_video_stop gives the close
    // button back and resets the time scale. getReplay may return null, and then no hook is set.
    if (ParallaxBackground* replay = video->getReplay()) replay->setOnStop([this] { on_video_stop(); });
    video->getDimmer()->setVisible(false);
    clip->addChild(video);
    videoArea_ = video;
    return true;
}

void GiftLayer::setState(gift_tube_states state) {
    // Stored before the enter function runs, so a tap or an update that comes in from then on is
    // judged against the new stage.
    state_ = state;
    switch (state) {
        case GTS_INTRO:
            enterIntro();
            break;
        case GTS_UPLOAD:
            enterUpload();
            break;
        case GTS_COUNTING:
            enterCounting();
            break;
        case GTS_DONE:
            enterDone();
            break;
    }
}

void GiftLayer::didSelectButtonGetRich() {
    // One upload per gift: a second tap while the button shrinks must not pay twice.
    if (state_ != GTS_INTRO) return;
    setState(GTS_UPLOAD);
}

void GiftLayer::enterIntro() {
    const float panelScale = fitScale(getPopupWidth(), panel_->getContentSize().width);
    // The spring starts from nothing, so the target scale is worked out beforehand rather than
    // read back from the panel.
    panel_->setScale(0.f);
    panel_->setVisible(true);
    panel_->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, panelScale), 1.f));

    bestScoreLabel_->setVisible(true);
    beams_->setVisible(true);
    // The rays turn slowly behind the player's screen until the upload darkens them.
    beams_->runAction(engine::RepeatForever::create(engine::RotateBy::create(kBeamTurnSeconds, 360.f)));
    getRichButton_->setVisible(true);
    const engine::Size panel = panel_->getContentSize();
    getRichButton_->setPosition(0.5f * panel.width, 0.5f * panel.height);
    const float s = fitScale(0.45f * panel.width, getRichButton_->getContentSize().width);
    // Breathes between 90% and full size until enterUpload stops it.
    getRichButton_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleTo::create(0.7f, 0.9f * s),
        engine::ScaleTo::create(0.7f, s),
    })));
}

void GiftLayer::enterUpload() {
    closeButton_->setActive(false);
    fadeContent(closeButton_, 0.1f, 0);
    SoundDirector::playSound(SND_MY_VIDEO_FLY);

    // The endless pulse has to be stopped first, or it would keep setting the scale against the
    // shrink to 0 started below.
    getRichButton_->stopAllActions();
    getRichButton_->setActive(false);
    fadeContent(getRichButton_, 0.2f, 0);
    getRichButton_->runAction(engine::ScaleTo::create(0.2f, 0.f));
    bestScoreLabel_->runAction(engine::FadeTo::create(0.2f, 0));

    const engine::Rect panelBox = panel_->getBoundingBox();
    const float s = fitScale(0.3f * panelBox.size.width, flyingVideo_->getContentSize().width);
    flyingVideo_->setVisible(true);
    flyingVideo_->setScale(0.5f * s);
    flyingVideo_->setRotation(-30.f);
    // Scale and rotation are set before this line because the bounding box depends on both.
    // Starting one box height below the layer's bottom edge keeps the tilted picture out of sight
    // until it jumps.
    flyingVideo_->setPosition(0.35f * getContentSize().width, -flyingVideo_->getBoundingBox().size.height);
    // The branches run side by side. The longest takes 0.6 + 0.1 + 0.25 = 0.95 s: fly in and grow
    // to s, pause, then swell to twice that size while fading out.
    flyingVideo_->runAction(engine::Spawn::create({
        engine::EaseOut::create(
            engine::JumpTo::create(0.6f, panel_->getPosition(), 0.75f * panelBox.size.height, 1), 1.f),
        engine::RotateTo::create(0.5f, 0.f),
        engine::Sequence::create({
            engine::ScaleTo::create(0.6f, s),
            engine::DelayTime::create(0.1f),
            engine::CallFunc::create([] { SoundDirector::playSound(SND_MY_VIDEO_UPLOAD); }),
            engine::Spawn::create({
                engine::EaseOut::create(engine::ScaleTo::create(0.25f, 2.f * s), 2.f),
                engine::EaseOut::create(engine::FadeOut::create(0.25f), 2.f),
            }),
        }),
    }));

    // Drives the change of stage: 0.65 + 0.45 = 1.1 s, so counting starts after the flight of 0.95
    // s has ended. The rotation from the intro is not stopped and goes on during the darkening.
    beams_->runAction(engine::Sequence::create({
        engine::DelayTime::create(0.65f),
        engine::EaseOut::create(engine::TintTo::create(0.45f, engine::Color3B::black()), 1.f),
        engine::CallFunc::create([this] { setState(GTS_COUNTING); }),
    }));
}

std::int64_t GiftLayer::targetViewsFor(int best, int draw) {
    // Widened before squaring, since a best score of 500 already gives 2,500,000,000, more than a
    // 32-bit int holds. For a best of 10 and a draw of 50,000 the result is 50,000 + 1,000,000 +
    // 750,000 = 1,800,000.
    const auto b = static_cast<std::int64_t>(best);
    return static_cast<std::int64_t>(draw) + b * b * 10000 + 750000;
}

void GiftLayer::enterCounting() {
    // The rays lie between the film and the panel's window, so fading them out uncovers the film.
    beams_->runAction(engine::FadeOut::create(0.25f));
    platform::Plugins::analytics().logEvent("GIFT", "BUTTON_GET_RICH", "COINS_TUBE", 0);

    videoBar_->setVisible(true);
    videoBar_->start();

    // Read before the callback below sets the scale to 0; it is the size the button springs back
    // to.
    const float forwardScale = forwardButton_->getScale();
    forwardButton_->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.f),
        engine::CallFunc::create([this] {
            forwardButton_->setActive(true);
            forwardButton_->setVisible(true);
            forwardButton_->setScale(0.f);
        }),
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, forwardScale), 0.65f),
    }));

    SoundDirector::playBgMusic(SND_BG_MENU_COINSTUBE, true);

    // The duration is cut to whole seconds and must not come out as 0, because d is a divisor for
    // both amounts per tick. The 2.0 * d for the views stands for two ticks a second.
    const int d = static_cast<int>(getDuration());
    targetViews_ = targetViewsFor(Game::getScore(DISCIPLINE_MAIN), engine::randomInt(11111, 99999));
    viewsPerTick_ = static_cast<double>(targetViews_) / (2.0 * d);
    viewsShown_ = 0;
    countingTimeLeft_ = static_cast<float>(d);
    timeToNextTick_ = kTickInterval;

    // Drawn before set_receive_gift, because the reward table depends on the number of gifts
    // collected so far; after the increment a first gift would be paid from the later table.
    const int reward = Gift::get_gift_reward();
    // Whole coins per tick, rounded down: 215 coins over 20 ticks give 10 a tick. The remainder is
    // not spread out but shown at the end of the count.
    coinsPerTick_ = reward / static_cast<int>(static_cast<float>(d) / kTickInterval);
    coinsToGive_ = reward;
    {
        // The gift's coins are the player's from the moment it is collected, in the same write
        // of the store as the collection itself; the count below only shows them arriving.
        engine::UserDefault::Batch together(*engine::UserDefault::getInstance());
        Gift::set_receive_gift();
        Game::addCoins(reward);
    }
    // The whole reward is in the balance by now, so the HUD is told how much of it has yet to be
    // shown. hud_ may be null, here and in the methods below.
    if (hud_) hud_->setCoinsStillToShow(coinsToGive_);

    viewsCounter_->setVisible(true);
    showViews(0);
    // Comes after the counters above are set, since update works from them.
    scheduleUpdate();
    videoArea_->run();
}

void GiftLayer::showViews(std::int64_t views) {
    viewsCounter_->setCoins(views, false, true);
    // Counts past a billion would run off the panel.
    viewsCounter_->shrinkToWidth(kViewsMaxWidth * panel_->getContentSize().width);
}

void GiftLayer::update(float dt) {
    if (state_ != GTS_COUNTING) return;
    countingTimeLeft_ -= dt;
    timeToNextTick_ -= dt;
    // The end of the count is tested further down, so it is noticed on a tick and not between two.
    if (timeToNextTick_ > kTickTolerance) return;
    // The interval starts afresh instead of carrying over the excess, so one call makes at most
    // one tick however large dt is. The closing step makes up for views and coins left behind.
    timeToNextTick_ = kTickInterval;

    const double next = static_cast<double>(viewsShown_) + viewsPerTick_;
    // The fraction is dropped at every tick and the sum is capped at the target; the last tick
    // sets the exact target.
    viewsShown_ = std::min(static_cast<std::int64_t>(next), targetViews_);
    showViews(viewsShown_);
    fly_coins();
    // Strictly greater than 0, so the last share is kept for the end: with 20 left and 10 a tick,
    // one tick leaves 10, and the next leaves it at 10 until the closing step shows it.
    if (coinsToGive_ - coinsPerTick_ > 0) {
        coinsToGive_ -= coinsPerTick_;
        if (hud_) hud_->setCoinsStillToShow(coinsToGive_);
        if (hud_) hud_->refresh_coins(1.5f);
    }
    if (countingTimeLeft_ <= kTickTolerance) {
        coinsToGive_ = 0;
        if (hud_) hud_->setCoinsStillToShow(0);
        viewsShown_ = targetViews_;
        showViews(targetViews_);
        if (hud_) hud_->refresh_coins(1.5f);
        // Last, because enterDone unschedules this update and the final numbers have to be on
        // display by then.
        setState(GTS_DONE);
    }
}

void GiftLayer::fly_coins() {
    if (!hud_) return;
    // The counter's position is in the scaled panel's coordinates, so it goes through world space
    // before it is turned into this layer's space for the HUD.
    engine::Vec2 from = viewsCounter_->getParent()->convertToWorldSpace(viewsCounter_->getPosition());
    from.x += 0.2f * viewsCounter_->getBoundingBox().size.width;
    hud_->flyCoins_2(convertToNodeSpace(from), engine::randomInt(2, 3), true, nullptr, this, 0.f);
}

void GiftLayer::onExit() {
    // Closed while still counting: the coins are paid already; the counter shows them all.
    if (hud_ && coinsToGive_ > 0) {
        // Cleared so that a further exit finds nothing left to settle.
        coinsToGive_ = 0;
        hud_->setCoinsStillToShow(0);
        hud_->refresh_coins(0.f);
    }
    GameLayer::onExit();
}

// Entered from within update once the count is over. The close and share buttons are not touched
// here, as the film may end at another moment; on_video_stop sees to them.
void GiftLayer::enterDone() {
    SoundDirector::stopBgMusic();
    unscheduleUpdate();
}

void GiftLayer::on_video_forward() {
    // The time scale belongs to the director's scheduler, not to this layer, so it stays changed
    // until on_video_stop sets it back to 1.
    engine::Director::getInstance()->getScheduler().setTimeScale(kFastForwardScale);
    // One press is enough: the button goes inactive and fades to a dim 80 but stays in view until
    // the film stops.
    forwardButton_->setActive(false);
    forwardButton_->getContentSprite()->runAction(
        engine::EaseInOut::create(engine::FadeTo::create(0.5f, 80), 2.2f));
    videoArea_->forward_start();
}

void GiftLayer::on_video_stop() {
    videoArea_->forward_stop();
    engine::Director::getInstance()->getScheduler().setTimeScale(1.f);

    // Cancels the delayed reveal from enterCounting if it is still pending; otherwise a film that
    // stops early would see the button come back afterwards.
    forwardButton_->stopAllActions();
    forwardButton_->setActive(false);
    forwardButton_->setVisible(false);
    forwardButton_->runAction(engine::ScaleTo::create(0.1f, 0.f));

    closeButton_->setActive(true);
    // Set outright so the fade in starts from 0 wherever the fade out in enterUpload had got to.
    closeButton_->getContentSprite()->setOpacity(0);
    fadeContent(closeButton_, 0.25f, 255);

    // Worked out afresh from the panel's unscaled width, as in init, because the button's own
    // scale is set to 0 next for the spring.
    const float shareScale =
        fitScale(0.2f * panel_->getContentSize().width, shareButton_->getContentSize().width);
    shareButton_->setScale(0.f);
    shareButton_->setVisible(true);
    shareButton_->setActive(true);
    shareButton_->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.6f, shareScale), 0.65f));
}

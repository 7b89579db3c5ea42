/*
 * Shows the state of the timed gift on a button and keeps it current with a repeating one-second
 * timer. Each refresh asks computeState for the state, picks the image and label text for it, then
 * starts or stops two tagged animations to match. The tags are what lets the refresh run again and
 * again without stacking a second copy of an animation that is still playing.
 */
#include "game/progress/GiftButton.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/hub/ScreenImages.h"
#include "game/progress/Gift.h"
#include "platform/PlatformManager.h"
#include "sp/SPFont.h"
#include "sp/SPTimers.h"
#include "sp/SPWorldTime.h"

using namespace engine;

namespace {
constexpr const char* kUpdateKey = "gift_button_update";
}  // namespace

RefPtr<GiftButton> GiftButton::create(const Size& size) {
    auto button = make<GiftButton>();
    return button->initGift(size) ? button : nullptr;
}

bool GiftButton::initGift(const Size& size) {
    if (!initWithSize(size)) return false;
    setOpacity(0);
    Sprite* content = getContentSprite();
    content->setOpacity(0);

    auto bg = Sprite::create(kTimerImage);
    if (!bg) return false;
    bg_ = bg;
    bg->setScale(restScale());
    bg->setPosition(size.width * 0.5f, size.height * 0.5f);
    content->addChild(bg, 1);

    auto label =
        Label::createWithTTF("00:00", kLabelFont, 0.2f * size.height, Size::zero(), TextHAlignment::Center);
    if (!label) return false;
    timeLabel_ = label;
    label->setTextColor(Color4B(0, 0, 0, 255));
    label->setPosition(size.width * 0.5f, size.height * 0.3f);
    content->addChild(label, 2);

    schedule([this](float dt) { update(dt); }, 1.f, kUpdateKey);
    // The refresh redraws only while the button can be seen (not under the shop or the gift
    // pop-up, not faded out during a run); see update().
    Director::getInstance()->getScheduler().setQuiet(kUpdateKey, static_cast<Node*>(this));
    // update uses bg_ and timeLabel_ without a check, so this first call has to follow their
    // creation.
    update(0.f);
    return true;
}

float GiftButton::restScale() const {
    // Scales the image to the button's width: a 150 wide image on a 120 wide button gives 0.8.
    // Without an image, or with one of zero width, the scale is 1, which avoids a division by
    // zero.
    const float width = bg_ ? bg_->getContentSize().width : 0.f;
    return width > 0.f ? getSize().width / width : 1.f;
}

int GiftButton::computeState() {
    auto world = SPWorldTime::getInstance();
    int state;
    // The order matters: a sync in progress wins over a time that is already known, and the
    // connection is asked about only when there is no time. Connected without a time still shows
    // as syncing, since the time may yet arrive.
    if (world->getIsSyncing()) {
        state = GBS_SYNCING;
    } else if (world->time_available()) {
        state = Gift::get_time_left() > 0 ? GBS_COUNTING : GBS_READY;
    } else if (platform::PlatformManager::isInternetConnection()) {
        state = GBS_SYNCING;
    } else {
        state = Gift::get_gifts_collected_count() == 0 ? GBS_READY : GBS_OFFLINE;
    }
    // A fresh install waits for the clock: the first wait starts when the world time is first
    // known, so a gift is never ready before the clock has been read.
    auto timers = SPTimers::getInstance();
    // This overrides the choice above, even the offline "ready" for a first gift. The call that
    // starts the timer still returns syncing; the refresh a second later finds a start time and
    // counts down from 300 s.
    if (timers->getTimeStart(Gift::kTimerKey) == 0 && Gift::get_gifts_collected_count() == 0) {
        state = GBS_SYNCING;
        if (timers->getWorldTime() != 0) timers->start(Gift::kTimerKey);
    }
    return state;
}

void GiftButton::update(float) {
    const int was = state_;
    if (bg_->mayShowChanges()) Director::getInstance()->setNeedsRedraw();
    state_ = computeState();
    // A tap opens the coins tube from now on: its pictures decode meanwhile.
    if (state_ == GBS_READY && was != GBS_READY)
        engine::TextureCache::getInstance().prefetch(ScreenImages::gift());
    switch (state_) {
        case GBS_READY:
            bg_->setTexture(kReadyImage);
            timeLabel_->setVisible(false);
            break;
        case GBS_COUNTING:
            bg_->setTexture(kTimerImage);
            timeLabel_->setString(Gift::get_time_left_str());
            timeLabel_->setVisible(true);
            break;
        case GBS_OFFLINE:
            bg_->setTexture(kOfflineImage);
            timeLabel_->setString("");
            break;
        default:
            // While syncing, the background keeps the picture of the state before it, and the
            // connecting sprite is drawn above it.
            timeLabel_->setString("");
            break;
    }
    bg_->setVisible(true);
    if (state_ == GBS_READY) {
        animate_ready();
    } else {
        animate_stop_ready();
    }
    animate_sync_loading(state_ == GBS_SYNCING);
}

void GiftButton::animate_sync_loading(bool show) {
    if (show) {
        if (!connecting_) {
            auto sprite = Sprite::create(kConnectingImages[2]);
            if (!sprite) return;
            connecting_ = sprite;
            const float width = sprite->getContentSize().width;
            sprite->setScale(width > 0.f ? getSize().width / width : 1.f);
            sprite->setPosition(getSize().width * 0.5f, getSize().height * 0.5f);
            getContentSprite()->addChild(sprite, 2);
        }
        connecting_->setVisible(true);
        // The refresh comes by every second while syncing; a loop that is already running is left
        // alone so it does not jump back to its first frame.
        if (connecting_->getActionByTag(kConnectingActionTag)) return;
        Sprite* sprite = connecting_;
        std::vector<RefPtr<FiniteTimeAction>> steps;
        for (const char* image : kConnectingImages) {
            // The captured sprite is the node that runs this action. Three images at 0.15 s make a
            // cycle of 0.45 s.
            steps.push_back(CallFunc::create([sprite, image] { sprite->setTexture(image); }));
            steps.push_back(DelayTime::create(0.15f));
        }
        auto loop = RepeatForever::create(Sequence::create(std::move(steps)));
        loop->setTag(kConnectingActionTag);
        sprite->runAction(loop);
    } else if (connecting_) {
        connecting_->setVisible(false);
        connecting_->stopActionByTag(kConnectingActionTag);
    }
}

void GiftButton::animate_ready() {
    // One round lasts 2 x (0.15 + 0.2) + 0.35 = 1.05 s, slightly longer than the refresh period.
    // The refresh after one second therefore still finds the tag and returns, and a later one
    // starts the next round.
    if (bg_->getActionByTag(kReadyActionTag)) return;
    const float s = restScale();
    auto pulse = Sequence::create({ScaleTo::create(0.15f, 1.3f * s), ScaleTo::create(0.2f, s)});
    auto once = Sequence::create({Repeat::create(pulse, 2), DelayTime::create(0.35f)});
    once->setTag(kReadyActionTag);
    bg_->runAction(once);
}

void GiftButton::animate_stop_ready() {
    if (!bg_->getActionByTag(kReadyActionTag)) return;
    bg_->stopActionByTag(kReadyActionTag);
    // The pulse may be cut off at up to 1.3 times the normal size, so the scale is put back by
    // hand.
    bg_->setScale(restScale());
}

void GiftButton::fade_out(float duration) {
    // The visible children are faded one by one, because the button and its content sprite are
    // already at opacity 0.
    bg_->runAction(FadeTo::create(duration, 0));
    timeLabel_->runAction(FadeTo::create(duration, 0));
    if (connecting_) {
        connecting_->stopAllActions();
        connecting_->runAction(FadeTo::create(duration, 0));
    }
}

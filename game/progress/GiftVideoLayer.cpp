/*
 * Builds a small video screen inside a given rectangle and then switches its parts on and off.
 * prepare() reads the position and size once, so both must be set before it, and it must come
 * before run() or the forward calls, which act only on parts that exist by then. The parts stack
 * in the order they are added, with the fast-forward overlay lifted above them by its z-order.
 */
#include "game/progress/GiftVideoLayer.h"

#include "app/SpaceDirector.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/world/ParallaxBackground.h"
#include "sp/SPLayout.h"

namespace {
constexpr uint8_t kDimmerOpacity = 200;
constexpr int kForwardZOrder = 10;
}  // namespace

engine::RefPtr<GiftVideoLayer> GiftVideoLayer::create() {
    return engine::makeInitialized<GiftVideoLayer>();
}

GiftVideoLayer::GiftVideoLayer() = default;
GiftVideoLayer::~GiftVideoLayer() = default;

bool GiftVideoLayer::init() {
    if (!GameLayer::init()) return false;
    setTouchBlock(false);
    return true;
}

// Meant for one call: each call adds a new set of children, and the pointers follow only the
// newest.
void GiftVideoLayer::prepare() {
    const engine::Vec2 p = popupPosition_;
    const engine::Size s = popupSize_;

    auto dimmer = engine::Sprite::create();
    dimmer->setTextureRect({0.f, 0.f, s.width, s.height});
    dimmer->setColor(engine::Color3B::black());
    dimmer->setOpacity(kDimmerOpacity);
    dimmer->setPosition(p);
    addChild(dimmer);
    dimmer_ = dimmer;

    auto background = engine::Sprite::create("gift/background.png");
    background->setScale(fitScale(s.width, background->getContentSize().width),
                         fitScale(s.height, background->getContentSize().height));
    background->setPosition(p);
    background->setVisible(false);
    addChild(background);
    background_ = background;

    auto replay = ParallaxBackground::createWithSize(s, p);
    if (replay) {
        replay->setVisible(false);
        addChild(replay);
        replay_ = replay;
    }

    auto forward = SpaceDirector::getInstance()->get_spine_skeleton_animation("spine/fast_rorward/",
                                                                              "fast_forward", 1.f);
    // The other parts are in place by now, so the screen works without the overlay; forward_ stays
    // null and forward_start() and forward_stop() do nothing.
    if (!forward) {
        engine::log("GiftVideoLayer: no fast-forward animation");
        return;
    }
    forward->clearTracks();
    forward->update(0.f);
    forward->setTimeScale(1.f);
    // Stretched over the video (not the screen): the overlay belongs to the film's frame.
    const engine::Rect bounds = forward->getBoundingBox();
    forward->setScale(fitScale(s.width, bounds.size.width), fitScale(s.height, bounds.size.height));
    forward->setPosition(0.f, 0.f);
    // A skeleton's box need not be centred on its origin, so the scaled box is measured at (0, 0)
    // and its middle subtracted. With a middle of (30, -10) and p at (200, 300), the node goes to
    // (170, 310).
    const engine::Rect placed = forward->getBoundingBox();
    forward->setPosition(p.x - placed.getMidX(), p.y - placed.getMidY());
    forward->setVisible(false);
    forward->setAnimation(0, "idle", true);
    addChild(forward, kForwardZOrder);
    forward_ = forward;
}

// Without a film the background still appears.
void GiftVideoLayer::run() {
    if (background_) background_->setVisible(true);
    if (!replay_) return;
    replay_->setVisible(true);
    replay_->play_video();
}

void GiftVideoLayer::forward_start() {
    if (forward_) forward_->setVisible(true);
}

void GiftVideoLayer::forward_stop() {
    if (forward_) forward_->setVisible(false);
}

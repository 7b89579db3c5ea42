#include "platform/desktop/DesktopHostView.h"

#include <limits>
#include <string>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "platform/desktop/DesktopHost.h"
#include "sp/SPFont.h"

using namespace engine;

namespace platform {
namespace {
// An activity in front of the game is asked before anything of the game.
constexpr int kGuardPriority = std::numeric_limits<int>::min();

RefPtr<Label> makeLabel(const std::string& text, float size, Color4B color) {
    auto label = Label::createWithTTF(text, kLabelFont, size);
    if (label) {
        label->setTextColor(color);
        label->setAnchorPoint({0.5f, 0.5f});
    }
    return label;
}

void addLabel(Node* parent, const std::string& text, float size, Color4B color, Vec2 position) {
    if (auto label = makeLabel(text, size, color)) {
        label->setPosition(position);
        parent->addChild(label.get());
    }
}

// A square mark with an X, top right of a full-screen panel.
Node* addCloseMark(Node* panel, const Size& win) {
    float side = win.width * 0.11f;
    auto mark = LayerColor::create({235, 235, 235, 255}, side, side);
    mark->setPosition(win.width - side * 1.3f, win.height - side * 1.3f);
    addLabel(mark.get(), "X", side * 0.6f, {30, 30, 30, 255}, {side * 0.5f, side * 0.5f});
    panel->addChild(mark.get());
    return mark.get();
}
}  // namespace

DesktopHostView::DesktopHostView(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

DesktopHostView::~DesktopHostView() {
    guardTouches(false);
    if (Director* director = Director::getInstanceIfAlive())
        if (root_ && director->getOverlayNode() == root_.get()) director->setOverlayNode(nullptr);
}

Node* DesktopHostView::closeMark() const {
    if (video_ && video_->isVisible()) return videoClose_;
    if (interstitial_ && interstitial_->isVisible()) return interstitialClose_;
    return nullptr;
}

void DesktopHostView::build() {
    Size win = Director::getInstance()->getWinSize();
    root_ = Node::create();

    float bannerHeight = win.height * 0.075f;
    auto banner = LayerColor::create({38, 40, 52, 240}, win.width, bannerHeight);
    auto badge = LayerColor::create({255, 196, 0, 255}, bannerHeight * 0.9f, bannerHeight * 0.6f);
    badge->setPosition(bannerHeight * 0.2f, bannerHeight * 0.2f);
    addLabel(badge.get(), "Ad", bannerHeight * 0.38f, {20, 20, 20, 255},
             {bannerHeight * 0.45f, bannerHeight * 0.3f});
    banner->addChild(badge.get());
    addLabel(banner.get(), "banner ad placeholder", bannerHeight * 0.34f, {230, 230, 230, 255},
             {win.width * 0.55f, bannerHeight * 0.5f});
    banner_ = banner.get();
    root_->addChild(banner_, 0);

    auto interstitial = LayerColor::create({24, 30, 58, 245}, win.width, win.height);
    addLabel(interstitial.get(), "Interstitial ad", win.width * 0.08f, {255, 255, 255, 255},
             {win.width * 0.5f, win.height * 0.55f});
    addLabel(interstitial.get(), "placeholder: closes after 3 s", win.width * 0.04f, {190, 200, 230, 255},
             {win.width * 0.5f, win.height * 0.47f});
    interstitialClose_ = addCloseMark(interstitial.get(), win);
    interstitial_ = interstitial.get();
    root_->addChild(interstitial_, 1);

    auto video = LayerColor::create({8, 8, 12, 250}, win.width, win.height);
    auto screen = LayerColor::create({52, 70, 130, 255}, win.width * 0.84f, win.width * 0.84f * 9.f / 16.f);
    screen->setPosition(win.width * 0.08f, win.height * 0.5f);
    addLabel(screen.get(), "Rewarded video", win.width * 0.07f, {255, 255, 255, 255},
             {win.width * 0.42f, win.width * 0.84f * 9.f / 32.f});
    video->addChild(screen.get());
    auto countdown = makeLabel("5", win.width * 0.16f, {255, 214, 64, 255});
    if (countdown) {
        countdown->setPosition(win.width * 0.5f, win.height * 0.36f);
        video->addChild(countdown.get());
        countdown_ = countdown.get();
    }
    addLabel(video.get(), "watch to the end for the reward", win.width * 0.04f, {200, 200, 200, 255},
             {win.width * 0.5f, win.height * 0.27f});
    videoClose_ = addCloseMark(video.get(), win);
    video_ = video.get();
    root_->addChild(video_, 2);
}

void DesktopHostView::refresh(const DesktopHost& host) {
    Director* director = Director::getInstanceIfAlive();
    if (!director) {
        // Its dispatcher went with it.
        guard_ = nullptr;
        guardedDispatcher_ = nullptr;
        return;
    }
    if (!root_) build();
    if (director->getOverlayNode() != root_.get()) director->setOverlayNode(root_.get());

    banner_->setVisible(host.isBannerShown());
    interstitial_->setVisible(host.overlay() == DesktopOverlay::Interstitial);
    video_->setVisible(host.overlay() == DesktopOverlay::Video);
    if (countdown_ && host.overlay() == DesktopOverlay::Video && host.overlaySecondsLeft() != shownSeconds_) {
        shownSeconds_ = host.overlaySecondsLeft();
        countdown_->setString(std::to_string(shownSeconds_));
    }
    guardTouches(host.overlay() != DesktopOverlay::None);
}

void DesktopHostView::guardTouches(bool on) {
    Director* director = Director::getInstanceIfAlive();
    EventDispatcher* dispatcher = director ? &director->getEventDispatcher() : nullptr;
    if (guard_ && guardedDispatcher_ != dispatcher) {
        guard_ = nullptr;  // registered with a Director that is gone
        guardedDispatcher_ = nullptr;
    }
    if (on && !guard_ && dispatcher) {
        guard_ = EventListenerTouchOneByOne::create();
        guard_->setSwallowTouches(true);
        guard_->onTouchBegan = [](Touch*, Event*) { return true; };
        guard_->onTouchEnded = [this](Touch* touch, Event*) {
            Node* mark = closeMark();
            if (mark && mark->getBoundingBox().containsPoint(
                            mark->getParent()->convertToNodeSpace(touch->getLocation())))
                onClose_();
        };
        dispatcher->addEventListenerWithFixedPriority(guard_.get(), kGuardPriority);
        guardedDispatcher_ = dispatcher;
    } else if (!on && guard_) {
        if (dispatcher) dispatcher->removeEventListener(guard_.get());
        guard_ = nullptr;
        guardedDispatcher_ = nullptr;
    }
}

}  // namespace platform

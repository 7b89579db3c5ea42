/*
 * Builds the banner and both overlays once under one root node, then on each refresh() hangs that
 * root on the Director and shows or hides the panels from the host's state. Input guards sit ahead
 * of the game's listeners and ask the host about each event. A tap on the close mark or the back
 * key goes to closeOverlay(), and the panel disappears at the next refresh(). The nodes are raw
 * pointers into the tree that root_ owns, and guardedDispatcher_ tells whether the guards still
 * belong to the current Director.
 */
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

// Null when no label could be made; callers then carry on without that text. The centred anchor
// makes the positions given in build() the middle of each label.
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
    // On a window 1000 wide the mark is 110 square with its left edge at 857, which leaves a gap
    // of 33, or 0.3 of its side, to the right edge.
    float side = win.width * 0.11f;
    auto mark = LayerColor::create({235, 235, 235, 255}, side, side);
    mark->setPosition(win.width - side * 1.3f, win.height - side * 1.3f);
    addLabel(mark.get(), "X", side * 0.6f, {30, 30, 30, 255}, {side * 0.5f, side * 0.5f});
    panel->addChild(mark.get());
    return mark.get();
}
}  // namespace

DesktopHostView::DesktopHostView(DesktopHost& host) : host_(host) {}

DesktopHostView::~DesktopHostView() {
    // The guards' handlers hold a bare this, so they must leave the dispatcher before the view
    // goes.
    dropGuards();
    if (Director* director = Director::getInstanceIfAlive())
        if (root_ && director->getOverlayNode() == root_.get()) director->setOverlayNode(nullptr);
}

Node* DesktopHostView::closeMark() const {
    // Goes by the nodes' visibility, which refresh() sets, so an overlay opened since the last
    // refresh has no mark yet. takesTouch() asks the host instead and already claims touches for
    // it.
    if (video_ && video_->isVisible()) return videoClose_;
    if (interstitial_ && interstitial_->isVisible()) return interstitialClose_;
    return nullptr;
}

// Runs once, from the first refresh() that finds a Director; sizes come from the window at that
// moment and are not worked out again.
void DesktopHostView::build() {
    Size win = Director::getInstance()->getWinSize();
    root_ = Node::create();

    // For a height of 1000 the strip is 75 high and the badge 45, set 15 from the bottom, so 15 is
    // left above it too.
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
    // A 16:9 picture with 0.08 of the width free on each side. Its label sits at half the height,
    // hence 9/32 where the height uses 9/16.
    auto screen = LayerColor::create({52, 70, 130, 255}, win.width * 0.84f, win.width * 0.84f * 9.f / 16.f);
    screen->setPosition(win.width * 0.08f, win.height * 0.5f);
    addLabel(screen.get(), "Rewarded video", win.width * 0.07f, {255, 255, 255, 255},
             {win.width * 0.42f, win.width * 0.84f * 9.f / 32.f});
    video->addChild(screen.get());
    // Made without addLabel() because refresh() rewrites this text and needs the pointer; it stays
    // null if the label fails.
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

void DesktopHostView::refresh() {
    Director* director = Director::getInstanceIfAlive();
    if (!director) {
        // Its dispatcher went with it.
        touchGuard_ = nullptr;
        keyGuard_ = nullptr;
        wheelGuard_ = nullptr;
        guardedDispatcher_ = nullptr;
        return;
    }
    if (!root_) build();
    // Checked each time, so the root is put back if the Director is a new one or its overlay node
    // was replaced.
    if (director->getOverlayNode() != root_.get()) director->setOverlayNode(root_.get());

    const DesktopHost& host = host_;
    banner_->setVisible(host.isBannerShown());
    interstitial_->setVisible(host.overlay() == DesktopOverlay::Interstitial);
    video_->setVisible(host.overlay() == DesktopOverlay::Video);
    // The text is set only when the whole second changes: 300 down to 241 frames left all read 5,
    // and 240 reads 4.
    if (countdown_ && host.overlay() == DesktopOverlay::Video && host.overlaySecondsLeft() != shownSeconds_) {
        shownSeconds_ = host.overlaySecondsLeft();
        countdown_->setString(std::to_string(shownSeconds_));
    }
    guardInput();
}

bool DesktopHostView::takesTouch(const Vec2& location) const {
    // An open overlay claims touches anywhere, the banner only its own strip. The touch is
    // compared with the banner's box unconverted, which relies on root_ having no offset or scale.
    if (host_.overlay() != DesktopOverlay::None) return true;
    return host_.isBannerShown() && banner_ && banner_->getBoundingBox().containsPoint(location);
}

// The guards stay registered and decide per event from the host's state at that moment, so an
// overlay opened or closed between two frames is already in front for the next input.
void DesktopHostView::guardInput() {
    Director* director = Director::getInstanceIfAlive();
    EventDispatcher* dispatcher = director ? &director->getEventDispatcher() : nullptr;
    // The touch guard's registration stands for all three: if it is gone, or the dispatcher is
    // another one, the whole set is dropped and made anew.
    if (guardedDispatcher_ == dispatcher && touchGuard_ && touchGuard_->isRegistered()) return;
    dropGuards();
    if (!dispatcher) return;

    touchGuard_ = EventListenerTouchOneByOne::create();
    touchGuard_->setSwallowTouches(true);
    touchGuard_->onTouchBegan = [this](Touch* touch, Event*) { return takesTouch(touch->getLocation()); };
    // The mark's box is in its panel's coordinates, so the touch is converted to them first. Only
    // the release point counts: a touch that began elsewhere and ends on the mark closes the
    // overlay.
    touchGuard_->onTouchEnded = [this](Touch* touch, Event*) {
        Node* mark = closeMark();
        if (mark &&
            mark->getBoundingBox().containsPoint(mark->getParent()->convertToNodeSpace(touch->getLocation())))
            host_.closeOverlay();
    };
    dispatcher->addEventListenerWithFixedPriority(touchGuard_.get(), kGuardPriority);

    // The back key ends the overlay when it is let go, as the game acts on the back key; the game
    // hears neither half of it.
    keyGuard_ = EventListenerKeyboard::create();
    keyGuard_->onKeyPressed = [this](KeyCode key, Event* event) {
        if (key != KeyCode::Back || host_.overlay() == DesktopOverlay::None) return;
        backTaken_ = true;
        event->stopPropagation();
    };
    // A release counts if an overlay is open now or the press was taken. When the key went down
    // before the overlay opened, backTaken_ is false but the release still closes it.
    keyGuard_->onKeyReleased = [this](KeyCode key, Event* event) {
        if (key != KeyCode::Back) return;
        const bool open = host_.overlay() != DesktopOverlay::None;
        if (!open && !backTaken_) return;
        backTaken_ = false;
        event->stopPropagation();
        if (open) host_.closeOverlay();
    };
    dispatcher->addEventListenerWithFixedPriority(keyGuard_.get(), kGuardPriority);

    wheelGuard_ = EventListenerMouse::create();
    wheelGuard_->onMouseScroll = [this](const MouseScroll&, Event* event) {
        if (host_.overlay() != DesktopOverlay::None) event->stopPropagation();
    };
    dispatcher->addEventListenerWithFixedPriority(wheelGuard_.get(), kGuardPriority);
    // Set once all three are registered, so dropGuards() finds no null guard when this matches.
    guardedDispatcher_ = dispatcher;
}

void DesktopHostView::dropGuards() {
    Director* director = Director::getInstanceIfAlive();
    // Guards of a Director that is gone went with its dispatcher.
    if (director && guardedDispatcher_ == &director->getEventDispatcher())
        for (EventListener* guard :
             {static_cast<EventListener*>(touchGuard_.get()), static_cast<EventListener*>(keyGuard_.get()),
              static_cast<EventListener*>(wheelGuard_.get())})
            director->getEventDispatcher().removeEventListener(guard);
    touchGuard_ = nullptr;
    keyGuard_ = nullptr;
    wheelGuard_ = nullptr;
    guardedDispatcher_ = nullptr;
    // A half-finished back press is forgotten together with the guards that saw it.
    backTaken_ = false;
}

}  // namespace platform

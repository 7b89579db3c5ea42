#pragma once
// What the desktop host shows in front of the game: the banner strip at the bottom and the
// full-screen interstitial and video overlays. Drawn as the Director's overlay node, above
// every scene. The banner takes every touch inside its strip, as an ad view does; while an
// overlay is open it takes every touch, wheel turn and the back key, as an activity in front
// of the game would: a tap on its close mark or the back key ends it.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class EventDispatcher;
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Label;
class Node;
}  // namespace engine

namespace platform {

class DesktopHost;

class DesktopHostView {
  public:
    // Reads what `host` shows; ends its overlay through closeOverlay().
    explicit DesktopHostView(DesktopHost& host);
    ~DesktopHostView();
    DesktopHostView(const DesktopHostView&) = delete;
    DesktopHostView& operator=(const DesktopHostView&) = delete;

    // Brings the nodes in line with the host and registers the guards with the Director's
    // dispatcher; does nothing while no Director exists.
    void refresh();

    // For tests: the close mark's centre in design points, and the countdown's text.
    engine::Node* closeMark() const;
    engine::Label* countdown() const { return countdown_; }

  private:
    void build();
    void guardInput();
    void dropGuards();
    bool takesTouch(const engine::Vec2& location) const;

    DesktopHost& host_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* banner_ = nullptr;
    engine::Node* interstitial_ = nullptr;
    engine::Node* video_ = nullptr;
    engine::Node* interstitialClose_ = nullptr;
    engine::Node* videoClose_ = nullptr;
    engine::Label* countdown_ = nullptr;
    int shownSeconds_ = -1;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchGuard_;
    engine::RefPtr<engine::EventListenerKeyboard> keyGuard_;
    engine::RefPtr<engine::EventListenerMouse> wheelGuard_;
    engine::EventDispatcher* guardedDispatcher_ = nullptr;  // the one the guards are registered with
    // The back key went down while an overlay was open: its release is the overlay's too,
    // even when the overlay has closed by itself in between.
    bool backTaken_ = false;
};

}  // namespace platform

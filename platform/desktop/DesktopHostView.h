#pragma once
// What the desktop host shows in front of the game: the banner strip at the bottom and the
// full-screen interstitial and video overlays. Drawn as the Director's overlay node, above
// every scene; while an overlay is open it takes every touch, as an activity in front of the
// game would, and a tap on its close mark ends it.

#include <functional>

#include "engine/base/Ref.h"

namespace engine {
class EventDispatcher;
class EventListenerTouchOneByOne;
class Label;
class Node;
}  // namespace engine

namespace platform {

class DesktopHost;

class DesktopHostView {
  public:
    // `onClose` runs when the close mark of the open overlay is tapped.
    explicit DesktopHostView(std::function<void()> onClose);
    ~DesktopHostView();
    DesktopHostView(const DesktopHostView&) = delete;
    DesktopHostView& operator=(const DesktopHostView&) = delete;

    // Brings the nodes and the touch guard in line with the host; does nothing while no
    // Director exists.
    void refresh(const DesktopHost& host);

    // For tests: the close mark's centre in design points, and the countdown's text.
    engine::Node* closeMark() const;
    engine::Label* countdown() const { return countdown_; }

  private:
    void build();
    void guardTouches(bool on);

    std::function<void()> onClose_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* banner_ = nullptr;
    engine::Node* interstitial_ = nullptr;
    engine::Node* video_ = nullptr;
    engine::Node* interstitialClose_ = nullptr;
    engine::Node* videoClose_ = nullptr;
    engine::Label* countdown_ = nullptr;
    int shownSeconds_ = -1;
    engine::RefPtr<engine::EventListenerTouchOneByOne> guard_;
    engine::EventDispatcher* guardedDispatcher_ = nullptr;  // the one guard_ is registered with
};

}  // namespace platform

#pragma once
// The main menu's gift button: a countdown, a pulsing ready image, a connecting animation or
// a no-connection image, recomputed once a second from the world clock, the connection and
// the gift timer. The button's own sprite and content sprite are transparent; what shows is
// the background image, the time label and the connecting sprite on the content sprite.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "sp/SPButton.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GiftButton : public SPButton {
  public:
    enum DisplayState { GBS_NONE = -1, GBS_READY = 0, GBS_COUNTING = 1, GBS_OFFLINE = 2, GBS_SYNCING = 3 };
    static constexpr int kConnectingActionTag = 123;
    static constexpr int kReadyActionTag = 3;
    static constexpr const char* kReadyImage = "buttons/free_gift_active.png";
    static constexpr const char* kTimerImage = "buttons/free_gift_timer.png";
    static constexpr const char* kOfflineImage = "buttons/free_gift_no_connection.png";
    static constexpr const char* kConnectingImages[3] = {"buttons/free_gift_connecting1.png",
                                                         "buttons/free_gift_connecting2.png",
                                                         "buttons/free_gift_connecting3.png"};

    static engine::RefPtr<GiftButton> create(const engine::Size& size);
    bool initGift(const engine::Size& size);

    // The once-a-second refresh (also run once at creation).
    void update(float dt) override;
    void animate_sync_loading(bool show);
    void animate_ready();
    void animate_stop_ready();
    void fade_out(float duration);

    engine::Sprite* getBg() const { return bg_; }
    engine::Label* getTimeLabel() const { return timeLabel_; }
    // None until the first connecting animation.
    engine::Sprite* getConnectingSprite() const { return connecting_; }
    int getDisplayState() const { return state_; }

    // The state the refresh would show now, and its side effect on a never-started timer.
    static int computeState();

  private:
    float restScale() const;

    // Children of the content sprite; the tree owns them.
    engine::Sprite* connecting_ = nullptr;
    engine::Sprite* bg_ = nullptr;
    engine::Label* timeLabel_ = nullptr;
    int state_ = GBS_NONE;
};

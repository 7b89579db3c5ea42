#pragma once
// The pop-up over the shop that asks the player to like (Facebook) or follow (Twitter) the
// publisher before a social-follow character can be ridden. It claims every touch and every
// wheel turn, so nothing under it reacts. The shop sets both callbacks; without a close
// callback the pop-up removes itself.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/shop/SocialBallUnlockState.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
}  // namespace engine
class SPButton;

class SocialBallUnlockLayer : public engine::Layer {
  public:
    using Callback = std::function<void()>;

    static constexpr const char* kFirstTitle = "LIKE MORROWBY TO UNLOCK!";
    static constexpr const char* kFacebookTitle = "LIKE MORROWBY TO UNLOCK";
    static constexpr const char* kTwitterTitle = "FOLLOW MORROWBY TO UNLOCK";

    static engine::RefPtr<SocialBallUnlockLayer> create();
    ~SocialBallUnlockLayer() override;
    bool init() override;

    // Shows the pop-up for a network; SBS_CLOSED closes it (animated: 0.4 s, else at once).
    void setState(social_ballunlock_state state, bool animated);
    // -1 until the first setState.
    social_ballunlock_state getState() const { return state_; }
    void didSelectGoToSocial();
    void selfDestroy();

    void setGoToCallback(Callback callback) { goToCallback_ = std::move(callback); }
    void setCloseCallback(Callback callback) { closeCallback_ = std::move(callback); }

    engine::Sprite* getWindow() const { return window_; }
    // The black cover over the shop, faded in when the pop-up opens.
    engine::LayerColor* getDimmer() const { return dimmer_; }
    SPButton* getGoToButton() const { return goToButton_; }
    SPButton* getCloseButton() const { return closeButton_; }
    engine::Label* getTitleLabel() const { return titleLabel_; }

  private:
    void fitTitle();

    Callback goToCallback_;
    Callback closeCallback_;
    engine::LayerColor* dimmer_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Sprite* window_ = nullptr;
    SPButton* goToButton_ = nullptr;
    SPButton* closeButton_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Sprite* questionBall_ = nullptr;
    social_ballunlock_state state_ = static_cast<social_ballunlock_state>(-1);
};

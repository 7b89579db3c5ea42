#pragma once
// The game-over layer: restart, a rewarded video for 35 coins, share, and one of the
// publisher's social buttons, under the unlock bar while office characters remain locked.
// Created hidden with the hub scene; the hub sets the handlers, picks the visible buttons and
// calls animateOnEnter once, at the end of the run.

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"

class PoselingUnlockBar;
class SPButton;

class GameOver : public GameLayer {
  public:
    // Coins from which one more video reaches a shop character's price; the video button
    // bounces to say so.
    static constexpr int kBounceFromCoins = 165;
    static constexpr int kBounceBelowCoins = 200;

    static engine::RefPtr<GameOver> create();
    bool init() override;

    // `unlockReached`: this run unlocked a character, so the buttons wait for the reveal.
    using GameLayer::animateOnEnter;
    void animateOnEnter(bool unlockReached);

    SPButton* getRestartButton() const { return restartButton_; }
    SPButton* getVideoButton() const { return videoButton_; }
    SPButton* getShareButton() const { return shareButton_; }
    SPButton* getFacebookButton() const { return facebookButton_; }
    SPButton* getTwitterButton() const { return twitterButton_; }
    // None when every unlockable character is owned.
    PoselingUnlockBar* getUnlockBar() const { return unlockBar_; }
    // The delay before the first visible button grew, as animateOnEnter chose it.
    float getFirstButtonDelay() const { return firstButtonDelay_; }
    bool getVideoBounces() const { return videoBounces_; }

  private:
    SPButton* addButton(const char* image, float widthOfContainer, float x, float y);

    SPButton* restartButton_ = nullptr;
    SPButton* videoButton_ = nullptr;
    SPButton* shareButton_ = nullptr;
    SPButton* facebookButton_ = nullptr;
    SPButton* twitterButton_ = nullptr;
    PoselingUnlockBar* unlockBar_ = nullptr;
    float firstButtonDelay_ = 0.f;
    bool videoBounces_ = false;
};

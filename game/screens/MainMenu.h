#pragma once
// The menu between runs, over the office: leaderboards, the timed gift and the shop along
// the bottom, help at the top left and a bobbing tap hint. The hub sets the buttons'
// handlers and switches the touch block off, so a tap elsewhere reaches the play layer.

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"

namespace engine {
class Sprite;
}
class GiftButton;
class SPButton;

class MainMenu : public GameLayer {
  public:
    // The shop button's pulse.
    static constexpr int kShopPulseTag = 10;
    // A shop character's price: with this many coins a purchase is possible.
    static constexpr int kCharacterPrice = 200;

    static engine::RefPtr<MainMenu> create();
    bool init() override;

    // Starts the shop button's pulse when a character can be bought and nothing else asks
    // for attention; one pulse at most.
    void animate_shop_button();
    void animate_stop_shop_button();
    // The run has started: the menu fades out and its buttons stop taking touches.
    void animateGameStart();

    SPButton* getLeaderboardsButton() const { return leaderboardsButton_; }
    GiftButton* getGiftButton() const { return giftButton_; }
    SPButton* getShopButton() const { return shopButton_; }
    SPButton* getHelpButton() const { return helpButton_; }
    engine::Sprite* getTapHint() const { return tapHint_; }
    bool isShopPulsing() const;

  private:
    SPButton* leaderboardsButton_ = nullptr;
    GiftButton* giftButton_ = nullptr;
    SPButton* shopButton_ = nullptr;
    SPButton* helpButton_ = nullptr;
    engine::Sprite* tapHint_ = nullptr;
    float shopScale_ = 1.f;
};

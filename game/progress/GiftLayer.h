#pragma once
// The coins tube: the pop-up that pays the timed gift. A mock video site shows the player's
// film; a view counter races up while coins stream into the hub's coin counter in equal
// instalments, the rest at the end. The whole reward is the player's when the count starts;
// the instalments are only what the counter shows. States run intro -> upload -> counting -> done; the
// film's own end (15 s) enables sharing and closing.
//
// Times here are scheduler time: fast-forward sets the global time scale to 4, so the count,
// the coins and the film all run four times faster. Whoever closes the pop-up sets it back.

#include <cstdint>

#include "engine/base/Ref.h"
#include "game/progress/GiftTubeStates.h"
#include "game/screens/GameLayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class CoinsAmmountSprite;
class GiftVideoLayer;
class HudLayer;
class SPButton;
class VideoBar;

class GiftLayer : public GameLayer {
  public:
    static constexpr float kTickInterval = 0.5f;
    static constexpr float kFastForwardScale = 4.f;

    static engine::RefPtr<GiftLayer> create();
    GiftLayer();
    ~GiftLayer() override;

    bool init() override;
    void onExit() override;

    void setState(gift_tube_states state);
    void didSelectButtonGetRich();
    void on_video_forward();
    void on_video_stop();
    void fly_coins();
    void update(float dt) override;
    // Seconds the count lasts.
    float getDuration() const { return 14.f; }
    float getPopupWidth();

    virtual gift_tube_states getState() const { return state_; }
    // Not owned; the hub sets it before the count starts. Without it no coins fly.
    virtual HudLayer* getHud() const { return hud_; }
    virtual void setHud(HudLayer* hud) { hud_ = hud; }

    engine::Sprite* getPanel() const { return panel_; }
    SPButton* getCloseButton() const { return closeButton_; }
    CoinsAmmountSprite* getViewsCounter() const { return viewsCounter_; }
    GiftVideoLayer* getVideoArea() const { return videoArea_; }
    SPButton* getGetRichButton() const { return getRichButton_; }
    engine::Label* getBestScoreLabel() const { return bestScoreLabel_; }
    engine::Sprite* getBeams() const { return beams_; }
    engine::Sprite* getFlyingVideo() const { return flyingVideo_; }
    SPButton* getShareButton() const { return shareButton_; }
    VideoBar* getVideoBar() const { return videoBar_; }
    SPButton* getForwardButton() const { return forwardButton_; }

    // The counting fields.
    std::int64_t getViewsShown() const { return viewsShown_; }
    std::int64_t getTargetViews() const { return targetViews_; }
    double getViewsPerTick() const { return viewsPerTick_; }
    float getCountingTimeLeft() const { return countingTimeLeft_; }
    // Coins of the reward the count has not shown yet; all of it is in the balance already.
    int getCoinsToGive() const { return coinsToGive_; }
    int getCoinsPerTick() const { return coinsPerTick_; }
    // Target views for a best score: 64 bits, as a best of 464 already passes 2^31.
    static std::int64_t targetViewsFor(int best, int draw);

  private:
    void enterIntro();
    void enterUpload();
    void enterCounting();
    void enterDone();
    void showViews(std::int64_t views);

    engine::Sprite* panel_ = nullptr;
    SPButton* closeButton_ = nullptr;
    CoinsAmmountSprite* viewsCounter_ = nullptr;
    GiftVideoLayer* videoArea_ = nullptr;
    SPButton* getRichButton_ = nullptr;
    engine::Label* bestScoreLabel_ = nullptr;
    engine::Sprite* beams_ = nullptr;
    engine::Sprite* flyingVideo_ = nullptr;
    HudLayer* hud_ = nullptr;
    SPButton* shareButton_ = nullptr;
    VideoBar* videoBar_ = nullptr;
    SPButton* forwardButton_ = nullptr;
    gift_tube_states state_ = static_cast<gift_tube_states>(-1);

    std::int64_t viewsShown_ = 0;
    double viewsPerTick_ = 0.;
    float timeToNextTick_ = kTickInterval;
    std::int64_t targetViews_ = 0;
    float countingTimeLeft_ = 0.f;
    int coinsToGive_ = 0;
    int coinsPerTick_ = 0;
};

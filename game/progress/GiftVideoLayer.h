#pragma once
// The screen of the coins tube: inside the gift pop-up's clipping, a dimmer, the office
// background and the player's film (ParallaxBackground) over one another, plus the
// fast-forward overlay. The pop-up sets the area's position and size, then calls prepare().

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/screens/GameLayer.h"

namespace engine {
class SkeletonAnimation;
class Sprite;
}  // namespace engine
class ParallaxBackground;

class GiftVideoLayer : public GameLayer {
  public:
    static engine::RefPtr<GiftVideoLayer> create();
    GiftVideoLayer();
    ~GiftVideoLayer() override;

    // Touch block off: the pop-up around it takes the touches.
    bool init() override;
    // Builds the area at the position and size set; hidden parts wait for run().
    void prepare();
    // Shows the office and plays the film.
    void run();
    void forward_start();
    void forward_stop();

    virtual const engine::Vec2& getPopupPosition() const { return popupPosition_; }
    virtual void setPopupPosition(const engine::Vec2& position) { popupPosition_ = position; }
    virtual const engine::Size& getPopupSize() const { return popupSize_; }
    virtual void setPopupSize(const engine::Size& size) { popupSize_ = size; }

    engine::Sprite* getDimmer() const { return dimmer_; }
    engine::Sprite* getBackground() const { return background_; }
    ParallaxBackground* getReplay() const { return replay_; }
    // None when its skeleton could not be loaded.
    engine::SkeletonAnimation* getForwardAnimation() const { return forward_; }

  private:
    engine::Vec2 popupPosition_;
    engine::Size popupSize_;
    engine::Sprite* dimmer_ = nullptr;
    engine::Sprite* background_ = nullptr;
    ParallaxBackground* replay_ = nullptr;
    engine::SkeletonAnimation* forward_ = nullptr;
};

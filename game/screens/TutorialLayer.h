#pragma once
// The tutorial pop-up: a panel that springs open with the looping tutorial animation on it and
// a close button in its top-right corner. The hub sets the close button's handler.

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"

namespace engine {
class SkeletonAnimation;
class Sprite;
}  // namespace engine
class SPButton;

class TutorialLayer : public GameLayer {
  public:
    static engine::RefPtr<TutorialLayer> create();
    bool init() override;

    SPButton* getCloseButton() const { return closeButton_; }
    engine::Sprite* getPanel() const { return panel_; }
    // None when the animation's files could not be read.
    engine::SkeletonAnimation* getAnimation() const { return animation_; }

  private:
    SPButton* closeButton_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::SkeletonAnimation* animation_ = nullptr;
};

#pragma once
// Base of every full-screen layer: a background, a centred 9:16 portrait frame to size art by
// (the container), a title and a back button, each made on first request, plus a touch block
// that decides whether the layer swallows every touch that reaches it. Subclasses override
// only creation (init).

#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class SPButton;

class GameLayer : public engine::Layer {
  public:
    static engine::RefPtr<GameLayer> create();
    GameLayer();
    ~GameLayer() override;

    // Touch block on and the layer's swallowing touch listener.
    bool init() override;

    // Nothing in this game animates these; animateOnExit does not call `done`.
    virtual void animateOnEnter();
    virtual void animateOnExit(std::function<void()> done);
    virtual bool getTouchBlock() const { return touchBlock_; }
    virtual void setTouchBlock(bool touchBlock) { touchBlock_ = touchBlock; }

    // Each made once, added to the layer and returned from then on.
    // "buttons/back_button.png" at the top left, touch area x4.5, z-order 2.
    SPButton* getBackButton();
    // "TITLE X" at the top centre, z-order 2; screens replace the text.
    engine::Label* getTitleLabel();
    // Invisible, (W, 1.77 W) or (0.5625 H, H) when that is taller than the layer; centred, z 1.
    engine::Sprite* getContainer();
    // Plain W x H sprite, centred.
    engine::Sprite* getBg();

  private:
    SPButton* backButton_ = nullptr;
    engine::Label* titleLabel_ = nullptr;
    engine::Sprite* container_ = nullptr;
    engine::Sprite* bg_ = nullptr;
    bool touchBlock_ = true;
};

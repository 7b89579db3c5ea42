#pragma once
// The fake loading cover shown over the first hub scene after start: cover image, logo and a
// spinner for 1.25 s, then a yellow sheet that covers them and clears onto the menu. The whole
// show lasts 2 s; the hub removes the layer after that.

#include "engine/base/Ref.h"
#include "game/screens/GameLayer.h"

namespace engine {
class Sprite;
}

class LoadingLayer : public GameLayer {
  public:
    static engine::RefPtr<LoadingLayer> create();
    bool init() override;

    // Hides the cover image, the logo and the spinner.
    void hide_all();

    engine::Sprite* getCover() const { return cover_; }
    engine::Sprite* getLogo() const { return logo_; }
    engine::Sprite* getSpinner() const { return spinner_; }

  private:
    engine::Sprite* cover_ = nullptr;
    engine::Sprite* logo_ = nullptr;
    engine::Sprite* spinner_ = nullptr;
};

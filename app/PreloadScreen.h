#pragma once
// The splash shown for the first seconds on Android: the publisher's and the studio's titles
// on red. It swallows every touch so nothing below reacts while it shows.

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class PreloadScreen : public engine::Layer {
  public:
    // A new scene holding one splash layer (left out if the layer fails to initialise).
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<PreloadScreen> create();

    bool init() override;

    engine::Sprite* getTitleContainer() const { return titleContainer; }

  private:
    bool onTouchBegan();

    engine::Sprite* titleContainer = nullptr;  // child of the layer
};

#pragma once
// A layer that fills its content size with its colour and opacity.

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
  public:
    // The colour's alpha becomes the layer's opacity; the size defaults to the win size.
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const DrawState& state) override;
};

}  // namespace engine

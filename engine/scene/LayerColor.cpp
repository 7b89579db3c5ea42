/*
 * Draws a solid rectangle by sending its four transformed corners to the renderer, with the given
 * colour stored as the node's own colour and opacity.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto layer = make<LayerColor>();
    return layer->initWithColor(color, width, height) ? layer : nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(color.rgb());
    setOpacity(color.a);
    // Layer::init has already set the win size, so the requested size must be set after it.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (size.empty()) return;
    const AffineTransform& t = state.transform;
    // The state's colour and opacity already include what the parents pass down.
    renderer.drawSolidQuad({t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                            t.apply({size.width, size.height}), t.apply({0.f, size.height})},
                           Color4B(state.color, state.opacity));
}

}  // namespace engine

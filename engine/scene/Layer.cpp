/*
 * Sets up a layer in two steps: the constructor fixes its anchor handling, then init takes the
 * size.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    return makeInitialized<Layer>();
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine

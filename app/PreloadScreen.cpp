/*
 * Builds a full-size red backdrop with two title images over its middle, and claims touches while
 * the layer is in the scene. createScene() wraps create(), which runs init(); init() registers the
 * touch listener and then adds the children. The titles hang under an invisible container of the
 * size SpaceDirector gives, so their places and widths are fractions of that box and not of the
 * layer.
 */
#include "app/PreloadScreen.h"

#include "app/SpaceDirector.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"

using namespace engine;

RefPtr<Scene> PreloadScreen::createScene() {
    auto scene = Scene::create();
    if (auto layer = PreloadScreen::create()) scene->addChild(layer);
    return scene;
}

RefPtr<PreloadScreen> PreloadScreen::create() {
    return makeInitialized<PreloadScreen>();
}

bool PreloadScreen::init() {
    if (!Layer::init()) return false;

    auto listener = EventListenerTouchOneByOne::create();
    // This works together with onTouchBegan() returning true: the layer claims the touch, and
    // swallowing then keeps it from the listeners behind.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch*, Event*) { return onTouchBegan(); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    const Size size = getContentSize();
    auto background = Sprite::create();
    background->setTextureRect(Rect(Vec2(), size));
    background->setColor({213, 1, 1});
    background->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(background);

    // The container only places the titles: it is itself fully transparent.
    auto container = Sprite::create();
    container->setTextureRect(Rect(Vec2(), SpaceDirector::getInstance()->getFHDAspectSize()));
    container->setPosition(size.width * 0.5f, size.height * 0.5f);
    container->setColor({255, 0, 0});
    container->setOpacity(0);
    addChild(container);
    titleContainer = container;

    const Size box = container->getContentSize();
    struct Title {
        const char* file;
        float y;
    };
    for (const Title& title : {Title{"splash_morrowby/splash_morrowby_title.png", 0.6f},
                               Title{"splash_morrowby/splash_quilby_title.png", 0.4f}}) {
        auto sprite = Sprite::create(title.file);
        // A title whose image cannot be loaded is left out, and the splash still shows the other
        // one.
        if (!sprite) continue;
        float width = sprite->getContentSize().width;
        // One factor for both axes keeps the image's proportions: in a box 1080 wide, an image
        // 1300 wide gets 702 / 1300 = 0.54. The test avoids a division by zero.
        if (width > 0.f) sprite->setScale(box.width * 0.65f / width);
        sprite->setPosition(box.width * 0.5f, box.height * title.y);
        container->addChild(sprite);
    }
    return true;
}

bool PreloadScreen::onTouchBegan() {
    return true;
}

#include "app/RunScene.h"

#include "app/SpaceDirector.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

RefPtr<Scene> RunScene::createScene() {
    auto scene = make<RunScene>();
    return scene->initWithPhysics() ? RefPtr<Scene>(scene) : nullptr;
}

bool RunScene::init() {
    if (!Scene::init()) return false;
    const Size size = getContentSize();
    auto floor = Sprite::create("gameplay/pattern.png");
    if (floor->getContentSize().width > 0.f) floor->setScale(size.width / floor->getContentSize().width);
    floor->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(floor);

    float fontSize = SpaceDirector::getInstance()->getScaledFontSize(40.f);
    if (auto title = Label::createWithTTF("Poseling Dash", "fonts/Odin Rounded - Bold.otf", fontSize)) {
        title->setColor({60, 60, 60});
        title->setPosition(size.width * 0.5f, size.height * 0.6f);
        addChild(title);
    }
    return true;
}

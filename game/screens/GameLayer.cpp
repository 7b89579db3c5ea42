/*
 * Gives a full-screen layer a touch listener at init and four parts that are built only when a
 * getter asks for them. The getters share one pattern: build the part, add it to the layer,
 * remember a plain pointer and return that same child next time. A failed creation returns null
 * and remembers nothing, so a later call tries again. Positions and sizes come from the layer's
 * size at the first call and are not recomputed if it changes later.
 */
#include "game/screens/GameLayer.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "sp/SPButton.h"
#include "sp/SPFont.h"

namespace {
constexpr const char* kBackButtonImage = "buttons/back_button.png";
// Height over width of the portrait frame the screens lay out in.
constexpr float kPortraitAspect = 1.77f;
constexpr float kPortraitWidthPerHeight = 0.5625f;
}  // namespace

engine::RefPtr<GameLayer> GameLayer::create() {
    return engine::makeInitialized<GameLayer>();
}

GameLayer::GameLayer() = default;
GameLayer::~GameLayer() = default;

bool GameLayer::init() {
    if (!Layer::init()) return false;
    touchBlock_ = true;
    // The callback reads touchBlock_ at every touch, so setTouchBlock works from the next touch on
    // without a new listener. False leaves the touch unclaimed. Overriding getTouchBlock would not
    // alter this, as the field is read directly.
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return touchBlock_; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 this);
    return true;
}

void GameLayer::animateOnEnter() {}

void GameLayer::animateOnExit(std::function<void()>) {}

SPButton* GameLayer::getBackButton() {
    if (!backButton_) {
        auto button = SPButton::createWithImage(kBackButtonImage);
        if (!button) return nullptr;
        const engine::Size& size = getContentSize();
        button->setPosition(0.05f * size.width + button->getBoundingBox().size.width * 0.5f,
                            0.955f * size.height);
        button->setTouchAreaScale(4.5f);
        addChild(button, 2);
        // A plain pointer that relies on the button staying a child of the layer, which keeps it
        // alive.
        backButton_ = button;
    }
    return backButton_;
}

engine::Label* GameLayer::getTitleLabel() {
    if (!titleLabel_) {
        const engine::Size& size = getContentSize();
        auto label =
            engine::Label::createWithTTF("TITLE X", kLabelFont, 0.03f * getBoundingBox().size.height);
        if (!label) return nullptr;
        label->setAnchorPoint({0.5f, 0.55f});
        label->setPosition(0.5f * size.width, 0.955f * size.height);
        label->setColor(engine::Color3B::white());
        label->setOpacity(255);
        addChild(label, 2);
        titleLabel_ = label;
    }
    return titleLabel_;
}

engine::Sprite* GameLayer::getContainer() {
    if (!container_) {
        auto container = engine::Sprite::create();
        if (!container) return nullptr;
        const engine::Size& size = getContentSize();
        // Fits by width first, then by height when the result is too tall. A 1080 x 1920 layer
        // gives 1080 x 1911.6; a 1536 x 2048 one would need a height of 2718.7, so it gets 1152 x
        // 2048.
        engine::Size frame(size.width, kPortraitAspect * size.width);
        if (frame.height > size.height) frame = {kPortraitWidthPerHeight * size.height, size.height};
        container->setTextureRect({0.f, 0.f, frame.width, frame.height});
        container->setColor(engine::Color3B::white());
        container->setOpacity(0);
        container->setAnchorPoint({0.5f, 0.5f});
        container->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(container, 1);
        container_ = container;
    }
    return container_;
}

engine::Sprite* GameLayer::getBg() {
    if (!bg_) {
        auto bg = engine::Sprite::create();
        if (!bg) return nullptr;
        const engine::Size& size = getContentSize();
        bg->setTextureRect({0.f, 0.f, size.width, size.height});
        bg->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(bg);
        bg_ = bg;
    }
    return bg_;
}

/*
 * Shows a modal dialog with a title and YES and NO buttons, which rises into view over a dimmed
 * background. The nodes are nested: the layer holds an invisible frame, the frame holds the
 * dialog, and the dialog holds the title and buttons. Each getter creates its node on first use
 * and asks for its parent first, so the order of calls matters little; a node that could not be
 * made is tried again next time. fitTitle() is the exception, as it needs both buttons in place to
 * know how wide the title may be.
 */
#include "game/screens/ExitLayer.h"

#include <algorithm>

#include "app/SpaceDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "sp/SPButton.h"
#include "sp/SPFont.h"

namespace {
constexpr const char* kDialogImage = "exit/dialog.png";
constexpr const char* kButtonImage = "exit/exit_button.png";
constexpr const char* kQuitTitle = "QUIT THE GAME?";
constexpr const char* kToMenuTitle = "EXIT TO MENU?";
constexpr int kFrameZOrder = 10;
constexpr int kDialogZOrder = 10;
constexpr float kDimmerOpacity = 100.f;
constexpr float kDimmerFadeDuration = 0.3f;
constexpr float kDialogRiseDuration = 0.5f;
constexpr float kElasticPeriod = 1.f;

// Uniform scale that gives `node` the height `height`; 1 for a node without height.
float scaleToHeight(const engine::Node& node, float height) {
    // Uses the unscaled height, so the result replaces any earlier scale and may be applied again:
    // a node 50 tall asked for 100 gets 2 each time.
    float own = node.getContentSize().height;
    return own > 0.f ? height / own : 1.f;
}
}  // namespace

engine::RefPtr<ExitLayer> ExitLayer::create() {
    return engine::makeInitialized<ExitLayer>();
}

ExitLayer::ExitLayer() = default;
ExitLayer::~ExitLayer() = default;

bool ExitLayer::init() {
    if (!Layer::init()) return false;

    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming each touch, together with swallowing, keeps it from whatever lies beneath. Scene
    // graph priority asks nodes drawn above this layer first, so the buttons are not cut off.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                                 this);

    if (!getFrame()) return false;

    // The alpha of 120 is replaced by 0 at once, and the fade ends at kDimmerOpacity. The dimmer
    // stays at the default z-order, below the frame, and the dialog still works if it can't be
    // created.
    auto dimmer = engine::LayerColor::create({0, 0, 0, 120});
    if (dimmer) {
        addChild(dimmer);
        dimmer->setOpacity(0);
        dimmer->runAction(engine::FadeTo::create(kDimmerFadeDuration, static_cast<uint8_t>(kDimmerOpacity)));
    }

    engine::Sprite* dialog = getPopupSprite();
    if (!dialog) return false;
    // The title and both buttons are created before fitTitle(), which otherwise returns without
    // doing anything.
    getTitleLabel();
    getYesButton();
    getNoButton();
    fitTitle();

    const engine::Size& frameSize = frame_->getContentSize();
    engine::Vec2 centre(frameSize.width * 0.5f, frameSize.height * 0.5f);
    // Half the scaled height below zero puts the dialog's top edge on the frame's bottom edge, and
    // from there it rises to the centre. This replaces the centred position that getPopupSprite()
    // gave it.
    dialog->setPosition(centre.x, -dialog->getBoundingBox().size.height * 0.5f);
    dialog->runAction(
        engine::EaseElasticOut::create(engine::MoveTo::create(kDialogRiseDuration, centre), kElasticPeriod));
    return true;
}

// Call it after a successful init(), since the title is used unchecked. An unknown type is stored
// but leaves the text as it was. The fit is repeated because the two titles differ in width.
void ExitLayer::setType(exit_type type) {
    type_ = type;
    switch (type) {
        case EXIT_QUIT_GAME:
            getTitleLabel()->setString(kQuitTitle);
            break;
        case EXIT_TO_MENU:
            getTitleLabel()->setString(kToMenuTitle);
            break;
        default:
            break;
    }
    fitTitle();
}

// The title keeps at least the margin the YES and NO buttons keep from the dialog's sides.
void ExitLayer::fitTitle() {
    engine::Sprite* dialog = getPopupSprite();
    engine::Label* title = getTitleLabel();
    if (!dialog || !title || !yesButton_ || !noButton_) return;
    const float dw = dialog->getContentSize().width;
    // The buttons' boxes are in the dialog's own space, so its scale plays no part. In a dialog
    // 600 wide with buttons reaching from 60 to 540, the margin is 60 and the room 480; a title
    // 600 wide at full height is then scaled by a further 0.8. A negative margin counts as 0, so
    // the room can't exceed the dialog.
    const float margin =
        std::min(yesButton_->getBoundingBox().getMinX(), dw - noButton_->getBoundingBox().getMaxX());
    const float room = dw - 2.f * std::max(margin, 0.f);
    const float heightScale = scaleToHeight(*title, 0.25f * dialog->getContentSize().height);
    const float width = title->getContentSize().width * heightScale;
    title->setScale(width > room && width > 0.f ? heightScale * room / width : heightScale);
}

engine::Sprite* ExitLayer::getFrame() {
    if (!frame_) {
        auto frame = engine::Sprite::create();
        if (!frame) return nullptr;
        const engine::Size& size = getContentSize();
        // The largest portrait 9:16 area that fits the layer. A 1000 x 2000 layer gives 1000 x
        // 1770; at 1000 x 1500 that would be too tall, so the height decides and the frame is
        // 843.75 x 1500.
        engine::Size frameSize(size.width, 1.77f * size.width);
        if (frameSize.height > size.height) frameSize = {0.5625f * size.height, size.height};
        frame->setTextureRect({0.f, 0.f, frameSize.width, frameSize.height});
        frame->setColor({255, 0, 0});
        frame->setOpacity(0);
        frame->setAnchorPoint({0.5f, 0.5f});
        frame->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(frame, kFrameZOrder);
        frame_ = frame;
    }
    return frame_;
}

engine::Sprite* ExitLayer::getPopupSprite() {
    if (!popupSprite_) {
        engine::Sprite* frame = getFrame();
        auto dialog = engine::Sprite::create(kDialogImage);
        if (!frame || !dialog) return nullptr;
        float width = dialog->getContentSize().width;
        // The width is 0.8 of the layer's, not the frame's, which may be narrower.
        if (width > 0.f) dialog->setScale(0.8f * getContentSize().width / width);
        dialog->setPosition(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f);
        frame->addChild(dialog, kDialogZOrder);
        popupSprite_ = dialog;
    }
    return popupSprite_;
}

engine::Label* ExitLayer::getTitleLabel() {
    if (!titleLabel_) {
        engine::Sprite* dialog = getPopupSprite();
        auto label = engine::Label::createWithTTF(kQuitTitle, kLabelFont,
                                                  SpaceDirector::getInstance()->getScaledFontSize(50.f));
        if (!dialog || !label) return nullptr;
        const engine::Size& dialogSize = dialog->getContentSize();
        label->setColor(engine::Color3B::black());
        label->setAnchorPoint({0.5f, 0.5f});
        // This scale alone sets the shown height, a quarter of the dialog's; the font size affects
        // only how sharp the glyphs are.
        label->setScale(scaleToHeight(*label, 0.25f * dialogSize.height));
        label->setPosition(0.5f * dialogSize.width, 0.75f * dialogSize.height);
        dialog->addChild(label);
        titleLabel_ = label;
    }
    return titleLabel_;
}

SPButton* ExitLayer::getYesButton() {
    if (!yesButton_) yesButton_ = makeButton("YES", -0.675f);
    return yesButton_;
}

SPButton* ExitLayer::getNoButton() {
    if (!noButton_) noButton_ = makeButton("NO", 0.675f);
    return noButton_;
}

// A button on the dialog, `offsetInWidths` of its own width right of the dialog's middle.
engine::RefPtr<SPButton> ExitLayer::makeButton(const char* text, float offsetInWidths) {
    engine::Sprite* dialog = getPopupSprite();
    auto button = SPButton::createWithImage(kButtonImage);
    // A missing dialog or button image yields no button, whereas a label that can't be made only
    // leaves the button without text.
    if (!dialog || !button) return nullptr;
    engine::Sprite* content = button->getContentSprite();
    const engine::Size& contentSize = content->getContentSize();
    auto label =
        engine::Label::createWithTTF(text, kLabelFont, SpaceDirector::getInstance()->getScaledFontSize(45.f));
    if (label) {
        label->setColor(engine::Color3B::black());
        label->setAnchorPoint({0.5f, 0.5f});
        label->setScale(scaleToHeight(*label, 0.55f * contentSize.height));
        label->setPosition(0.5f * contentSize.width, 0.5f * contentSize.height);
        content->addChild(label);
        button->setLabel(label);
    }
    const engine::Size& dialogSize = dialog->getContentSize();
    // The scale comes before the width is read, because the offset counts in scaled widths.
    // Offsets of -0.675 and 0.675 put the centres 1.35 widths apart, leaving a gap of 0.35.
    // Vertically the buttons cover 0.15 to 0.55 of the dialog, below the title, which starts at
    // 0.625.
    button->setScale(scaleToHeight(*button, 0.4f * dialogSize.height));
    float width = button->getBoundingBox().size.width;
    button->setPosition(0.5f * dialogSize.width + offsetInWidths * width, 0.35f * dialogSize.height);
    dialog->addChild(button);
    return button;
}

/*
 * Assembles a pop-up in which everything visible hangs on one panel, so a single scale action on
 * the panel opens the animation and the close button with it. Children are placed in the panel's
 * unscaled coordinates, which keeps their layout independent of the opening. The panel and close
 * images are required, while the animation is optional.
 */
#include "game/screens/TutorialLayer.h"

#include "app/SpaceDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "sp/SPButton.h"

namespace {
constexpr const char* kPanelImage = "tutorial/popup_2_all.png";
constexpr const char* kCloseImage = "tutorial/close.png";
constexpr const char* kAnimationFolder = "spine/tutorial/";
constexpr const char* kAnimationName = "tutorial";
constexpr const char* kAnimationLoop = "idle";
constexpr uint8_t kCoverOpacity = 200;
constexpr float kOpenDuration = 0.5f;
constexpr float kElasticPeriod = 1.f;
}  // namespace

engine::RefPtr<TutorialLayer> TutorialLayer::create() {
    return engine::makeInitialized<TutorialLayer>();
}

bool TutorialLayer::init() {
    if (!GameLayer::init()) return false;
    const engine::Size& size = getContentSize();
    float containerWidth = getContainer()->getContentSize().width;

    engine::Sprite* bg = getBg();
    bg->setColor(engine::Color3B::black());
    bg->setOpacity(kCoverOpacity);

    auto panel = engine::Sprite::create(kPanelImage);
    if (!panel) return false;
    addChild(panel);
    panel_ = panel;
    const engine::Size panelSize = panel->getContentSize();

    auto animation =
        SpaceDirector::getInstance()->get_spine_skeleton_animation(kAnimationFolder, kAnimationName, 1.f);
    if (animation) {
        // The tracks are cleared and the skeleton updated by zero seconds before it is measured,
        // so the width below does not come from a running animation. The loop is started only
        // after the fit.
        animation->clearTracks();
        animation->update(0.f);
        animation->setTimeScale(1.f);
        panel->addChild(animation);
        float width = animation->getBoundingBox().size.width;
        // Fits the animation to the panel's full width: one 500 wide on a panel 1000 wide gets
        // scale 2. An empty box keeps the scale as it was.
        if (width > 0.f) animation->setScale(panelSize.width / width);
        animation->setPosition(0.5f * panelSize.width, 0.5f * panelSize.height);
        animation->setAnimation(0, kAnimationLoop, true);
        animation_ = animation;
    } else {
        engine::log("TutorialLayer: no tutorial animation");
    }

    auto close = SPButton::createWithImage(kCloseImage);
    if (!close) return false;
    float closeWidth = close->getContentSize().width;
    if (closeWidth > 0.f) close->setScale(0.12f * panelSize.width / closeWidth);
    close->setTouchAreaScale(2.f);
    // Read after the scaling, so the inset uses the drawn size. On a panel 1000 wide the button is
    // 120 wide and is placed 96 in from the right edge.
    engine::Size closeBox = close->getBoundingBox().size;
    close->setPosition(panelSize.width - 0.8f * closeBox.width, panelSize.height - 0.8f * closeBox.height);
    panel->addChild(close);
    closeButton_ = close;

    panel->setPosition(0.5f * size.width, 0.5f * size.height);
    panel->setScale(0.f);
    // Opens to 80% of the container's width: with a container of 640 and a panel of 1024 the final
    // scale is 0.5.
    float openScale = panelSize.width > 0.f ? 0.8f * containerWidth / panelSize.width : 1.f;
    panel->runAction(
        engine::EaseElasticOut::create(engine::ScaleTo::create(kOpenDuration, openScale), kElasticPeriod));
    return true;
}

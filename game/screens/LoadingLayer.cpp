/*
 * Builds a full-screen cover whose show runs on engine actions started at the end of init, so no
 * per-frame code is needed here. The layer's own background sprite doubles as the coloured sheet:
 * it is raised above the images, fades in, has hide_all switch them off, and fades out again. The
 * images are sized from the screen and the container, and their pointers are kept for hide_all and
 * the getters.
 */
#include "game/screens/LoadingLayer.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kCoverImage = "loading/fake_loading_bg.png";
constexpr const char* kLogoImage = "universal/logo.png";
constexpr const char* kSpinnerImage = "loading/loading2.png";
constexpr engine::Color3B kSheetColour{247, 243, 83};
// Above everything else of the cover.
constexpr int kSheetZOrder = 1111;
constexpr int kLogoZOrder = 2;
constexpr float kSpinnerTurnDuration = 0.75f;
constexpr float kSpinnerFadeInDuration = 0.25f;
// Cover shown, sheet covering, sheet clearing: 2 s in all, as long as the hub keeps the layer.
constexpr float kCoverShownDuration = 1.25f;
constexpr float kSheetInDuration = 0.5f;
constexpr float kSheetOutDuration = 0.25f;

float widthOf(const engine::Node& node) {
    return node.getContentSize().width;
}
}  // namespace

engine::RefPtr<LoadingLayer> LoadingLayer::create() {
    return engine::makeInitialized<LoadingLayer>();
}

bool LoadingLayer::init() {
    if (!GameLayer::init()) return false;
    const engine::Size& size = getContentSize();
    float containerWidth = getContainer()->getContentSize().width;

    auto cover = engine::Sprite::create(kCoverImage);
    auto logo = engine::Sprite::create(kLogoImage);
    auto spinner = engine::Sprite::create(kSpinnerImage);
    if (!cover || !logo || !spinner) return false;

    const engine::Size& coverSize = cover->getContentSize();
    // Fills the screen without bars and keeps the proportions. A 100x100 image on a 200x400 screen
    // first gets scale 2 for the width, is then only 200 high, and so takes scale 4 and overhangs
    // at the sides. An empty image keeps its own scale, which avoids dividing by zero.
    if (coverSize.width > 0.f && coverSize.height > 0.f) {
        float scale = size.width / coverSize.width;
        if (coverSize.height * scale < size.height) scale = size.height / coverSize.height;
        cover->setScale(scale);
    }
    cover->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(cover, 0);
    cover_ = cover;

    if (widthOf(*logo) > 0.f) logo->setScale(0.925f * containerWidth / widthOf(*logo));
    logo->setPosition(0.5f * size.width, 0.6f * size.height);
    addChild(logo, kLogoZOrder);
    logo_ = logo;

    if (widthOf(*spinner) > 0.f) spinner->setScale(0.12f * containerWidth / widthOf(*spinner));
    spinner->setPosition(0.5f * size.width, 0.45f * size.height);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kSpinnerTurnDuration, 360.f)));
    spinner->setOpacity(0);
    spinner->runAction(engine::FadeTo::create(kSpinnerFadeInDuration, 255));
    addChild(spinner);
    spinner_ = spinner;

    setTouchBlock(true);

    engine::Sprite* sheet = getBg();
    sheet->setColor(kSheetColour);
    sheet->setLocalZOrder(kSheetZOrder);
    sheet->setOpacity(0);
    // The sheet starts in at 1.25 s, is opaque at 1.75 s and clear at 2 s. hide_all has to sit
    // between the two fades: earlier, the images would vanish in plain view; later, they would
    // show through the clearing sheet.
    sheet->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kCoverShownDuration), engine::FadeTo::create(kSheetInDuration, 255),
         engine::CallFunc::create([this] { hide_all(); }), engine::FadeTo::create(kSheetOutDuration, 0)}));
    return true;
}

void LoadingLayer::hide_all() {
    // The pointers are null until init has set them, so a call before that does nothing.
    for (engine::Node* node : {static_cast<engine::Node*>(cover_), static_cast<engine::Node*>(logo_),
                               static_cast<engine::Node*>(spinner_)})
        if (node) node->setVisible(false);
}

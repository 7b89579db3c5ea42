/*
 * Lays out a progress line that runs into a slot at the right end, and plays the reveal once the
 * line has served its purpose. createWithSize() sets the size first, because configure() derives
 * each position from it and then shows the saved percentage without animation. After that,
 * setUnlockableItem() supplies the images, setToData() moves the line and reports its end through
 * a callback, and animateUnlock() swaps the line and slot for the badge, beams and revealed image.
 * Nothing here links the last two: the caller decides whether the callback leads to the unlock.
 */
#include "game/progress/PoselingUnlockBar.h"

#include <algorithm>
#include <utility>

#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/CheckPointsBgLine.h"
#include "game/world/Shop.h"
#include "sp/SPLayout.h"

namespace {
constexpr const char* kSlotImage = "unlockbar/item_slot.png";
constexpr const char* kMysteryImage = "unlockbar/mystery_man.png";
constexpr const char* kBadgeImage = "unlockbar/new_poseling.png";
constexpr const char* kBeamsImage = "unlockbar/beams.png";
constexpr float kSlotWidth = 0.265f;
constexpr float kFitInSlot = 0.7f;
constexpr float kFillSeconds = 0.85f;
}  // namespace

engine::RefPtr<PoselingUnlockBar> PoselingUnlockBar::createWithSize(const engine::Size& size) {
    auto bar = engine::make<PoselingUnlockBar>();
    if (!bar->initWithSize(size)) return nullptr;
    bar->configure();
    return bar;
}

bool PoselingUnlockBar::initWithSize(const engine::Size& size) {
    if (!Sprite::init()) return false;
    setTextureRect({0.f, 0.f, size.width, size.height});
    setColor({0, 0, 255});
    // The bar's own rectangle is fully transparent and serves only as the area its children are
    // laid out in.
    setOpacity(0);
    return true;
}

void PoselingUnlockBar::configure() {
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const float a = kSlotWidth * w;

    auto slot = engine::Sprite::create(kSlotImage);
    slot->setScale(fitScale(a, slot->getContentSize().width));
    slot->setPosition(w - 0.5f * slot->getBoundingBox().size.width, 0.5f * h);
    addChild(slot, 1);
    slot_ = slot;

    auto highlight = engine::Sprite::create(kSlotImage);
    highlight->setScale(slot->getScale());
    highlight->setPosition(slot->getPosition());
    highlight->setColor(kHighlightColor);
    highlight->setVisible(false);
    addChild(highlight, 2);
    highlightSlot_ = highlight;

    auto preview = engine::Sprite::create(kMysteryImage);
    preview->setScale(fitScale(kFitInSlot * slot->getContentSize().width, preview->getContentSize().width));
    preview->setPosition(slot->getPosition());
    addChild(preview, 3);
    preview_ = preview;

    auto revealed = engine::Sprite::create(kMysteryImage);
    revealed->setPosition(slot->getPosition());
    revealed->setVisible(false);
    addChild(revealed, 4);
    revealed_ = revealed;

    // The slot's left edge is at w - a, so the line ends 0.075 a inside it and, with the lower
    // z-order, slips beneath the slot without a gap. For w = 400, a is 106, the slot starts at 294
    // and o is about 302. The badge takes 0.9 of the same stretch.
    const float o = w - 0.925f * a;
    auto badge = engine::Sprite::create(kBadgeImage);
    // Kept in a field because animateUnlock() sets the scale to 0 and needs the resting value to
    // grow back to.
    badgeScale_ = fitScale(0.9f * o, badge->getContentSize().width);
    badge->setScale(badgeScale_);
    badge->setPosition(0.5f * badge->getBoundingBox().size.width, 0.5f * h);
    badge->setVisible(false);
    addChild(badge);
    badge_ = badge;

    auto beams = engine::Sprite::create(kBeamsImage);
    beams->setScale(fitScale(2.f * a, beams->getContentSize().width));
    beams->setPosition(slot->getPosition());
    beams->setVisible(false);
    addChild(beams);
    beams_ = beams;

    auto line = CheckPointsBgLine::createWithSize({o + 1.f, 0.7f * h});
    line->setAnchorPoint({0.f, 0.5f});
    line->setPosition(0.f, 0.5f * h);
    addChild(line);
    line_ = line;

    data_ = CheckPoints::getCheckPointsData();
    line_->setPercent(static_cast<float>(data_->percent()), false, 1.f, nullptr);
}

void PoselingUnlockBar::fitInSlot(engine::Sprite& image) const {
    const engine::Size slotBox = slot_->getBoundingBox().size;
    image.setScale(fitScale(kFitInSlot * slotBox.width, image.getContentSize().width));
    // Width is fitted first, and height takes over only if the result is too tall. In a 100 x 100
    // slot, a 50 x 100 image is first scaled by 1.4 to 70 x 140, then by 0.7 to 35 x 70.
    if (image.getBoundingBox().size.height > kFitInSlot * slotBox.height)
        image.setScale(fitScale(kFitInSlot * slotBox.height, image.getContentSize().height));
    image.setPosition(slot_->getPosition());
}

// Each image is fitted again after its texture changes, as the scale depends on the new image's
// size.
void PoselingUnlockBar::setUnlockableItem(GAME_OBJECT_TYPE item) {
    preview_->setTexture(Shop::getItemImgPath(item, GOF_C));
    fitInSlot(*preview_);
    revealed_->setTexture(Shop::getItemImgPath(item, GOF_B));
    fitInSlot(*revealed_);
    revealed_->setVisible(false);
}

// A null record leaves the bar as it is, and `done` is not called. The percentage is read before
// the move, which empties `data`.
void PoselingUnlockBar::setToData(std::unique_ptr<CheckPointsData> data, std::function<void()> done) {
    if (!data) return;
    const float percent = static_cast<float>(data->percent());
    shownData_ = std::move(data);
    line_->setPercent(percent, true, kFillSeconds, std::move(done));
}

// The preview is not faded; the revealed image has the higher z-order and comes up over it.
void PoselingUnlockBar::animateUnlock() {
    unlockShown_ = true;
    slot_->runAction(engine::FadeTo::create(0.5f, 0));

    for (engine::Sprite* sprite : {revealed_, highlightSlot_}) {
        sprite->setVisible(true);
        sprite->setOpacity(0);
        sprite->runAction(engine::FadeTo::create(0.25f, 255));
    }

    // The line and its pieces each get a fade of their own, and a piece that is null is skipped.
    for (engine::Sprite* part : {line_->getFillBg(), line_->getFillCap(), line_->getLineCap(),
                                 static_cast<engine::Sprite*>(line_)}) {
        if (part) part->runAction(engine::FadeTo::create(0.1f, 0));
    }

    badge_->setVisible(true);
    badge_->setScale(0.f);
    badge_->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, badgeScale_), 1.f));

    beams_->setVisible(true);
    beams_->setOpacity(0);
    // Only the first round starts from 0; later ones go from 200 to 255 and back, so the beams
    // pulse without going dark. The rotation is a separate action so that both run at once, with a
    // full turn every three seconds.
    beams_->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::FadeTo::create(1.f, 255),
        engine::FadeTo::create(1.f, 200),
    })));
    beams_->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.f, -360.f)));
}

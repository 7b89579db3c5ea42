/*
 * Keeps a cell's optional title label and select background, creating each on first request and
 * fitting them to the cell's size on every refresh.
 */
#include "sp/SPCollectionViewCell.h"

#include "engine/scene/Label.h"
#include "sp/SPFont.h"

namespace {
// The engine has no system font; the game's label font stands in for it.
constexpr float kTitleFontSize = 100.f;
}  // namespace

engine::RefPtr<SPCollectionViewCell> SPCollectionViewCell::create() {
    return engine::makeInitialized<SPCollectionViewCell>();
}

// Run this after the cell has its size, since both parts are placed by it. The fields are tested
// directly because the getters would create parts nobody asked for.
void SPCollectionViewCell::updateContent() {
    setOpacity(0);
    const engine::Size& size = getContentSize();
    if (titleLabel_) titleLabel_->setPosition(size.width * 0.5f, size.height * 0.5f);
    if (selectBackground_) {
        selectBackground_->setTextureRect({0.f, 0.f, size.width, size.height});
        selectBackground_->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

engine::Label* SPCollectionViewCell::getTitleLabel() {
    if (!titleLabel_) {
        auto label = engine::Label::createWithTTF("", kLabelFont, kTitleFontSize);
        // On failure the field stays empty, so the next call tries again.
        if (!label) return nullptr;
        label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
        // Being a child is what keeps the label alive, as titleLabel_ is only a bare pointer.
        addChild(label);
        titleLabel_ = label;
    }
    return titleLabel_;
}

engine::Sprite* SPCollectionViewCell::getSelectBackground() {
    if (!selectBackground_) {
        auto background = engine::Sprite::create();
        const engine::Size& size = getContentSize();
        background->setOpacity(0);
        background->setTextureRect({0.f, 0.f, size.width, size.height});
        background->setPosition(size.width * 0.5f, size.height * 0.5f);
        addChild(background);
        selectBackground_ = background;
    }
    return selectBackground_;
}

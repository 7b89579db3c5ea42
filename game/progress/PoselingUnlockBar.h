#pragma once
// The game over's unlock bar: a progress line filling towards a slot with a preview of the
// next office character, and the reveal when the line completes (badge, beams, the character
// in colour). Built with the saved progress shown at once; the hub animates it once.

#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/progress/CheckPointsData.h"
#include "game/world/GameObjectType.h"

class CheckPointsBgLine;

class PoselingUnlockBar : public engine::Sprite {
  public:
    static constexpr engine::Color3B kHighlightColor{255, 255, 0};

    // None when the sprite cannot be initialised.
    static engine::RefPtr<PoselingUnlockBar> createWithSize(const engine::Size& size);
    bool initWithSize(const engine::Size& size);

    // Puts the character in the slot: its preview now, its revealed image for the unlock.
    void setUnlockableItem(GAME_OBJECT_TYPE item);
    // Animates the fill to the record's percentage over 0.85 s, then `done`.
    void setToData(std::unique_ptr<CheckPointsData> data, std::function<void()> done);
    void animateUnlock();

    // The record the bar was built with and the one shown last (none before setToData).
    const CheckPointsData* getData() const { return data_.get(); }
    const CheckPointsData* getShownData() const { return shownData_.get(); }
    engine::Sprite* getBadge() const { return badge_; }
    engine::Sprite* getBeams() const { return beams_; }
    CheckPointsBgLine* getLine() const { return line_; }
    engine::Sprite* getSlot() const { return slot_; }
    engine::Sprite* getHighlightSlot() const { return highlightSlot_; }
    engine::Sprite* getPreview() const { return preview_; }
    engine::Sprite* getRevealed() const { return revealed_; }
    bool getUnlockShown() const { return unlockShown_; }

  private:
    void configure();
    // Fits a character's image into the slot.
    void fitInSlot(engine::Sprite& image) const;

    std::unique_ptr<CheckPointsData> data_;
    std::unique_ptr<CheckPointsData> shownData_;
    engine::Sprite* badge_ = nullptr;
    engine::Sprite* beams_ = nullptr;
    CheckPointsBgLine* line_ = nullptr;
    engine::Sprite* slot_ = nullptr;
    engine::Sprite* highlightSlot_ = nullptr;
    engine::Sprite* preview_ = nullptr;
    engine::Sprite* revealed_ = nullptr;
    float badgeScale_ = 1.f;
    bool unlockShown_ = false;
};

#pragma once
// The card a share renders into "snapshot.png": a sprite the size of the scene that draws
// nothing itself (the file's corners stay transparent) and carries the background and the
// player's selected character, then either the score (getHashtagLabel, getscoreLabel) or the
// coins-tube pop-up with its view count (prepareForCoinsTube). It lives for one render. Its
// own labels are only measured when made: their text is rendered where the card is drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
}  // namespace engine
class CoinsAmmountSprite;

class ShareSquare : public engine::Sprite {
  public:
    static constexpr int kPopupZOrder = 10;

    static engine::RefPtr<ShareSquare> createWithSize(const engine::Size& size);
    // The images a card of either kind draws (besides the film's), to decode ahead of it.
    static std::vector<std::string> images();
    ShareSquare();
    ~ShareSquare() override;

    bool initWithSize(const engine::Size& size);
    // The background and the selected character.
    void prepare();

    // The score card's two labels, made and added on first call.
    engine::Label* getHashtagLabel();
    engine::Label* getscoreLabel();
    // The coins-tube pop-up showing `views` viewers; the hub lays the film's picture on it.
    void prepareForCoinsTube(std::int64_t views);

    virtual engine::Sprite* getPopup() const { return popup_; }
    virtual engine::Sprite* getBackground() const { return background_; }
    virtual engine::Sprite* getCharacter() const { return character_; }
    virtual CoinsAmmountSprite* getViewsCounter() const { return viewsCounter_; }

  private:
    engine::Sprite* background_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* popup_ = nullptr;
    engine::Label* hashtagLabel_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    CoinsAmmountSprite* viewsCounter_ = nullptr;
};

#pragma once
// The coin counter: a right-aligned number with a coin icon on its left and an optional "x"
// sign between them. The hub's top-right counter, the shop's price tags and the gift's view
// counter are all one of these. The button's own sprite and its content sprite are fully
// transparent; only the three parts (children of the content sprite) are seen.
//
// Sizes follow the counter's content height h (the height it was created with): the number is
// 0.9 h tall, the coin icon 1.35 h, the "x" sign 0.4 h. Every setCoins resizes the counter to
// fit, so its width changes with the number while its height stays h.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "sp/SPButton.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class CoinsAmmountSprite : public SPButton {
  public:
    // A counter of h x h before its first amount; none if the sprite cannot be initialised.
    static engine::RefPtr<CoinsAmmountSprite> createWithHeight(float h);
    CoinsAmmountSprite();
    ~CoinsAmmountSprite() override;

    bool initWithHeight(float h);

    // The amount and the text last shown. 64 bits: the gift's view counter passes 2^31.
    virtual std::int64_t getCoinsAmmount() const { return coins_; }
    virtual void setCoinsAmmount(std::int64_t coins) { coins_ = coins; }
    virtual const std::string& getCoinsString() const { return coinsString_; }
    virtual void setCoinsString(const std::string& coinsString) { coinsString_ = coinsString; }
    // Whether the "x" sign shows between icon and number; takes effect at the next setCoins.
    virtual bool getShowX() const { return showX_; }
    virtual void setShowX(bool showX) { showX_ = showX; }

    // Shows an amount (negative amounts show as 0); with `separators` every group of three
    // digits from the right is set off by ",". With `animate` the icon pulses.
    void setCoins(std::int64_t coins, bool animate, bool separators);

    // The parts, made on first use.
    engine::Label* getCoinsLabel();
    engine::Sprite* getXSprite();
    engine::Sprite* getCoinSprite();
    // 1.35 x the content height: the coin icon's height at rest.
    float getCoinHeight() const;

    // The gift's view counter: the icon becomes the viewers' eye, anchored at (0.4, 0.5) and
    // 0.65 x the content height tall.
    void useViewersIcon();

    // Scales the counter down (never up) so that it is at most `maxWidth` wide in its parent.
    void shrinkToWidth(float maxWidth);

    // The landing pulse: a flash over the icon, and the icon bouncing.
    void animateCoinsCollect();
    // After `delay` seconds the number and the icon fade to full opacity over `duration`.
    void fade_in(float duration, float delay);

    // "%i" of the amount, with "," before every group of three digits when asked.
    static std::string formatAmount(std::int64_t coins, bool separators);

  private:
    std::int64_t coins_ = 0;
    std::string coinsString_;
    bool showX_ = false;
    engine::Sprite* coinSprite_ = nullptr;
    engine::Sprite* xSprite_ = nullptr;
    engine::Label* coinsLabel_ = nullptr;
};

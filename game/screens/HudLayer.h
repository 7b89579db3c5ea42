#pragma once
// The layer over the play layer for the whole life of the hub scene: the logo before a run,
// the score and the pause button during it, the crash sign, best score and spotlight after
// it, and the coins that fly into the coin counter. Touches pass through it.
//
// The coin counter is not made here: the hub scene creates it, adds it to itself and hands it
// over with setCoinsCounter before the first refresh_coins. The HUD keeps a plain pointer.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/screens/CoinFlightPath.h"
#include "game/screens/GameLayer.h"

namespace engine {
class ClippingNode;
class Label;
class Node;
class Sprite;
}  // namespace engine
class CoinsAmmountSprite;
class SPButton;

class HudLayer : public GameLayer {
  public:
    static engine::RefPtr<HudLayer> create();
    HudLayer();
    ~HudLayer() override;

    // Builds the layout (touch block off) and ends with setScore(0, false, false).
    bool init() override;

    // Shows a score; with `animate` the label squashes and springs, and the first animated
    // score makes a hidden label visible.
    void setScore(int score, bool animate, bool newBest);
    // Re-reads the player's coins into the counter and pins its right edge 0.05 W from the
    // screen edge; with a delay (seconds) it does so later.
    void refresh_coins(float delay);
    // Coins the player already owns that the counter does not show yet (a gift pop-up still
    // counting them in); the counter shows the balance less these.
    void setCoinsStillToShow(int coins) { coinsStillToShow_ = coins; }
    int getCoinsStillToShow() const { return coinsStillToShow_; }
    void animateGameStart();
    // `position` is the crash point in HUD coordinates; (-1000, -1000) when the player left
    // the screen.
    void animateGameOver(const engine::Vec2& position);
    // Darkens everything but a spot around `position`.
    void show_spotlight(const engine::Vec2& position);

    // Flies `count` coins from `from` (in the flying coin's parent's space) into the counter.
    // `object`: the node to fly (already in the tree), or none for new coin sprites added to
    // `parent` (none: this layer). `scale` 0 sizes new coins to a fifteenth of the HUD width.
    void flyCoins(const engine::Vec2& from, int count, bool immediate, engine::Node* object,
                  engine::Node* parent, float scale);
    // The same on the gift pop-up's curve.
    void flyCoins_2(const engine::Vec2& from, int count, bool immediate, engine::Sprite* object,
                    engine::Node* parent, float scale);

    virtual engine::Sprite* getLogo() const { return logo_; }
    virtual engine::Label* getScoreLabel() const { return scoreLabel_; }
    virtual engine::Label* getBestLabel() const { return bestLabel_; }
    virtual CoinsAmmountSprite* getCoinsCounter() const { return coinsCounter_; }
    virtual void setCoinsCounter(CoinsAmmountSprite* counter) { coinsCounter_ = counter; }
    virtual SPButton* getPauseButton() const { return pauseButton_; }
    // The last setScore said the score is a new best.
    virtual bool getNewBest() const { return newBest_; }
    virtual void setNewBest(bool newBest) { newBest_ = newBest; }

    // What the game-over animations made (none before them).
    engine::Sprite* getCrashSign() const { return crashSign_; }
    engine::ClippingNode* getSpotlightClip() const { return spotlightClip_; }
    engine::Sprite* getSpotlightRing() const { return spotlightRing_; }

  private:
    void flyCoinsOnCurves(std::span<const CoinCurveRow> curves, const engine::Vec2& from, int count,
                          bool immediate, engine::Node* object, engine::Node* parent, float scale);

    engine::Sprite* logo_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Label* bestLabel_ = nullptr;
    CoinsAmmountSprite* coinsCounter_ = nullptr;
    SPButton* pauseButton_ = nullptr;
    bool newBest_ = false;
    int coinsStillToShow_ = 0;

    engine::Sprite* crashSign_ = nullptr;
    engine::ClippingNode* spotlightClip_ = nullptr;
    engine::Sprite* spotlightRing_ = nullptr;
};

#pragma once
// The play layer: one run from the first tap to the crash. It stacks patterns of office objects
// in its container, steers the player, scrolls the view with a CustomFollow, turns physics
// contacts into filming points, coins and speed boosts, and ends the run when the player hits
// something or leaves the screen. Everything it learns goes to its delegate and its HUD.
//
// Units: the turn, the move and the scroll are fixed steps per frame (the game runs at a fixed
// 60 frames per second); timers (speed mode, trail) count the frame time in seconds.
// The container's coordinates match the layer's: it is as wide as the layer and its lower-left
// corner sits on the layer's origin. The view's bottom edge in those coordinates is
// viewBottom() = cameraTarget.y - follow offset y.
//
// A layer serves one run and is never restarted; the host makes a new one for the next run.
// The host wires it: setDelegate, setHud, setPhysicsWorld, the scene's contact-begin handler
// calling onContactBegin and a touch listener calling onTouchBegan (this layer's own touch
// block is off, so taps reach that listener).

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/screens/GameLayer.h"
#include "game/world/CustomFollow.h"

namespace engine {
class Event;
class Node;
class PhysicsContact;
class PhysicsWorld;
class Sprite;
class Touch;
}  // namespace engine
class GameObject;
class GameplayDelegate;
class HudLayer;
class Patern;
class Player;

class Gameplay : public GameLayer {
  public:
    // None when the layer cannot be initialised.
    static engine::RefPtr<Gameplay> create();
    Gameplay();
    ~Gameplay() override;

    // Container, floor, camera target and follow, player, shadow, difficulty and the first
    // patterns.
    bool init() override;

    // Starts the run (the first tap calls it): the frame step, the tutorial floor on a tutorial
    // run, the player's hoverboard.
    void start();
    // 4 s at full boost, then the boost fades out; a second call restarts both.
    void enable_speed_mode();
    // Does nothing when speed mode is off.
    void disable_speed_mode();

    // A touch that begins: false (not handled) below 5 % of the layer height; otherwise the
    // first one starts the run, and each one reverses the turn.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // The frame step, scheduled while the run is on.
    void update(float dt) override;
    // Contact-begin between two bodies: coins, energy, crashes and filming. False before the
    // run starts, true after; once the run is over nothing changes any more.
    bool onContactBegin(engine::PhysicsContact& contact);

    // Set by the host; non-owning (the host outlives the layer's use of them).
    virtual GameplayDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(GameplayDelegate* value) { delegate = value; }
    virtual HudLayer* getHud() const { return hud; }
    virtual void setHud(HudLayer* value) { hud = value; }
    virtual engine::PhysicsWorld* getPhysicsWorld() const { return physicsWorld; }
    virtual void setPhysicsWorld(engine::PhysicsWorld* value) { physicsWorld = value; }

    Player* getPlayer() const { return player; }
    engine::Node* getCameraTarget() const { return cameraTarget; }
    CustomFollow* getFollow() const { return follow.get(); }
    engine::Sprite* getShadow() const { return shadow; }
    const std::vector<engine::Sprite*>& getBackgroundTiles() const { return backgroundTiles; }
    // Bottom first.
    const std::vector<Patern*>& getPatterns() const { return patterns; }
    int getScore() const { return score; }
    // True turns clockwise (rotation increases).
    bool getTurnDirection() const { return turnDirection; }
    bool getStarted() const { return started; }
    bool getScrolling() const { return scrolling; }
    bool getMegaLevels() const { return megaLevels; }
    bool getSpeedMode() const { return speedMode; }
    bool getCrashed() const { return crashed; }
    // The run ended, by a crash or by leaving the screen.
    bool getOver() const { return over; }
    float getTrailTimer() const { return trailTimer; }
    float getPatternHeightFactor() const { return patternHeightFactor; }
    float getSpeedBoost() const { return speedBoost; }
    float getSpeedModeTimer() const { return speedModeTimer; }
    float getSpeedRamp() const { return speedRamp; }
    // Where the run ended, in world coordinates; (-1000, -1000) after leaving the screen.
    const engine::Vec2& getCrashPoint() const { return crashPoint; }
    // "idle", "playing" or "over".
    const char* getRunState() const;
    // The view's bottom edge in the container's coordinates.
    float viewBottom() const;

  private:
    void warmCaches();
    void placeFloor();
    void placeShadow();
    // Flags, one-time events and the first patterns' types and start offset.
    void chooseDifficulty(std::vector<int>& types, float& startOffset);
    void placeFirstPatterns(const std::vector<int>& types, float startOffset);
    void dropTrailDot(const engine::Vec2& worldPosition);
    void cullObjects(Patern& pattern);
    // Office characters decode as they near the view and let go of their pictures below it.
    void keepLooksNearTheView(Patern& pattern);
    // One object at world height `y`; true when it let go of pictures.
    bool keepLooks(GameObject& object, float y, float layerHeight);
    void recyclePattern(size_t index);
    // A new pattern on top of the one that preceded the pattern at `index` (gone from `goneY`).
    void placeAbove(size_t index, float goneY);
    // Yellow on a new best, white otherwise.
    void colourScoreLabel();
    void endOffScreen();
    void endByCrash(const engine::Vec2& point);
    void filmCharacter(GameObject& character);
    void showPoints(GameObject& character, int points);
    void ringEffect(GameObject& object);
    void collectCoin(GameObject& coin);
    void collectEnergy(GameObject& energy);

    // Non-owning references; the node tree holds the nodes, the host the rest.
    GameplayDelegate* delegate = nullptr;
    HudLayer* hud = nullptr;
    engine::PhysicsWorld* physicsWorld = nullptr;
    Player* player = nullptr;
    engine::Node* cameraTarget = nullptr;
    engine::RefPtr<CustomFollow> follow;
    engine::Sprite* shadow = nullptr;
    std::vector<engine::Sprite*> backgroundTiles;
    std::vector<Patern*> patterns;
    engine::Sprite* container = nullptr;

    int score = 0;
    bool turnDirection = false;
    bool started = false;
    bool scrolling = false;
    bool megaLevels = false;
    bool speedMode = false;
    bool crashed = false;
    bool over = false;
    float trailTimer = 0.f;
    float patternHeightFactor = 1.f;
    float speedBoost = 0.f;
    float speedModeTimer = 0.f;
    float speedRamp = 0.f;
    engine::Vec2 crashPoint;
};

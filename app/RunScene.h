#pragma once
// The scene that follows the splash until the game's hub scene takes its place: one run of
// the play layer under the HUD and the coin counter. It is the play layer's delegate; after
// the crash a tap fades to a fresh scene for the next run.

#include "engine/runtime/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/world/GameplayDelegate.h"

class CoinsAmmountSprite;
class GiftButton;
class Gameplay;
class HudLayer;
class PauseLayer;
namespace engine {
class PhysicsWorld;
}

class RunScene : public engine::Layer, public GameplayDelegate {
  public:
    // A physics scene holding a prepared RunScene.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<RunScene> create();
    ~RunScene() override;

    bool init() override;
    void onExit() override;
    void cleanup() override;

    void gameplay_start() override;
    void gameplay_gameover(int score) override;

    // The HUD's pause button and the pop-up's resume button; the back key resumes too.
    void did_select_pause();
    void did_select_resume();
    PauseLayer* getPauseLayer() const { return pauseLayer; }

    // The gift button's click: collects a ready gift.
    void did_select_gift();
    GiftButton* getGiftButton() const { return giftButton; }

    Gameplay* getGameplay() const { return gameplay; }
    HudLayer* getHud() const { return hud; }
    bool isWaitingForRestart() const { return restartArmed; }

    // Seconds after the crash before a tap restarts, so the tap that ends a run by mistake
    // does not skip the game-over picture.
    static constexpr float kRestartDelay = 1.f;
    static constexpr float kRestartFade = 0.5f;

  private:
    void prepare(engine::Scene& scene);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key);
    void restart();

    // Children of this layer; not owned here.
    Gameplay* gameplay = nullptr;
    HudLayer* hud = nullptr;
    CoinsAmmountSprite* coinsCounter = nullptr;
    PauseLayer* pauseLayer = nullptr;  // present only while shown
    GiftButton* giftButton = nullptr;
    engine::PhysicsWorld* physicsWorld = nullptr;
    bool restartArmed = false;
    bool restarting = false;
};

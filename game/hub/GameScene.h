#pragma once
// The one scene of the game: the play layer, the menu, the HUD, the coin counter and the
// hidden game-over layer, plus the shop, the gift and the pop-ups on demand. It serves one
// run: a restart fades to a fresh scene. It is the play layer's delegate, the shop manager's
// and the ad manager's delegate and the game-services listener, and reacts to the back key.
//
// Delegate registrations point at the newest scene: createScene registers it, entering
// registers it again, leaving or dying clears only a registration that is still its own.

#include <string>

#include "engine/base/Ref.h"
#include "engine/runtime/WindowFocusListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TreePause.h"
#include "game/screens/ExitType.h"
#include "game/share/ShareType.h"
#include "game/shop/ShopManagerDelegate.h"
#include "game/world/GameplayDelegate.h"
#include "platform/AdManager.h"
#include "platform/GameServicesPlugin.h"

namespace engine {
class Scene;
class PhysicsWorld;
enum class KeyCode;
}  // namespace engine
class CoinsAmmountSprite;
class ExitLayer;
class GameOver;
class Gameplay;
class GiftLayer;
class HudLayer;
class MainMenu;
class PauseLayer;
class ShopLayer;
class TutorialLayer;

class GameScene : public engine::Layer,
                  public GameplayDelegate,
                  public ShopManagerDelegate,
                  public platform::AdManagerDelegate,
                  public platform::GameServicesListener,
                  public engine::WindowFocusListener {
  public:
    static constexpr int kLoadingTag = 30;
    static constexpr int kGameOverZ = 1;
    static constexpr int kGiftZ = 9;
    static constexpr int kCoinsCounterZ = 10;
    static constexpr int kTutorialZ = 300;
    static constexpr int kLoadingZ = 500;
    static constexpr int kPauseZ = 600;
    static constexpr int kShareCardZ = 999;
    static constexpr int kExitZ = 1000;
    // In the writable folder; handed to the host's share sheet.
    static constexpr const char* kShareFile = "snapshot.png";
    static constexpr float kLoadingSeconds = 2.f;
    static constexpr float kRestartFade = 0.5f;
    static constexpr float kSpotlightDelay = 0.4f;
    static constexpr float kFullScreenAdDelay = 0.75f;
    static constexpr float kUnlockBarDelay = 0.35f;
    // A completed game-over video pays this and flies this many coins.
    static constexpr int kVideoReward = 35;
    static constexpr int kVideoFlyingCoins = 15;
    static constexpr float kVideoCoinsRefreshDelay = 1.25f;
    static constexpr const char* kLeaderboard = "poseling_highscore";

    // A physics scene holding a prepared GameScene.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<GameScene> create();
    ~GameScene() override;

    bool init() override;
    // Builds every standing child, in order; createScene calls it once.
    void game_prepare();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Decodes ahead what the menu can open at a tap (the shop, a due gift).
    void prefetchMenuImages();
    void onLoadingCoverGone();
    void gameplay_start() override;
    void gameplay_gameover(int score) override;

    void GAME_OBJECT_TYPE_selected_didchange(GAME_OBJECT_TYPE type) override;

    // Pop-ups.
    void did_select_tutorial();
    void did_select_back_tutorial();
    void did_select_pause();
    void did_select_resume();
    void did_select_gameover_restart();
    void showExitLayer(exit_type kind);
    void onExitLayerSelectedNo();
    // The shop, and the gift pop-up that arrives with its screen. Until the gift pop-up
    // lands, the gift button collects a ready gift at once.
    void did_select_menu_shop();
    void did_select_back_shop();
    void did_select_menu_gift();
    void did_select_back_gift();

    // Services.
    void did_select_menu_leaderboards();
    void onConnectionStatusChanged(int status) override;
    void did_select_gameover_facebook();
    void did_select_gameover_twitter();
    void did_select_gameover_video();
    void ad_video_didchange_state(platform::WATCH_VIDEO_TYPE purpose,
                                  platform::WATCH_VIDEO_STATE state) override;
    void did_select_gameover_share();
    void did_select_gift_share();
    // Touches stay off from here until the host reports the share sheet closed.
    void share(share_type kind);
    void sendAnalitycsOnGameOver();
    // The analytics label of a game over's score.
    static std::string scoreBucket(int score);

    // The Android back key.
    void onBackKey();
    // A run in progress pauses as the HUD's pause button would and waits for resume.
    void windowDidLoseFocus() override;

    Gameplay* getGameplay() const { return gameplay; }
    MainMenu* getMainMenu() const { return mainMenu; }
    GameOver* getGameOver() const { return gameOver; }
    HudLayer* getHud() const { return hud; }
    CoinsAmmountSprite* getCoinsCounter() const { return coinsCounter; }
    ShopLayer* getShopLayer() const { return shopLayer; }
    TutorialLayer* getTutorialLayer() const { return tutorialLayer; }
    PauseLayer* getPauseLayer() const { return pauseLayer; }
    GiftLayer* getGiftLayer() const { return giftLayer; }
    // What the last share handed to the host: the image's full path and the text.
    const std::string& getLastSharePath() const { return lastSharePath; }
    const std::string& getLastShareText() const { return lastShareText; }
    ExitLayer* getExitLayer() const { return exitLayer; }
    bool getRestarting() const { return restarting; }

  private:
    void registerDelegates();
    void releaseDelegates();
    // The checkpoint step for the next locked character, if any; true when it unlocked it.
    bool runUnlockStep(int score);
    void paceFullScreenAd();
    void shareCard(share_type kind);

    // Children of this layer (none while not shown); not owned here.
    Gameplay* gameplay = nullptr;
    engine::PhysicsWorld* physicsWorld = nullptr;
    MainMenu* mainMenu = nullptr;
    GameOver* gameOver = nullptr;
    HudLayer* hud = nullptr;
    CoinsAmmountSprite* coinsCounter = nullptr;
    ShopLayer* shopLayer = nullptr;
    TutorialLayer* tutorialLayer = nullptr;
    PauseLayer* pauseLayer = nullptr;
    GiftLayer* giftLayer = nullptr;
    ExitLayer* exitLayer = nullptr;
    // What the quit pop-up and the gift pop-up hold still under them while they are open: the
    // office idling behind a dimmer is not worth a window's frame each step.
    engine::TreePause underExitLayer;
    engine::TreePause underGiftLayer;
    bool listening = false;
    bool restarting = false;
    std::string lastSharePath;
    std::string lastShareText;
};

/*
 * Builds the hub layer and steers it: play, menu, game-over and head-up layers stay for its whole
 * life, while tutorial, shop, gift, pause and exit layers come and go above them. Buttons and keys
 * lead to the did_select methods; runs report through gameplay_start and gameplay_gameover; shop,
 * ad and game-service events arrive while the layer is registered as their delegate. A non-null
 * layer pointer means that layer is open, so openers and closers test it first. A restart builds a
 * new scene instead of resetting this one, and images are prefetched or released around these
 * changes.
 */
#include "game/hub/GameScene.h"

#include <cstdio>
#include <utility>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/WorkMeter.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/runtime/System.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/ScreenImages.h"
#include "game/progress/CheckPoints.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/progress/GiftLayer.h"
#include "game/progress/GiftVideoLayer.h"
#include "game/progress/PoselingUnlockBar.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/ExitLayer.h"
#include "game/screens/GameOver.h"
#include "game/screens/HudLayer.h"
#include "game/screens/LoadingLayer.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PauseLayer.h"
#include "game/screens/TutorialLayer.h"
#include "game/share/ShareSquare.h"
#include "game/shop/ShopLayer.h"
#include "game/shop/ShopManager.h"
#include "game/world/Gameplay.h"
#include "game/world/ParallaxBackground.h"
#include "game/world/Player.h"
#include "platform/AdManager.h"
#include "platform/PlatformManager.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPLayout.h"
#include "sp/SPWorldTime.h"

using namespace engine;

namespace {
// Both ends belong to the range: selecting type 1000 or 1999 refreshes the player's skin,
// selecting 2000 does not.
constexpr int kMainPlayerFirst = 1000;
constexpr int kMainPlayerLast = 1999;
constexpr int kAnalyticsSessions = 4;
// Draws of 0 to 100 from here on show the Facebook button, below it the Twitter one.
constexpr int kFacebookFrom = 25;
constexpr Color3B kRestartColour{247, 243, 83};
}  // namespace

// The physics world is handed over before game_prepare, which configures it and passes it on to
// the play layer. If the layer cannot be made, the scene is returned without it; if the scene
// cannot be made, the result is null.
RefPtr<Scene> GameScene::createScene() {
    WorkMeter meter(Work::SceneBuilt);
    auto scene = Scene::createWithPhysics();
    auto layer = GameScene::create();
    if (!scene || !layer) return scene;
    // On a restart the old hub is still on screen here, so from this line on the new hub receives
    // the shop, ad and game-service events.
    layer->registerDelegates();
    layer->physicsWorld = scene->getPhysicsWorld();
    layer->game_prepare();
    scene->addChild(layer);
    return scene;
}

RefPtr<GameScene> GameScene::create() {
    return makeInitialized<GameScene>();
}

// createScene registers the layer before it has entered a scene, so one dropped before onEnter
// still has to take its pointers back here.
GameScene::~GameScene() {
    releaseDelegates();
}

bool GameScene::init() {
    return Layer::init();
}

void GameScene::registerDelegates() {
    ShopManager::getInstance()->setDelegate(this);
    platform::AdManager::getInstance()->setDelegate(this);
    platform::Plugins::gameServices().setListener(this);
    listening = true;
}

// Runs from onExit, cleanup and the destructor; the flag turns the repeats into no-ops. Each
// pointer is cleared only if it still names this layer, because on a restart the next hub has
// already registered itself and would otherwise be cut off.
void GameScene::releaseDelegates() {
    if (!listening) return;
    listening = false;
    auto shop = ShopManager::getInstance();
    if (shop->getDelegate() == this) shop->setDelegate(nullptr);
    auto ads = platform::AdManager::getInstance();
    if (ads->getDelegate() == this) ads->setDelegate(nullptr);
    auto& services = platform::Plugins::gameServices();
    if (services.getListener() == this) services.setListener(nullptr);
}

// Registers again because onExit gives the delegates up, while createScene registers a layer only
// once.
void GameScene::onEnter() {
    Layer::onEnter();
    registerDelegates();
}

void GameScene::onExit() {
    // The world outlives this layer by a moment during the fade: it must not call back in.
    if (physicsWorld) physicsWorld->onContactBegin = nullptr;
    releaseDelegates();
    Layer::onExit();
}

// The callback captures this layer, so it is cleared while the world can still be reached; after
// the pointer is dropped nothing here could do it.
void GameScene::cleanup() {
    if (physicsWorld) physicsWorld->onContactBegin = nullptr;
    physicsWorld = nullptr;
    releaseDelegates();
    Layer::cleanup();
}

// Builds the permanent layers in dependency order: the play layer takes the world first, the
// head-up layer is then given to it, and the coin counter to the head-up layer. The first tutorial
// comes after them, since it opens over the finished hub.
void GameScene::game_prepare() {
    const Size size = getContentSize();
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();

    if (physicsWorld) {
        physicsWorld->setGravity({0.f, 0.f});
        physicsWorld->setSpeed(8.f);
        physicsWorld->setSubsteps(8);
    }

    auto game = Game::getInstance();
    // Remembers whether the loading cover went up in this call; if so, the menu images are fetched
    // by onLoadingCoverGone and not at the end of this method.
    bool covered = false;
    if (!game->getDidShowLoading()) {
        // Set before the cover is created, so each process tries it once: a restart goes straight
        // to the menu, even if creating the cover failed.
        game->setDidShowLoading(true);
        if (auto loading = LoadingLayer::create()) {
            addChild(loading, kLoadingZ, kLoadingTag);
            loading->runAction(Sequence::create({DelayTime::create(kLoadingSeconds), CallFunc::create([this] {
                                                     // The cover leaves the tree before
                                                     // onLoadingCoverGone releases the images it was
                                                     // showing.
                                                     removeChildByTag(kLoadingTag, true);
                                                     onLoadingCoverGone();
                                                 })}));
            covered = true;
        }
    }

    auto play = Gameplay::create();
    play->setPhysicsWorld(physicsWorld);
    play->setDelegate(this);
    addChild(play);
    gameplay = play;
    if (physicsWorld)
        physicsWorld->onContactBegin = [this](PhysicsContact& contact) {
            return gameplay ? gameplay->onContactBegin(contact) : false;
        };

    auto menu = MainMenu::create();
    menu->setTouchBlock(false);
    // The handlers keep a bare `this`, which holds as long as the buttons sit in layers that are
    // children of this one.
    menu->getLeaderboardsButton()->setVoidTouchDownCallback([this] { did_select_menu_leaderboards(); });
    menu->getGiftButton()->setVoidTouchDownCallback([this] { did_select_menu_gift(); });
    menu->getShopButton()->setVoidTouchDownCallback([this] { did_select_menu_shop(); });
    menu->getHelpButton()->setVoidTouchDownCallback([this] { did_select_tutorial(); });
    addChild(menu);
    mainMenu = menu;

    // Every touch no layer above takes goes to the play layer.
    auto touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* touch, Event* event) {
        return gameplay ? gameplay->onTouchBegan(touch, event) : false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(touches, this);

    auto over = GameOver::create();
    // The layer is built in advance but stays hidden and does not block touches until
    // gameplay_gameover switches both.
    over->setTouchBlock(false);
    over->setVisible(false);
    over->getRestartButton()->setVoidTouchDownCallback([this] { did_select_gameover_restart(); });
    over->getVideoButton()->setVoidTouchDownCallback([this] { did_select_gameover_video(); });
    over->getFacebookButton()->setVoidTouchDownCallback([this] { did_select_gameover_facebook(); });
    over->getTwitterButton()->setVoidTouchDownCallback([this] { did_select_gameover_twitter(); });
    over->getShareButton()->setVoidTouchDownCallback([this] { did_select_gameover_share(); });
    addChild(over, kGameOverZ);
    gameOver = over;

    auto heads = HudLayer::create();
    heads->getPauseButton()->setVoidTouchDownCallback([this] { did_select_pause(); });
    addChild(heads);
    hud = heads;
    gameplay->setHud(hud);

    auto counter = CoinsAmmountSprite::createWithHeight(size.height * 0.035f);
    counter->setAnchorPoint({0.5f, 0.5f});
    // Keeps the counter's right edge at 95% of the width. With a width of 1000 and a counter 100
    // wide, the centre is 1000 - 50 - 50 = 900 and the right edge 950.
    counter->setPosition(size.width - size.width * 0.05f - counter->getContentSize().width * 0.5f,
                         size.height * 0.96f);
    counter->setTouchAreaScale(2.f);
    addChild(counter, kCoinsCounterZ);
    coinsCounter = counter;
    hud->setCoinsCounter(coinsCounter);
    hud->refresh_coins(0.f);

    // The flag is stored when the tutorial opens, not when it closes, so quitting halfway does not
    // bring it up again at the next launch. The help button can still open it.
    if (!Game::is_tutorial_completed()) {
        did_select_tutorial();
        Game::set_tutorial_completed(true);
    }

    // Under the loading cover nothing opens: the menu's pop-ups wait for it to go.
    if (!covered) prefetchMenuImages();

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) {
        if (key == KeyCode::Back) onBackKey();
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keys, this);
}

// Releases the start images once the cover is off. If the tutorial is still open its own pictures
// are left out, and did_select_back_tutorial releases the full list later.
void GameScene::onLoadingCoverGone() {
    std::vector<std::string> start = ScreenImages::start();
    // The tutorial may still be open over the menu.
    if (tutorialLayer)
        std::erase_if(start, [](const std::string& image) { return image.rfind("tutorial/", 0) == 0; });
    TextureCache::getInstance().release(start);
    prefetchMenuImages();
}

void GameScene::prefetchMenuImages() {
    // The menu opens the shop, and the gift when it is due, at a tap.
    TextureCache& textures = TextureCache::getInstance();
    textures.prefetch(ScreenImages::shop());
    // Below 1 means the gift is due. Otherwise a tap cannot open it, so its images are not loaded.
    if (Gift::get_time_left() < 1) textures.prefetch(ScreenImages::gift());
}

void GameScene::gameplay_start() {
    // Nothing of the menu's pop-ups, the loading cover or the tutorial shows during a run.
    TextureCache& textures = TextureCache::getInstance();
    textures.release(ScreenImages::shop());
    textures.release(ScreenImages::gift());
    textures.release(ScreenImages::start());
    // The last scene's patterns and film are gone by now.
    textures.release(ScreenImages::officeCharacters());
    mainMenu->animateGameStart();
    hud->animateGameStart();
    coinsCounter->fade_in(0.3f, 0.f);
}

// Shows the result of a run and does its bookkeeping: ads, leaderboard, unlock progress and
// analytics. The unlock step runs before the hub images are prefetched, since it can change which
// characters they include.
void GameScene::gameplay_gameover(int score) {
    gameOver->setVisible(true);
    gameOver->setTouchBlock(true);
    if (Label* label = coinsCounter->getCoinsLabel()) label->setColor(Color3B::white());
    // The crash point is read when the delay has passed, not when the action is created.
    runAction(Sequence::create({DelayTime::create(kSpotlightDelay), CallFunc::create([this] {
                                    hud->show_spotlight(gameplay->getCrashPoint());
                                })}));
    auto game = Game::getInstance();
    game->setGameoverCount(game->getGameoverCount() + 1);

    auto ads = platform::AdManager::getInstance();
    ads->fetch_VideoAd(platform::WVT_GAMEOVER);
    // Asked once, right after the fetch; this answer decides whether the video button shows for
    // this game over.
    const bool videoAvailable = ads->is_available_VideoAd();
    // The draw has 101 outcomes: 0 to 24 show the Twitter button (25 of them), 25 to 100 the
    // Facebook button (76). Exactly one of the two is visible.
    const int x = randomInt(0, 100);
    gameOver->getFacebookButton()->setVisible(x >= kFacebookFrom);
    gameOver->getTwitterButton()->setVisible(x < kFacebookFrom);
    gameOver->getVideoButton()->setVisible(videoAvailable);
    paceFullScreenAd();

    // Sends the stored best, not the score of this run, and nothing while the best is still 0.
    if (Game::getScore(DISCIPLINE_MAIN) > 0)
        platform::Plugins::gameServices().submitScore(kLeaderboard, Game::getScore(DISCIPLINE_MAIN));

    gameOver->animateOnEnter(runUnlockStep(score));
    // A restart builds the next hub at a tap; a character unlocked just now is in its patterns.
    TextureCache::getInstance().prefetch(ScreenImages::hub());

    // The limit is inclusive: session 4 is logged, session 5 is not. The bucketed score sent below
    // goes out in every session.
    const int session = Game::getSession();
    if (session <= kAnalyticsSessions)
        platform::Plugins::analytics().logEvent("SESSION_" + std::to_string(session), "GAME_OVER_SCORE",
                                                std::to_string(gameplay->getScore()), 0);
    sendAnalitycsOnGameOver();
}

// Counts game overs in the ad manager, so the count survives the scene change of a restart. The
// first two do nothing, the third loads an ad, the fourth shows it if the run scored. A fourth run
// with score 0 leaves the count at 4, so the fifth can show it instead.
void GameScene::paceFullScreenAd() {
    auto ads = platform::AdManager::getInstance();
    const int sinceLast = ++ads->gameOverCount;
    if (sinceLast <= 2) return;
    ads->fetch_InterstitialAd();
    // The third game over only loads it: the first one shows at the fourth with a score.
    if (sinceLast == 3 || gameplay->getScore() <= 0) return;
    runAction(Sequence::create({DelayTime::create(kFullScreenAdDelay), CallFunc::create([] {
                                    platform::AdManager::getInstance()->show_InterstitialAd();
                                })}));
    // The counts restart when the ad is scheduled, not when it appears, so the next one is again
    // at least four game overs away.
    ads->gameOverCount = 0;
    ads->videoGameOverCount = 0;
}

// Adds the run's score to the progress towards the next unlockable and returns whether the step
// was reached; false also when nothing is left to unlock. The progress is made before the bar is
// looked up, so it counts even without a bar to show it.
bool GameScene::runUnlockStep(int score) {
    GAME_OBJECT_TYPE next{};
    if (!CheckPoints::next_unlockable(next)) return false;
    CheckPoints::StepResult step = CheckPoints::run_step(score, next);
    PoselingUnlockBar* bar = gameOver->getUnlockBar();
    if (!bar) return step.reached;
    // Read before the data is moved away on the next line.
    const bool complete = step.data->percent() >= 100;
    // A lambda that owns a unique_ptr cannot be copied, so the pointer travels inside a shared
    // one. The action's first run moves the data out, so it must play only once.
    auto data = std::make_shared<std::unique_ptr<CheckPointsData>>(std::move(step.data));
    runAction(Sequence::create({DelayTime::create(kUnlockBarDelay), CallFunc::create([bar, data, complete] {
                                    // The inner callback plays the unlock animation and its sound
                                    // when the bar has been filled, and only for progress of 100
                                    // percent or more.
                                    bar->setToData(std::move(*data), [bar, complete] {
                                        if (!complete) return;
                                        bar->animateUnlock();
                                        SoundDirector::playSound(SND_BAR_FILL_COMPLETE);
                                    });
                                })}));
    return step.reached;
}

// Any selection refreshes the coins, but only a main player's type touches the skin. The play
// layer and its player may be absent at that moment.
void GameScene::GAME_OBJECT_TYPE_selected_didchange(GAME_OBJECT_TYPE type) {
    hud->refresh_coins(0.f);
    if (type >= kMainPlayerFirst && type <= kMainPlayerLast && gameplay && gameplay->getPlayer())
        gameplay->getPlayer()->refresh_skin();
}

void GameScene::did_select_gameover_restart() {
    // The flag is never set back: this hub is on its way out and the next one has its own. A
    // second tap or Back during the fade therefore builds no further scene.
    if (restarting) return;
    restarting = true;
    Director::getInstance()->replaceScene(
        TransitionFade::create(kRestartFade, createScene(), kRestartColour));
}

// Serves both the help button and the first launch. An open tutorial is left as it is, so a second
// call cannot stack another.
void GameScene::did_select_tutorial() {
    if (tutorialLayer) return;
    WorkMeter meter(Work::LayerBuilt);
    auto layer = TutorialLayer::create();
    if (!layer) return;
    layer->getCloseButton()->setVoidTouchDownCallback([this] { did_select_back_tutorial(); });
    addChild(layer, kTutorialZ);
    tutorialLayer = layer;
}

void GameScene::did_select_back_tutorial() {
    if (!tutorialLayer) return;
    // The member is emptied before the layer is removed, so code that runs during the removal
    // already sees the tutorial as closed. The other closing methods do the same.
    std::exchange(tutorialLayer, nullptr)->removeFromParentAndCleanup(true);
    // Whichever goes last, cover or tutorial, frees the start images. With the cover still up they
    // stay, and onLoadingCoverGone releases them all because the tutorial pointer is null by then.
    if (!getChildByTag(kLoadingTag)) TextureCache::getInstance().release(ScreenImages::start());
}

namespace {

// The whole world under the pause cover holds still (idling skeletons, the recording dot), not
// only the play layer's own step: nothing there is worth a frame, so a window stops redrawing.
void setTreePaused(Node& node, bool paused) {
    // The walk uses the live child list, so pausing or resuming a node must not add or remove
    // children. No earlier state is remembered: resuming starts each node of the tree.
    paused ? node.pause() : node.resume();
    for (const auto& child : node.getChildren()) setTreePaused(*child, paused);
}

}  // namespace

void GameScene::did_select_pause() {
    // A second request makes no second cover but still pauses the tree, so the world stands still
    // whichever way the call came.
    if (!pauseLayer) {
        WorkMeter meter(Work::LayerBuilt);
        auto layer = PauseLayer::create();
        if (!layer) return;
        layer->getResumeButton()->setVoidTouchDownCallback([this] { did_select_resume(); });
        addChild(layer, kPauseZ);
        pauseLayer = layer;
    }
    setTreePaused(*gameplay, true);
}

void GameScene::did_select_resume() {
    if (!pauseLayer) return;
    // Emptied at once although the cover is still fading: Back cannot resume twice, and a new
    // pause in that time gets a cover of its own.
    PauseLayer* leaving = std::exchange(pauseLayer, nullptr);
    leaving->removeMe([this, leaving] {
        leaving->removeFromParentAndCleanup(true);
        // A pause asked for while this one faded out keeps the run paused.
        if (!pauseLayer) setTreePaused(*gameplay, false);
    });
}

void GameScene::showExitLayer(exit_type kind) {
    // An open layer only changes its type. Returning here also keeps the holds below from being
    // taken a second time.
    if (exitLayer) {
        exitLayer->setType(kind);
        return;
    }
    WorkMeter meter(Work::LayerBuilt);
    auto layer = ExitLayer::create();
    if (!layer) return;
    layer->setType(kind);
    addChild(layer, kExitZ);
    layer->getNoButton()->setVoidTouchDownCallback([this] { onExitLayerSelectedNo(); });
    if (kind == EXIT_QUIT_GAME)
        layer->getYesButton()->setVoidTouchDownCallback([] {
            // Nothing may be lost: the host saves again when the loop ends, this is the first.
            UserDefault::getInstance()->flush();
            Director::getInstance()->end();
        });
    exitLayer = layer;
    // These holds stop what lies under the question; onExitLayerSelectedNo gives them back with
    // release.
    underExitLayer.hold(*gameplay);
    underExitLayer.hold(*mainMenu);
}

void GameScene::onExitLayerSelectedNo() {
    if (!exitLayer) return;
    std::exchange(exitLayer, nullptr)->removeFromParentAndCleanup(true);
    underExitLayer.release();
}

void GameScene::did_select_menu_shop() {
    if (!shopLayer) {
        WorkMeter meter(Work::LayerBuilt);
        if (auto shop = ShopLayer::create()) {
            shop->setBackHandler([this] { did_select_back_shop(); });
            addChild(shop);
            shopLayer = shop;
        }
    }
    mainMenu->animate_stop_shop_button();
    // The shop covers the whole frame: what idles under it (the office's props, the tap hint)
    // would only cost a window a redrawn frame each step.
    if (shopLayer) {
        gameplay->setVisible(false);
        mainMenu->setVisible(false);
    }
}

void GameScene::did_select_back_shop() {
    if (shopLayer) std::exchange(shopLayer, nullptr)->removeFromParentAndCleanup(true);
    gameplay->setVisible(true);
    mainMenu->setVisible(true);
}
// Opens the gift only when the world time has been synced since the app was last in the
// background. Without that, the tap shows a warning if the gift is due and there is no connection,
// or else starts a sync unless one is running. Either way it ends there, so another tap is needed
// after the sync.
void GameScene::did_select_menu_gift() {
    auto world = SPWorldTime::getInstance();
    if (!world->getDidSyncAfterBackground()) {
        if (Gift::get_time_left() < 1 && !platform::PlatformManager::isInternetConnection()) {
            System::showMessageBox("Warning", "Please check your\ninternet connection");
        } else if (!world->getIsSyncing()) {
            world->sync(0.f);
        }
        return;
    }
    if (Gift::get_time_left() > 0) return;
    if (!giftLayer) {
        WorkMeter meter(Work::LayerBuilt);
        auto layer = GiftLayer::create();
        if (!layer) return;
        layer->setHud(hud);
        // One below the counter, so the balance stays visible above the gift layer; its label
        // turns white here and black again on closing.
        addChild(layer, kCoinsCounterZ - 1);
        layer->getShareButton()->setVoidTouchDownCallback([this] { did_select_gift_share(); });
        layer->getCloseButton()->setVoidTouchDownCallback([this] { did_select_back_gift(); });
        coinsCounter->getCoinsLabel()->setColor(Color3B::white());
        giftLayer = layer;
        // The menu is hidden behind the coins tube: its shop is fetched again when it is back.
        TextureCache::getInstance().release(ScreenImages::shop());
        // Comes last, after the head-up layer and both button handlers are set, and only for a
        // newly made layer, so a repeated call does not restart the intro.
        layer->setState(GTS_INTRO);
    }
    hud->setVisible(false);
    mainMenu->setVisible(false);
    underGiftLayer.hold(*gameplay);
}

void GameScene::did_select_back_gift() {
    if (!giftLayer) return;
    hud->setVisible(true);
    mainMenu->setVisible(true);
    // The layer goes before its images are released, and the hold on the world is given back after
    // it.
    std::exchange(giftLayer, nullptr)->removeFromParentAndCleanup(true);
    underGiftLayer.release();
    // The coins tube opens again only when the next gift is due.
    TextureCache::getInstance().release(ScreenImages::gift());
    TextureCache::getInstance().release(ScreenImages::officeCharacters());  // the film's
    // Must follow the releases above: if the next gift were already due, releasing afterwards
    // would throw away what was just fetched.
    prefetchMenuImages();
    coinsCounter->getCoinsLabel()->setColor(Color3B::black());
    mainMenu->animate_shop_button();
    // The scheduler is shared and outlives the gift layer, so normal speed is set here whatever
    // speed it had while the layer was open.
    Director::getInstance()->getScheduler().setTimeScale(1.f);
}

// Pauses only a run in progress: not in the menu, not after the crash and not when the pause cover
// is already up.
void GameScene::windowDidLoseFocus() {
    if (!gameplay || !gameplay->getStarted() || gameplay->getOver() || pauseLayer) return;
    did_select_pause();
}

// Back acts on the topmost thing. Under the loading cover it is ignored, and an open exit question
// is answered with no. Once a run has started it resumes from pause or restarts after game over,
// and does nothing in mid-run. Before a run it closes the shop or the tutorial, and otherwise asks
// about quitting.
void GameScene::onBackKey() {
    if (getChildByTag(kLoadingTag)) return;
    if (exitLayer) {
        onExitLayerSelectedNo();
    } else if (gameplay->getStarted()) {
        if (pauseLayer) {
            did_select_resume();
        } else if (gameOver->isVisible()) {
            did_select_gameover_restart();
        }
    } else if (shopLayer) {
        did_select_back_shop();
    } else if (tutorialLayer) {
        did_select_back_tutorial();
    } else {
        showExitLayer(EXIT_QUIT_GAME);
    }
}

// With is_iOS false, the stored flag decides. A player not yet connected gets the sign-in, and
// this tap does not show the boards; onConnectionStatusChanged stores the flag that lets a later
// tap do so.
void GameScene::did_select_menu_leaderboards() {
    auto& services = platform::Plugins::gameServices();
    const bool signedIn = Game::is_iOS() ? services.isSignedIn() : Game::is_gplay_connected();
    if (signedIn) {
        services.showAllLeaderboards();
    } else {
        services.signIn();
    }
}

// Only a successful connection is recorded; other statuses leave the stored flag unchanged.
void GameScene::onConnectionStatusChanged(int status) {
    if (status == platform::kGameServicesConnected) Game::set_gplay_connected(true);
}

void GameScene::did_select_gameover_facebook() {
    System::openURL(Game::getInstance()->getPublisherSettings().facebookPageUrl);
}

void GameScene::did_select_gameover_twitter() {
    System::openURL(Game::getInstance()->getPublisherSettings().twitterPageUrl);
}

// Only starts the video. The coins are paid in ad_video_didchange_state once it is reported
// complete.
void GameScene::did_select_gameover_video() {
    platform::AdManager::getInstance()->show_VideoAd(platform::WVT_GAMEOVER);
}

void GameScene::ad_video_didchange_state(platform::WATCH_VIDEO_TYPE purpose,
                                         platform::WATCH_VIDEO_STATE state) {
    // States other than completed pay nothing and leave the counters alone, so an abandoned video
    // does not delay the full-screen ad.
    if (state != platform::WVS_COMPLETED) return;
    auto ads = platform::AdManager::getInstance();
    // A completed video of any purpose restarts the count, which moves the next full-screen ad at
    // least four game overs away; only the game-over purpose goes on to the reward.
    ads->gameOverCount = 0;
    ads->videoGameOverCount = 0;
    ads->videoShowCount = 0;
    if (purpose != platform::WVT_GAMEOVER) return;

    platform::Plugins::analytics().logEvent("VIDEO_ADS", "COMPLETED", "GAMEOVER", 0);
    SoundDirector::playSound(SND_COINS_REWARD);
    // The coins are stored before any animation starts, so leaving the screen early does not lose
    // them.
    Game::addCoins(kVideoReward);
    hud->refresh_coins(kVideoCoinsRefreshDelay);
    SPButton* video = gameOver->getVideoButton();
    hud->flyCoins(video->getPosition(), kVideoFlyingCoins, true, nullptr, gameOver, 0.f);
    // Switched off at once, because the button stays visible for another 0.4 seconds (0.25 of
    // delay, 0.15 of shrinking) and a tap then would start a second video.
    video->setActive(false);
    video->runAction(
        Sequence::create({DelayTime::create(0.25f), ScaleTo::create(0.15f, 0.f), Hide::create()}));
}

void GameScene::did_select_gameover_share() {
    share(SHARE_SCORE);
}

void GameScene::did_select_gift_share() {
    share(SHARE_COINS_TUBE);
}

// Turns touches off for the whole share: flash, card, file, then the host's share window. The
// host's report turns them on again, so each path that ends before the host is asked has to do it
// itself.
void GameScene::share(share_type kind) {
    Director::getInstance()->setTouchDispatchEnabled(false);
    // The scene may be gone by the time the host reports: touch back on is all that runs.
    platform::PlatformManager::setShareDidFinishCallBack(
        [](bool) { Director::getInstance()->setTouchDispatchEnabled(true); });
    // The card's pictures decode while the screen flashes.
    TextureCache::getInstance().prefetch(ShareSquare::images());
    // The flash calls back later, when the scene may already have been replaced; this reference
    // keeps the layer alive until then.
    RefPtr<GameScene> self(this);
    SpaceDirector::getInstance()->flashScreen([self, kind] { self->shareCard(kind); });
}

// Fills a card with the score or the gift film, renders it to a file and passes that file and a
// text to the host.
void GameScene::shareCard(share_type kind) {
    std::string text = Game::getShareText();
    const Size size = getContentSize();
    WorkMeter meter(Work::LayerBuilt);
    auto card = ShareSquare::createWithSize(size);
    // A card that could not be made leaves the target null too, so the single check below covers
    // both failures.
    auto target =
        card ? RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)) : nullptr;
    if (!target) {
        // Without a picture the host is never asked, so it would never give the touches back.
        log("share: cannot make the card");
        Director::getInstance()->setTouchDispatchEnabled(true);
        return;
    }
    card->setPosition(0.5f * size.width, 0.5f * size.height);
    addChild(card, kShareCardZ);

    if (kind == SHARE_SCORE) {
        card->getHashtagLabel();
        card->getscoreLabel();
    } else if (kind == SHARE_COINS_TUBE && giftLayer) {
        const std::string views = CoinsAmmountSprite::formatAmount(giftLayer->getViewsShown(), true);
        char line[256];
        // Replaces the whole general text, store link included. Anything beyond 255 characters is
        // cut off.
        std::snprintf(line, sizeof line, "My %s video has reached %s views! Can you beat that?",
                      Game::getShareHashTag().c_str(), views.c_str());
        text = line;
        card->prepareForCoinsTube(giftLayer->getViewsShown());
        ParallaxBackground* replay = giftLayer->getVideoArea()->getReplay();
        Sprite* popup = card->getPopup();
        // Without a replay or a pop-up the card is still shared, only without the film picture.
        if (replay && popup) {
            auto picture = replay->get_share_image();
            picture->setPosition(popup->getPosition());
            picture->setScale(
                fitScale(0.9f * popup->getBoundingBox().size.width, picture->getContentSize().width));
            // Under the pop-up: the film shows through its window.
            card->addChild(picture, ShareSquare::kPopupZOrder - 1);
        }
    }

    // The card was in the tree only within this call, so no frame shows it. The local reference
    // keeps it alive for the rendering below.
    card->removeFromParentAndCleanup(true);
    RefPtr<GameScene> self(this);
    // Drawn, encoded and written on the writer thread; the share follows when the file is there.
    target->renderToFile(card, kShareFile, [self, text](bool ok, const std::string& path) {
        // The host is not asked after a failed write, so touches are turned on here.
        if (!ok) {
            log("share: %s was not written", path.c_str());
            Director::getInstance()->setTouchDispatchEnabled(true);
            return;
        }
        // The pictures are needed until the card has been rendered, so they are released here and
        // not right after renderToFile is called.
        TextureCache::getInstance().release(ShareSquare::images());
        self->lastSharePath = path;
        self->lastShareText = text;
        platform::PlatformManager::share(path, text);
    });
}

// Returns the label of the first bucket whose bound lies above the score, so a bound belongs to
// the next bucket: 4 gives "<5", 5 gives "5-10", 10 gives "10-20". A score of 220 gives the empty
// label, and 500 passes the whole table and gets ">500". The bounds must stay in rising order.
std::string GameScene::scoreBucket(int score) {
    struct Bucket {
        int below;
        const char* label;
    };
    // Two ranges have no label of their own: they are logged with an empty one.
    static constexpr Bucket kBuckets[] = {
        {5, "<5"},        {10, "5-10"},     {20, "10-20"}, {50, "20-50"},    {75, "50-75"}, {100, "75-100"},
        {150, "100-150"}, {200, "150-200"}, {250, ""},     {300, "250-300"}, {400, ""},     {500, "400-500"},
    };
    for (const Bucket& bucket : kBuckets)
        if (score < bucket.below) return bucket.label;
    return ">500";
}

void GameScene::sendAnalitycsOnGameOver() {
    platform::Plugins::analytics().logEvent("SCORES", "GAME_OVER_SCORE", scoreBucket(gameplay->getScore()),
                                            0);
}

/*
 * Sets up one run of the game and routes input and events between its parts. createScene() makes
 * the physics scene and prepare() fills the layer: play layer, HUD, coin counter and, if it can be
 * made, the gift button. Touches pass through onTouchBegan() to the play layer, which reports back
 * through gameplay_start() and gameplay_gameover(). The crash starts timers that end by arming a
 * restart, and the next tap then replaces the whole scene, so no state here is reset for another
 * run.
 */
#include "app/RunScene.h"

#include <utility>

#include "app/SpaceDirector.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/TransitionFade.h"
#include "game/hub/Game.h"
#include "game/progress/Gift.h"
#include "game/progress/GiftButton.h"
#include "game/screens/CoinsAmmountSprite.h"
#include "game/screens/HudLayer.h"
#include "game/screens/PauseLayer.h"
#include "game/world/Gameplay.h"
#include "platform/Plugins.h"
#include "sp/SPButton.h"
#include "sp/SPWorldTime.h"

using namespace engine;

RefPtr<Scene> RunScene::createScene() {
    auto scene = Scene::createWithPhysics();
    auto layer = RunScene::create();
    // Without a layer the caller gets the bare physics scene; without a scene it gets null.
    if (!scene || !layer) return scene;
    // The layer needs the scene's physics world, which init() has no access to, so this second
    // step must follow create().
    layer->prepare(*scene);
    scene->addChild(layer);
    return scene;
}

RefPtr<RunScene> RunScene::create() {
    return makeInitialized<RunScene>();
}

RunScene::~RunScene() = default;

bool RunScene::init() {
    return Layer::init();
}

void RunScene::prepare(Scene& scene) {
    physicsWorld = scene.getPhysicsWorld();
    physicsWorld->setGravity({0.f, 0.f});
    physicsWorld->setSpeed(8.f);
    physicsWorld->setSubsteps(8);

    auto play = Gameplay::create();
    play->setPhysicsWorld(physicsWorld);
    // The delegate's methods use hud and coinsCounter without a null check, and both are set
    // further down. The play layer must therefore not report a start or a crash before prepare()
    // has finished.
    play->setDelegate(this);
    addChild(play);
    gameplay = play;
    physicsWorld->onContactBegin = [this](PhysicsContact& contact) {
        return gameplay ? gameplay->onContactBegin(contact) : false;
    };

    // Every touch no layer above takes goes to the play layer (or, after the run, restarts).
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    auto heads = HudLayer::create();
    addChild(heads);
    hud = heads;
    gameplay->setHud(hud);
    if (SPButton* pause = hud->getPauseButton())
        pause->setVoidTouchDownCallback([this] { did_select_pause(); });

    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event*) { onKeyReleased(key); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    const Size size = getContentSize();
    auto counter = CoinsAmmountSprite::createWithHeight(size.height * 0.035f);
    counter->setAnchorPoint({0.5f, 0.5f});
    // Puts the counter's right edge 5% of the width from the screen's edge. With a width of 1080
    // and a counter 200 wide, the centre is at 1080 - 54 - 100 = 926 and the right edge at 1026.
    counter->setPosition(size.width - size.width * 0.05f - counter->getContentSize().width * 0.5f,
                         size.height * 0.96f);
    counter->setTouchAreaScale(2.f);
    addChild(counter, 10);
    coinsCounter = counter;
    hud->setCoinsCounter(coinsCounter);
    hud->refresh_coins(0.f);

    // Where the main menu puts it, until the menu lands.
    const float cw = SpaceDirector::getInstance()->getFHDAspectSize().width;
    // The button's size follows the width of the aspect box: 1080 gives 162 by 172.53. The button
    // is optional, so gameplay_start() checks the pointer.
    if (auto gift = GiftButton::create({0.15f * cw, 0.15f * cw * 1.065f})) {
        gift->setPosition(size.width * 0.5f, size.height * 0.15f);
        gift->setVoidTouchDownCallback([this] { did_select_gift(); });
        addChild(gift);
        giftButton = gift;
    }
}

void RunScene::did_select_gift() {
    // Stands in for the gift pop-up, which pays the same reward and restarts the wait.
    if (!Gift::is_gift_ready() || !SPWorldTime::getInstance()->getDidSyncAfterBackground()) return;
    // The reward is read and paid before the gift is marked as received.
    Game::addCoins(Gift::get_gift_reward());
    Gift::set_receive_gift();
    hud->refresh_coins(0.f);
    giftButton->update(0.f);
}

void RunScene::onExit() {
    // The world outlives this layer by a moment during a fade: it must not call back into it.
    if (physicsWorld) physicsWorld->onContactBegin = nullptr;
    Layer::onExit();
}

void RunScene::cleanup() {
    if (physicsWorld) physicsWorld->onContactBegin = nullptr;
    // The world belongs to the scene and may go away after this, so the pointer is dropped;
    // onExit() only detaches the callback and keeps it.
    physicsWorld = nullptr;
    Layer::cleanup();
}

// A touch has three possible ends. Once the restart is armed it starts the next run; between the
// crash and that moment it is claimed and ignored; during the run the play layer decides whether
// to claim it.
bool RunScene::onTouchBegan(Touch* touch, Event* event) {
    if (restartArmed) {
        restart();
        return true;
    }
    if (!gameplay || gameplay->getOver()) return true;
    return gameplay->onTouchBegan(touch, event);
}

void RunScene::did_select_pause() {
    if (!pauseLayer) {
        auto layer = PauseLayer::create();
        // Leaves before pausing: a paused run without a pop-up would have no resume button.
        if (!layer) return;
        layer->getResumeButton()->setVoidTouchDownCallback([this] { did_select_resume(); });
        addChild(layer, 600);
        pauseLayer = layer;
    }
    // Also reached when the pop-up is already up, in which case no second one is added.
    gameplay->pause();
}

void RunScene::did_select_resume() {
    if (!pauseLayer) return;
    // The pointer is cleared before the fade begins, not after it. A second resume during the fade
    // then finds nothing to do, and a pause during the fade makes a new pop-up.
    PauseLayer* leaving = std::exchange(pauseLayer, nullptr);
    leaving->removeMe([this, leaving] {
        leaving->removeFromParentAndCleanup(true);
        // A pause asked for while this one faded out keeps the run paused.
        if (!pauseLayer) gameplay->resume();
    });
}

void RunScene::onKeyReleased(KeyCode key) {
    if (key == KeyCode::Back && pauseLayer) did_select_resume();
}

void RunScene::gameplay_start() {
    hud->animateGameStart();
    if (giftButton) {
        giftButton->fade_out(0.3f);
        // Switched off at once, without waiting for the 0.3 second fade.
        giftButton->setActive(false);
    }
    coinsCounter->fade_in(0.3f, 0.f);
}

void RunScene::gameplay_gameover(int /*score*/) {
    if (Label* label = coinsCounter->getCoinsLabel()) label->setColor({255, 255, 255});
    // This and the next sequence are separate actions, so both delays count from the crash: the
    // spotlight comes at 0.4 seconds and the restart is armed at 1 second. The crash point is read
    // when the spotlight is shown.
    runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create([this] {
                                    hud->show_spotlight(gameplay->getCrashPoint());
                                })}));
    runAction(Sequence::create(
        {DelayTime::create(kRestartDelay), CallFunc::create([this] { restartArmed = true; })}));
    Game::getInstance()->setGameoverCount(Game::getInstance()->getGameoverCount() + 1);
    // A score of zero is not submitted. The value comes from Game, not from the method's argument.
    if (Game::getScore() > 0)
        platform::Plugins::gameServices().submitScore("poseling_highscore", Game::getScore());
}

void RunScene::restart() {
    // restartArmed stays set during the fade, so further taps still arrive here. Without this flag
    // each of them would replace the scene again.
    if (restarting) return;
    restarting = true;
    Director::getInstance()->replaceScene(
        TransitionFade::create(kRestartFade, createScene(), {247, 243, 83}));
}

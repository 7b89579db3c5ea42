#include "app/GameApplication.h"

#include <memory>

#include "app/PreloadScreen.h"
#include "app/SkeletonCatalogue.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/WindowFocusListener.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/hub/GameScene.h"
#include "game/hub/ScreenImages.h"
#include "game/progress/Gift.h"
#include "game/world/PhysicsShapeCache.h"
#include "platform/AdManager.h"
#include "platform/PlatformManager.h"
#include "platform/Plugins.h"
#include "sp/SPFileModel.h"
#include "sp/SPTimers.h"
#include "sp/SPWorldTime.h"

using namespace engine;

namespace {
std::unique_ptr<GameApplication>& applicationSlot() {
    static std::unique_ptr<GameApplication> app;
    return app;
}

constexpr const char* kFixedTextures[] = {
    "coins/coin_blur.png", "universal/crash_sign.png",    "universal/game_over_spotlight.png",
    "universal/ring.png",  "tutorial/tutorial_floor.png", "gift/background.png",
};
}  // namespace

GameApplication* startNativeApplication() {
    engine::log("main: native start, creating the application");
    applicationSlot() = std::make_unique<GameApplication>();
    return applicationSlot().get();
}

void shutdownNativeApplication() {
    applicationSlot().reset();
}

GameApplication::GameApplication() : hubSceneFactory_([] { return GameScene::createScene(); }) {}
GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

bool GameApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // The host made the view before this point (as on Android). Without a design size the
    // layout would follow every resize, so the first frame size becomes the design size.
    if (director->getDesignResolutionSize().empty()) {
        Size frame = director->getFrameSize();
        director->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::ShowAll);
    }

    auto space = SpaceDirector::getInstance();
    FileUtils::getInstance().setSearchPaths(space->getResourceSearchPaths());
    director->setContentScaleFactor(space->getContentScaleFactor());
    // The hub's pictures decode on the texture cache's workers while the splash shows, so
    // the frame that builds the hub finds them ready.
    TextureCache::getInstance().prefetch(ScreenImages::start());
    TextureCache::getInstance().prefetch(ScreenImages::hub());
    // The sounds decode on a worker meanwhile too; they are ready when the hub comes.
    SoundDirector::preload_sounds();

    if (Game::getSession() != 0) platform::PlatformManager::morrowbyPromotionLoad();
    platform::AdManager::getInstance()->show_BannerAd();

    // Android: the splash runs first and the rest follows it.
    auto splash = PreloadScreen::createScene();
    director->runWithScene(splash);
    splash->runAction(Sequence::create(
        {DelayTime::create(kSplashSeconds), CallFunc::create([this] { didFinishLaunchingSplashScreen(); })}));

    Game::addSession(1);
    return true;
}

void GameApplication::didFinishLaunchingSplashScreen() {
    platform::Plugins::analytics().init();
    platform::Plugins::gameServices().init();
    if (Game::is_gplay_connected()) platform::Plugins::gameServices().signIn();

    SPTimers::getInstance()->set_timer_sync_world(Gift::kTimerKey);
    SPWorldTime::getInstance()->init();

    // The body files are in the largest class's pixels; the director knows the factor.
    const float physicsScale = SpaceDirector::getInstance()->getPhysicsParserPtmFactor();
    PhysicsShapeCache::getInstance()->addShapesWithFile("physics/camera_fields.plist", physicsScale);
    PhysicsShapeCache::getInstance()->addShapesWithFile("physics/chars.plist", physicsScale);

    preloadAssets();

    if (auto hub = hubSceneFactory_()) Director::getInstance()->replaceScene(hub);
    AudioEngine::getInstance().finishPreloading();
    Game::addSession(1);
}

void GameApplication::preloadAssets() {
    // The office characters' film pictures are not among them: the coins tube's film decodes
    // its own when it is made, so unlocking more characters costs no memory before then.
    std::vector<std::string> textures(std::begin(kFixedTextures), std::end(kFixedTextures));
    for (const auto& file : textures)
        TextureCache::getInstance().addImageAsync(file, [this](Texture* t) { preloadTextureCallBack(t); });

    preloadGameSkeletons();
}

void GameApplication::preloadTextureCallBack(Texture*) {}

void GameApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SPWorldTime::getInstance()->application_become_not_active();
    // Nothing may be lost if the system ends the app while it is away.
    UserDefault::getInstance()->flush();
    SPFileModel::waitForWrites();
}

void GameApplication::applicationDidLoseFocus() {
    if (Scene* scene = Director::getInstance()->getRunningScene()) notifyWindowFocusLost(*scene);
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SPWorldTime::getInstance()->application_become_active();
}

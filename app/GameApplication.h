#pragma once
// The game's application object: configures the view for the device's size class, counts
// the session, shows the splash (this is the Android build) and then prepares the services,
// sounds, body files, textures and skeletons before the hub scene runs.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/runtime/Application.h"

namespace engine {
class Scene;
class Texture;
}  // namespace engine

class GameApplication : public engine::Application {
  public:
    // Makes the scene that follows the splash. The game's hub scene by default; the runner
    // and tests may replace it.
    using HubSceneFactory = std::function<engine::RefPtr<engine::Scene>()>;

    GameApplication();
    ~GameApplication() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Desktop only: the window lost focus or is being minimised; the running scene hears of it.
    void applicationDidLoseFocus();

    void didFinishLaunchingSplashScreen();
    void preloadAssets();
    void preloadTextureCallBack(engine::Texture* texture);

    void setHubSceneFactory(HubSceneFactory factory) { hubSceneFactory_ = std::move(factory); }

    static constexpr float kSplashSeconds = 2.f;

  private:
    HubSceneFactory hubSceneFactory_;
};

// The native start hook: logs one line under the tag "main" and creates the application,
// which lives until the process ends (or until shutdownNativeApplication, for tests).
GameApplication* startNativeApplication();
void shutdownNativeApplication();

#pragma once
// A scene that replaces the running scene through a colour: over the first half of the
// duration the old scene fades to the colour, then the next scene starts (enters) under the
// colour, which fades out over the second half; then the Director runs the next scene.
// Used as Director::replaceScene(TransitionFade::create(duration, next, colour)).
// The old scene is the one running when the transition is made; it is drawn frozen (the
// Director has exited it) while it fades out. Touches reach neither scene meanwhile.

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
  public:
    // None without a next scene.
    static RefPtr<TransitionFade> create(float duration, Scene* next,
                                         const Color3B& color = Color3B::black());
    TransitionFade();
    ~TransitionFade() override;

    Scene* getInScene() const { return inScene_.get(); }
    float getDuration() const { return duration_; }
    // Opacity of the colour now (0 to 255).
    uint8_t getCoverOpacity() const;

    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) override;

  private:
    void showInScene();

    RefPtr<Scene> outScene_;
    RefPtr<Scene> inScene_;
    Color3B color_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    bool inSceneShown_ = false;
    bool handedOver_ = false;
};

}  // namespace engine

/*
 * Shows one of two scenes under a window-sized quad whose opacity rises and then falls, changing
 * scenes at the middle. update drives it: at half the duration it calls showInScene, at the end it
 * hands the in-scene to the Director. visit only reads the state update leaves, and cleanup covers
 * a teardown before the hand-over.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<TransitionFade> TransitionFade::create(float duration, Scene* next, const Color3B& color) {
    if (!next) return nullptr;
    auto transition = make<TransitionFade>();
    if (!transition->init()) return nullptr;
    Director* director = Director::getInstance();
    transition->outScene_ = director->getRunningScene();
    transition->inScene_ = next;
    transition->color_ = color;
    // A negative duration becomes 0, and then the first update both shows the in-scene and hands
    // it over.
    transition->duration_ = std::max(0.f, duration);
    return transition;
}

TransitionFade::TransitionFade() = default;
TransitionFade::~TransitionFade() = default;

uint8_t TransitionFade::getCoverOpacity() const {
    float half = duration_ * 0.5f;
    // With no duration there is nothing to divide by: the cover is full until the in-scene shows,
    // then gone.
    if (half <= 0.f) return inSceneShown_ ? 0 : 255;
    // With a duration of 2, elapsed times of 0.5 and 1.5 both give 0.5, which rounds to an opacity
    // of 128.
    float t = elapsed_ < half ? elapsed_ / half : 1.f - (elapsed_ - half) / half;
    return static_cast<uint8_t>(std::clamp(t, 0.f, 1.f) * 255.f + 0.5f);
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionFade::showInScene() {
    inSceneShown_ = true;
    outScene_.reset();
    if (!inScene_->isRunning()) inScene_->onEnter();
}

void TransitionFade::update(float dt) {
    if (handedOver_) return;
    elapsed_ += dt;
    // Comes before the end check, so that one long step still enters the in-scene before handing
    // it over.
    if (!inSceneShown_ && elapsed_ >= duration_ * 0.5f) showInScene();
    if (elapsed_ >= duration_) {
        elapsed_ = duration_;
        handedOver_ = true;
        // The in-scene is already running: the Director does not enter it again.
        Director::getInstance()->replaceScene(inScene_);
    }
}

void TransitionFade::cleanup() {
    // Torn down before the hand-over (the Director went away): the in-scene goes with us.
    if (!handedOver_ && inScene_ && inScene_->isRunning()) {
        inScene_->onExit();
        inScene_->cleanup();
    }
    Scene::cleanup();
}

void TransitionFade::visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) {
    Scene* shown = inSceneShown_ ? inScene_.get() : outScene_.get();
    // outScene_ is null when no scene was running at creation; the first half then draws just the
    // cover.
    if (shown) shown->visit(renderer, parentState, parentCascadesColor);
    uint8_t opacity = getCoverOpacity();
    if (opacity == 0) return;
    Size size = Director::getInstance()->getWinSize();
    renderer.drawSolidQuad(
        {Vec2(0.f, 0.f), Vec2(size.width, 0.f), Vec2(size.width, size.height), Vec2(0.f, size.height)},
        Color4B(color_, opacity));
}

}  // namespace engine

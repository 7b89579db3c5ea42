/*
 * Runs the game one frame at a time and maps between frame pixels and design points. A requested
 * scene waits in nextScene_ until the next step starts, so scenes change between frames and not in
 * the middle of one. Each step then updates the scheduler, actions, physics and queued main-thread
 * tasks in that order, and ends by deciding whether to draw. That decision compares the services'
 * running counters with the values kept from the previous check, plus a redraw flag that other
 * calls set.
 */
#include "engine/runtime/Director.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
std::unique_ptr<Director>& instanceSlot() {
    static std::unique_ptr<Director> instance;
    return instance;
}
}  // namespace

Director* Director::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new Director());
    return slot.get();
}

Director* Director::getInstanceIfAlive() {
    return instanceSlot().get();
}

void Director::destroyInstance() {
    auto& slot = instanceSlot();
    if (!slot) return;
    // The slot stays filled until the end, so scene callbacks that call getInstance() during
    // teardown reach this Director and don't create a second one.
    Director* d = slot.get();
    // Tear the scenes down while the services they call still exist.
    for (RefPtr<Scene>* scene : {&d->runningScene_, &d->nextScene_}) {
        if (!*scene) continue;
        if ((*scene)->isRunning()) (*scene)->onExit();
        (*scene)->cleanup();
        scene->reset();
    }
    d->overlayNode_.reset();
    d->actionManager_.removeAllActions();
    d->scheduler_.unscheduleAll();
    slot.reset();
}

Director::Director() : eventDispatcher_(std::make_unique<EventDispatcher>()) {}
Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    nextScene_ = scene;
    needsRedraw_ = true;
}

void Director::switchToNextScene() {
    // Taken out before any callback runs, so a replaceScene() made from onExit or onEnter stays
    // pending for the next frame.
    RefPtr<Scene> next = std::move(nextScene_);
    if (runningScene_) {
        runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_ = next;
    if (runningScene_) {
        // A transition has already entered the scene it hands over.
        if (!runningScene_->isRunning()) runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::mainLoopStep() {
    stepFrame(kFrameTime);
}

void Director::stepFrame(float dt) {
    if (!animating_) return;
    // The input handled since the last step is this step's: what a tap builds costs this frame.
    const double start = steadySeconds() - std::exchange(inputSeconds_, 0.0);
    const double startCpu = threadCpuSeconds() - std::exchange(inputCpuSeconds_, 0.0);
    if (nextScene_) switchToNextScene();
    scheduler_.update(dt);
    // The time scale is read after the scheduler ran, so a change made by a scheduled callback
    // already holds for this frame's actions and physics.
    actionManager_.update(dt * scheduler_.getTimeScale());
    if (runningScene_) {
        if (PhysicsWorld* world = runningScene_->getPhysicsWorld())
            world->step(dt * scheduler_.getTimeScale());
    }
    // Drained tasks have no counter in frameChangedSomething(), so they ask for the redraw through
    // the flag.
    if (MainThreadQueue::shared().drain() > 0) needsRedraw_ = true;
    if (afterFrame_) afterFrame_();
    ++totalFrames_;
    timing_.logicSeconds = steadySeconds() - start;
    timing_.logicCpuSeconds = threadCpuSeconds() - startCpu;
    if (!drawEachFrame_) return;
    // The check comes first in the condition because it also stores the counters, which must stay
    // current even when unchanged frames are drawn anyway.
    if (frameChangedSomething() || !skipUnchangedFrames_) drawScene();
}

bool Director::frameChangedSomething() {
    bool changed = needsRedraw_;
    uint64_t runs = scheduler_.getRunCount();
    uint64_t steps = actionManager_.getStepCount();
    uint64_t dispatches = eventDispatcher_->getDispatchCount();
    changed =
        changed || runs != lastSchedulerRuns_ || steps != lastActionSteps_ || dispatches != lastDispatches_;
    lastSchedulerRuns_ = runs;
    lastActionSteps_ = steps;
    lastDispatches_ = dispatches;
    return changed;
}

void Director::drawScene() {
    if (!renderer_ || !runningScene_) return;
    const double start = steadySeconds();
    // Cleared before drawing, so a redraw asked for during drawFrame() survives to the next frame.
    needsRedraw_ = false;
    ++drawnFrames_;
    renderer_->drawFrame(*runningScene_);
    timing_.lastDrawEnd = steadySeconds();
    timing_.drawSeconds = timing_.lastDrawEnd - start;
    ++timing_.draws;
}

void Director::setOverlayNode(Node* node) {
    overlayNode_ = node;
}

void Director::setFrameSize(const Size& pixels) {
    frameSize_ = pixels;
    needsRedraw_ = true;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    designSize_ = {width, height};
}

Size Director::getWinSize() const {
    return designSize_.empty() ? frameSize_ : designSize_;
}

float Director::getViewScale() const {
    Size win = getWinSize();
    if (win.empty()) return 1.f;
    // The smaller ratio lets both sides fit: a 720 x 1080 design on a 1080 x 1920 frame gives
    // min(1.5, 1.78) = 1.5.
    return std::min(frameSize_.width / win.width, frameSize_.height / win.height);
}

// Show-all: everything of the design area is visible, so the visible area is the design area.
Size Director::getVisibleSize() const {
    return getWinSize();
}
Vec2 Director::getVisibleOrigin() const {
    return {};
}

Rect Director::getViewportRect() const {
    float s = getViewScale();
    Size win = getWinSize();
    float w = win.width * s, h = win.height * s;
    // Splits the leftover evenly: with that 1.5 scale the area is 1080 x 1620, so y starts at
    // (1920 - 1620) / 2 = 150.
    return {(frameSize_.width - w) * 0.5f, (frameSize_.height - h) * 0.5f, w, h};
}

Vec2 Director::convertToGL(const Vec2& p) const {
    Rect vp = getViewportRect();
    float s = getViewScale();
    // Measures y up from the viewport's bottom edge: in the same example pixel y 1770 becomes 0
    // and pixel y 150 becomes 1620 / 1.5 = 1080.
    return {(p.x - vp.origin.x) / s, (vp.origin.y + vp.size.height - p.y) / s};
}

Vec2 Director::convertToUI(const Vec2& p) const {
    Rect vp = getViewportRect();
    float s = getViewScale();
    return {vp.origin.x + p.x * s, vp.origin.y + vp.size.height - p.y * s};
}

}  // namespace engine

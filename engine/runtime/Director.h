#pragma once
// The frame loop's owner: the running scene, the scheduler, the action manager, the event
// dispatcher and the view's metrics. One frame (mainLoopStep) is, in order: switch to a
// pending scene, run the scheduler and the actions with dt times the time scale, step the
// running scene's physics (contacts are delivered after the step), drain the main-thread
// queue, then draw. The game runs at a fixed 1/60 s per frame whatever the display does.

#include <functional>
#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class Node;
class Renderer;
class Scene;

enum class ResolutionPolicy {
    ShowAll,  // the whole design area is visible, letterboxed to keep its aspect
};

class Director {
  public:
    static constexpr float kFrameTime = 1.f / 60.f;

    static Director* getInstance();
    // None while no Director exists (during start-up and after destroyInstance).
    static Director* getInstanceIfAlive();
    // Ends the running scene and drops every service; the next getInstance() starts afresh.
    static void destroyInstance();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    EventDispatcher& getEventDispatcher() { return *eventDispatcher_; }

    // Scenes. The switch happens at the start of the next frame. A transition scene (see
    // TransitionFade) is itself a scene that swaps in its target when it is done.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }

    // One frame of kFrameTime seconds. Does nothing while the loop is stopped.
    void mainLoopStep();
    // The same with another dt (benchmarks, tests).
    void stepFrame(float dt);
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getAnimationInterval() const { return kFrameTime; }

    // Background and foreground: a stopped loop runs no frames.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Asks the host to leave its main loop after this frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    // Touch dispatching on and off (input arriving while off is dropped).
    void setTouchDispatchEnabled(bool enabled) { touchDispatchEnabled_ = enabled; }
    bool isTouchDispatchEnabled() const { return touchDispatchEnabled_; }

    // View metrics. The frame size is in pixels; the design size is what the game lays out
    // in; with ShowAll the design area is scaled uniformly to fit and centred.
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    // The size the game lays out in (the design size once one is set, else the frame size).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The design area's rectangle on the frame, in pixels with the origin at the top-left.
    Rect getViewportRect() const;
    // Pixels per design point.
    float getViewScale() const;
    // A frame pixel (origin top-left, y down) to a design point (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& framePixel) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    // Art scale: design points per texture pixel is 1 / factor.
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // The renderer that draws each frame; none in logic-only tests.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // The colour the frame is cleared to.
    void setClearColor(const Color4B& color) { clearColor_ = color; }
    const Color4B& getClearColor() const { return clearColor_; }

    // Drawn above the running scene (the host activity's own views in front of the game). It
    // takes no part in the frame step and survives scene changes; none removes it.
    void setOverlayNode(Node* node);
    Node* getOverlayNode() const { return overlayNode_.get(); }

    // Headless runs may skip drawing the frames nobody looks at; drawScene() then draws the
    // current state on demand (before a screenshot).
    void setDrawEachFrame(bool draw) { drawEachFrame_ = draw; }
    bool isDrawEachFrame() const { return drawEachFrame_; }
    void drawScene();

    // A window skips drawing and presenting a frame when nothing on screen can have changed
    // since the last presented one. Game code only runs from input, scheduled updates and
    // callbacks, actions, main-thread tasks (finished loads) and scene switches, so a frame
    // that ran none of them shows the same picture. Anything else that changes the picture
    // (the host's own calls, an exposed window) asks for a redraw.
    void setSkipUnchangedFrames(bool skip) { skipUnchangedFrames_ = skip; }
    bool isSkipUnchangedFrames() const { return skipUnchangedFrames_; }
    void setNeedsRedraw() { needsRedraw_ = true; }
    // Frames actually drawn (presented, in a window).
    uint64_t getDrawnFrames() const { return drawnFrames_; }

    // Called after every frame's logic, before drawing (the runner's hooks use it).
    void setAfterFrameHook(std::function<void()> hook) { afterFrame_ = std::move(hook); }

    // Wall time of the work, for frame statistics; it never feeds back into the game.
    struct FrameTiming {
        // The last frame's logic step, with the input handled just before it (addInputTime).
        double logicSeconds = 0.0;
        // The same step in the main thread's processor time: without the time the system
        // gave to other programs meanwhile.
        double logicCpuSeconds = 0.0;
        double drawSeconds = 0.0;  // the last drawScene(), drawing and presenting
        uint64_t draws = 0;        // drawScene() calls that drew so far
        double lastDrawEnd = 0.0;  // steady-clock seconds at the end of the last draw
    };
    const FrameTiming& getFrameTiming() const { return timing_; }
    // Input the host handled (wall and processor seconds) before the next step: a tap that
    // builds a screen costs the frame it lands in, so that step's timing counts it.
    void addInputTime(double seconds, double cpuSeconds) {
        inputSeconds_ += seconds;
        inputCpuSeconds_ += cpuSeconds;
    }

  private:
    Director();
    ~Director();
    friend struct std::default_delete<Director>;

    void switchToNextScene();

    Scheduler scheduler_;
    ActionManager actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    RefPtr<Node> overlayNode_;
    Renderer* renderer_ = nullptr;
    std::function<void()> afterFrame_;
    FrameTiming timing_;
    double inputSeconds_ = 0.0;
    double inputCpuSeconds_ = 0.0;

    bool frameChangedSomething();

    uint64_t totalFrames_ = 0;
    uint64_t drawnFrames_ = 0;
    uint64_t lastSchedulerRuns_ = 0;
    uint64_t lastActionSteps_ = 0;
    uint64_t lastDispatches_ = 0;
    bool needsRedraw_ = true;
    bool skipUnchangedFrames_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool touchDispatchEnabled_ = true;
    bool drawEachFrame_ = true;
    Size frameSize_{1080.f, 1920.f};
    Size designSize_;
    float contentScaleFactor_ = 1.f;
    Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace engine

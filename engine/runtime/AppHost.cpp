/*
 * Hosts the engine in an SDL window or, headless, on a software renderer: it sets up video, paces
 * the frames and turns SDL events into touches, wheel moves and key presses. init() has to succeed
 * before run() or runOneFrame(); after that each step goes through stepFrame(), which refits the
 * frame rectangle and then lets the Director advance. Positions travel from window coordinates to
 * output pixels, then to pixels inside the centred portrait frame, and last through the Director's
 * convertToGL() to the EventDispatcher. Real events and the inject methods end in the same
 * dispatcher calls. The background flag, the quit flag and the finger table are shared between the
 * event handling and the loop.
 */
#include "engine/runtime/AppHost.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/System.h"
#include "engine/scene/Scene.h"

namespace engine {

// Input is handled before the frame's step, and what a tap builds costs that frame: the
// Director counts the handling in the step. Handling within handling counts once.
class AppHost::InputTiming {
  public:
    // The depth counter decides which object measures: the one that finds 0 is the outer one,
    // later ones just count. A space key shows it: handleEvent() raises the depth to 1,
    // injectTap() leads to injectTouchDown() at depth 2, and the outer object alone reports the
    // time.
    explicit InputTiming(AppHost& host) : host_(host), outer_(host.inputDepth_++ == 0) {
        if (!outer_) return;
        start_ = steadySeconds();
        startCpu_ = threadCpuSeconds();
    }
    // The depth drops before the early return, so nested objects balance the counter too. Being a
    // destructor, this also runs when the handling leaves through a break or an early return.
    ~InputTiming() {
        --host_.inputDepth_;
        if (!outer_) return;
        // A handler may have ended the Director.
        if (Director* director = Director::getInstanceIfAlive())
            director->addInputTime(steadySeconds() - start_, threadCpuSeconds() - startCpu_);
    }
    InputTiming(const InputTiming&) = delete;
    InputTiming& operator=(const InputTiming&) = delete;

  private:
    AppHost& host_;
    bool outer_;
    double start_ = 0.0;
    double startCpu_ = 0.0;
};
namespace {
constexpr int kDefaultHeadlessWidth = 1080;
constexpr int kDefaultHeadlessHeight = 1920;
// After a stall (a debugger, a dragged window) the game does not race to catch up.
constexpr double kMaxCatchUpSeconds = 0.25;
// Bounds the steps taken before events are polled again, so slow frames can't shut out input. Time
// not used up stays pending for the next pass.
constexpr int kMaxStepsPerIteration = 4;

EventDispatcher& dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

// Stores the options and nothing more; whatever can fail waits for init(), which reports it by its
// return value.
AppHost::AppHost(AppHostOptions options) : options_(std::move(options)) {}

// Takes things down in the reverse of their dependence: the Director lets go of the renderer
// (unless it has been given another one), System forgets the window, then the renderer goes before
// the window it draws to, and video stops last. The checks let this run after an init() that
// stopped halfway.
AppHost::~AppHost() {
    if (Director* director = Director::getInstanceIfAlive())
        if (director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
    if (window_) System::setWindow(nullptr);
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns false at the first failure and leaves what was already made to the destructor. The
// Director is not touched until a renderer exists.
bool AppHost::init() {
    if (options_.headless) {
        int w = options_.width > 0 ? options_.width : kDefaultHeadlessWidth;
        int h = options_.height > 0 ? options_.height : kDefaultHeadlessHeight;
        renderer_ = SdlRenderer::createSoftware(w, h);
        if (!renderer_) return false;
    } else {
        // A click that brings the window to the front also acts, as on the desktop's other
        // windows (SDL drops it by default).
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("host: no video: %s", SDL_GetError());
            return false;
        }
        sdlStarted_ = true;
        int w = options_.width, h = options_.height;
        // Written as a negated comparison so that NaN is replaced as well as zero and negative
        // values.
        if (!(options_.portraitAspect > 0.f)) options_.portraitAspect = 9.f / 16.f;
        // The preset size stands in when SDL can't tell the display's bounds; at 9:16 it leads to
        // a window of 486 by 864.
        SDL_Rect usable{0, 0, 540, 960};
        SDL_GetDisplayUsableBounds(0, &usable);
        // If either side is missing, both are worked out anew. A usable area of 1920 by 1040 gives
        // a box of 1728 by 936, and at 9:16 a window of 527 by 936.
        if (w <= 0 || h <= 0) {
            // A portrait window that fits the display's usable area.
            PixelRect box = fitAspect(static_cast<int>(usable.w * 0.9), static_cast<int>(usable.h * 0.9),
                                      options_.portraitAspect);
            w = box.w;
            h = box.h;
        }
        // The minimum is cut to the display first, so that raising the size to it can't push the
        // window past the usable area. A larger size asked for in the options is kept as it is.
        int minW = std::clamp(options_.minWindowWidth, 0, usable.w);
        int minH = std::clamp(options_.minWindowHeight, 0, usable.h);
        w = std::max(w, minW);
        h = std::max(h, minH);
        // With high DPI allowed, the window's size and the renderer's output size may differ, so
        // pointer positions have to be scaled in windowToFramePixels().
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("host: no window: %s", SDL_GetError());
            return false;
        }
        renderer_ = SdlRenderer::createForWindow(window_);
        if (!renderer_) return false;
        // Below this the buttons and labels stop being usable. Set once the renderer exists:
        // making a GL renderer recreates the X window, which loses the size hints the window
        // manager enforces.
        if (minW > 0 && minH > 0) SDL_SetWindowMinimumSize(window_, minW, minH);
        rememberWindowedPlacement();
        System::setWindow(window_);
    }
    syncFrameSize();
    Director::getInstance()->setRenderer(renderer_.get());
    // A headless run skips drawing unless asked for it; saveScreenshot() then draws the scene on
    // demand. Skipping unchanged frames is for windows alone.
    Director::getInstance()->setDrawEachFrame(!options_.headless || options_.drawEveryFrame);
    Director::getInstance()->setSkipUnchangedFrames(!options_.headless);
    return true;
}

PixelRect AppHost::fitAspect(int width, int height, float aspect) {
    if (width <= 0 || height <= 0 || !(aspect > 0.f)) return {0, 0, std::max(width, 0), std::max(height, 0)};
    int w = width, h = height;
    if (static_cast<float>(width) > static_cast<float>(height) * aspect) {
        // The lower bound of 1 keeps a narrow box from vanishing: height 10 at aspect 0.01 gives
        // 0.1, which rounds to 0.
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * aspect)));
    } else {
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) / aspect)));
    }
    w = std::min(w, width);
    h = std::min(h, height);
    return {(width - w) / 2, (height - h) / 2, w, h};
}

// Fits the size first, because the room left for the position depends on it. In an area of 1920 by
// 1040 at the origin, a window of 800 by 600 at (1800, -50) keeps its size and moves to (1120, 0).
WindowPlacement AppHost::fitPlacement(const WindowPlacement& placement, const PixelRect& area, int minWidth,
                                      int minHeight) {
    if (area.empty()) return placement;
    WindowPlacement fitted = placement;
    // Limiting the minimum to the area keeps the lower bound of the clamps below from exceeding
    // the upper one, which std::clamp does not allow.
    const int minW = std::clamp(minWidth, 1, area.w), minH = std::clamp(minHeight, 1, area.h);
    fitted.width = std::clamp(placement.width, minW, area.w);
    fitted.height = std::clamp(placement.height, minH, area.h);
    // In 64 bits: a stored place near the int limits plus a width would overflow.
    const auto clampPlace = [](int at, int from, int room) {
        return static_cast<int>(std::clamp<int64_t>(at, from, static_cast<int64_t>(from) + room));
    };
    fitted.x = clampPlace(placement.x, area.x, area.w - fitted.width);
    fitted.y = clampPlace(placement.y, area.y, area.h - fitted.height);
    return fitted;
}

// Chooses the display whose usable area holds the centre of the placement, and falls back to the
// window's present display when none does, as with a monitor since unplugged. Without a window or
// readable bounds the placement comes back unchanged.
WindowPlacement AppHost::fitToDisplay(const WindowPlacement& placement) const {
    if (!window_) return placement;
    const int64_t centreX = static_cast<int64_t>(placement.x) + placement.width / 2;
    const int64_t centreY = static_cast<int64_t>(placement.y) + placement.height / 2;
    int display = SDL_GetWindowDisplayIndex(window_);
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        // The far edges are excluded, so a centre on the border of two adjoining displays belongs
        // to one of them: with areas 1920 wide side by side from 0, x 1920 is on the second.
        if (centreX >= bounds.x && centreX < static_cast<int64_t>(bounds.x) + bounds.w &&
            centreY >= bounds.y && centreY < static_cast<int64_t>(bounds.y) + bounds.h) {
            display = i;
            break;
        }
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return placement;
    return fitPlacement(placement, {usable.x, usable.y, usable.w, usable.h}, options_.minWindowWidth,
                        options_.minWindowHeight);
}

// Zero, negative and NaN aspects are ignored. Without a window the value is stored but the frame
// still covers the whole output.
void AppHost::setPortraitAspect(float aspect) {
    if (!(aspect > 0.f)) return;
    options_.portraitAspect = aspect;
    syncFrameSize();
}

// Recomputes the frame from the renderer's output: the portrait box in a window, everything when
// headless. It runs before every step, so the Director is told of a size only when it differs from
// the one it has.
void AppHost::syncFrameSize() {
    if (!renderer_) return;
    Size out = renderer_->getOutputSize();
    PixelRect frame{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    if (window_)
        frame = fitAspect(static_cast<int>(out.width), static_cast<int>(out.height), options_.portraitAspect);
    renderer_->setFrameRect(frame);
    Size size{static_cast<float>(frame.w), static_cast<float>(frame.h)};
    Director* director = Director::getInstance();
    if (!(director->getFrameSize() == size)) director->setFrameSize(size);
}

// Skips states whose rectangle is not the normal one, so windowed_ keeps the last ordinary place
// for setFullscreen() to restore. The fullscreen flag's bit is also part of SDL's desktop
// fullscreen flag, so both modes are covered.
void AppHost::rememberWindowedPlacement() {
    if (!window_) return;
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN))
        return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
    windowed_.known = true;
}

// The frame size is brought up to date first, so the step already works with a resized output. The
// counter rises before the hook, which therefore sees 1 after the first step.
void AppHost::stepFrame() {
    syncFrameSize();
    Director::getInstance()->mainLoopStep();
    ++framesRun_;
    if (frameHook_) frameHook_(framesRun_);
}

// For callers with their own loop: it handles what is queued and takes one step, whatever time has
// passed. A quit found among the events prevents the step, and false tells the caller to stop.
bool AppHost::runOneFrame() {
    SDL_Event event;
    if (!options_.headless)
        while (SDL_PollEvent(&event)) handleEvent(event);
    if (!quit_) stepFrame();
    return !quit_ && !Director::getInstance()->isEnded();
}

// The result is an exit code: 1 without a renderer or when the requested screenshot fails,
// otherwise 0. Headless frames run back to back with no clock; a frame limit of 0 means no limit.
int AppHost::run() {
    if (!renderer_) return 1;
    Director* director = Director::getInstance();
    if (options_.headless) {
        while (!quit_ && !director->isEnded()) {
            if (options_.frameLimit && framesRun_ >= options_.frameLimit) break;
            stepFrame();
        }
        if (!options_.screenshotPath.empty()) {
            if (!saveScreenshot(options_.screenshotPath)) return 1;
            log("host: screenshot written to %s", options_.screenshotPath.c_str());
        }
        return 0;
    }

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t last = SDL_GetPerformanceCounter();
    double pending = 0.0;
    while (!quit_ && !director->isEnded()) {
        if (options_.frameLimit && framesRun_ >= options_.frameLimit) break;
        SDL_Event event;
        // The timeout lets the loop conditions be checked again even if no event comes. Resetting
        // the clock and the pending time keeps the idle period from being replayed as a burst of
        // steps on waking.
        if (inBackground_ || !director->isAnimating()) {
            // Nothing to draw: sleep until something happens.
            if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
            last = SDL_GetPerformanceCounter();
            pending = 0.0;
            continue;
        }
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (quit_) break;
        uint64_t now = SDL_GetPerformanceCounter();
        pending = std::min(pending + static_cast<double>(now - last) / frequency, kMaxCatchUpSeconds);
        last = now;
        int steps = 0;
        // Steps have a fixed length and the remainder is carried over. If the frame time were 1/60
        // s, 40 ms pending would run two steps and leave about 6.7 ms.
        while (pending >= Director::kFrameTime && steps < kMaxStepsPerIteration && !quit_) {
            pending -= Director::kFrameTime;
            stepFrame();
            ++steps;
        }
        if (steps == 0) {
            double wait = Director::kFrameTime - pending;
            // Sleeps a millisecond less than needed, since SDL_Delay may overrun: 10 ms to go
            // becomes a delay of 9. Below one millisecond the result is held at 0, as a negative
            // value must not reach the unsigned conversion.
            SDL_Delay(static_cast<uint32_t>(std::max(0.0, wait * 1000.0 - 1.0)));
        }
    }
    if (!options_.screenshotPath.empty()) {
        // Drawn once more so the capture happens before present.
        Scene* scene = director->getRunningScene();
        // Without a running scene there is nothing to capture, so the requested screenshot counts
        // as failed.
        if (!scene) return 1;
        renderer_->captureNextFrame(options_.screenshotPath);
        renderer_->drawFrame(*scene);
        if (!renderer_->lastCaptureSucceeded()) return 1;
        log("host: screenshot written to %s", options_.screenshotPath.c_str());
    }
    return 0;
}

// A software renderer's picture can be read after the fact, so a new draw is needed only when the
// Director was not drawing each frame. For a window the capture has to be requested before the
// draw it should catch.
bool AppHost::saveScreenshot(const std::string& path) {
    if (!renderer_) return false;
    if (renderer_->isSoftware()) {
        if (!Director::getInstance()->isDrawEachFrame()) Director::getInstance()->drawScene();
        return renderer_->saveFrameToPng(path);
    }
    // A window's back buffer is undefined after present: draw the frame again and read it
    // back before presenting it.
    renderer_->captureNextFrame(path);
    Director::getInstance()->drawScene();
    return renderer_->lastCaptureSucceeded();
}

// The redraw is requested after the callback, so that whatever the callback changes gets shown.
void AppHost::loseFocus() {
    if (onFocusLost_) onFocusLost_();
    Director::getInstance()->setNeedsRedraw();
}

// The guard makes a minimize followed by a hide count once. Animation is stopped before the
// callback, and run() then waits for events instead of stepping.
void AppHost::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    Director::getInstance()->stopAnimation();
    if (onBackground_) onBackground_();
}

// Focus also returns to windows that never left the foreground; the guard makes that a no-op.
// Animation is running again by the time the callback is called.
void AppHost::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::getInstance()->startAnimation();
    Director::getInstance()->setNeedsRedraw();
    if (onForeground_) onForeground_();
}

// Scales by output size over window size, then subtracts the frame's corner. With a window of 960
// by 540, an output of 1920 by 1080 and a frame 608 wide at x 656, the point (480, 270) becomes
// (304, 540), the middle of the frame. Points on the side bars fall outside the frame's range, for
// example below 0.
Vec2 AppHost::windowToFramePixels(float x, float y) const {
    if (!window_) return {x, y};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Size out = renderer_->getOutputSize();
    if (ww <= 0 || wh <= 0) return {x, y};
    PixelRect frame = renderer_->getFrameRect();
    return {x * out.width / static_cast<float>(ww) - static_cast<float>(frame.x),
            y * out.height / static_cast<float>(wh) - static_cast<float>(frame.y)};
}

// Id 0 belongs to the mouse while its button is down. With fingers holding 0 and 2 the answer is
// 1, so ids stay small and are used again.
int AppHost::lowestFreeTouchId() const {
    for (int id = 0;; ++id) {
        bool used = (id == 0 && mouseDown_) || std::any_of(fingers_.begin(), fingers_.end(),
                                                           [id](const auto& f) { return f.second == id; });
        if (!used) return id;
    }
}

// Maps SDL's finger ids to the small touch ids. A finger not in the table gets an id only when
// allocation is allowed, on touching down; otherwise -1 tells handleEvent() to drop the event.
int AppHost::fingerId(SDL_FingerID finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    int id = lowestFreeTouchId();
    fingers_[finger] = id;
    return id;
}

void AppHost::handleEvent(const SDL_Event& event) {
    InputTiming timing(*this);
    Size frame = Director::getInstance()->getFrameSize();
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    loseFocus();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Tested before enterBackground() sets the flag, so the focus callback does
                    // not run again for a window already in the background.
                    if (!inBackground_) loseFocus();
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncFrameSize();
                    rememberWindowedPlacement();
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    rememberWindowedPlacement();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    Director::getInstance()->setNeedsRedraw();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            dispatcher().dispatchTouchBegan(
                0, Director::getInstance()->convertToGL(windowToFramePixels(
                       static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            dispatcher().dispatchTouchMoved(
                0, Director::getInstance()->convertToGL(windowToFramePixels(
                       static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            // Cleared before the dispatch, so a handler that injects a tap during it finds the
            // mouse's id free again.
            mouseDown_ = false;
            dispatcher().dispatchTouchEnded(
                0, Director::getInstance()->convertToGL(windowToFramePixels(
                       static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Touchpads report fractions of a notch; the precise values carry them.
            Vec2 notches(event.wheel.preciseX, event.wheel.preciseY);
            // SDL marks reversed scrolling instead of undoing it; turning the sign gives listeners
            // one direction for both settings.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            injectWheel(windowToFramePixels(static_cast<float>(event.wheel.mouseX),
                                            static_cast<float>(event.wheel.mouseY)),
                        notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Size out = renderer_ ? renderer_->getOutputSize() : Size();
            PixelRect box = renderer_ ? renderer_->getFrameRect() : PixelRect{};
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // output size directly, without the window size: 0.5 across an output of 1920 is 960,
            // less a frame corner at 656 makes 304.
            Vec2 location = Director::getInstance()->convertToGL(
                {event.tfinger.x * out.width - static_cast<float>(box.x),
                 event.tfinger.y * out.height - static_cast<float>(box.y)});
            int id = fingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (event.type == SDL_FINGERDOWN) {
                dispatcher().dispatchTouchBegan(id, location);
            } else if (event.type == SDL_FINGERMOTION) {
                dispatcher().dispatchTouchMoved(id, location);
            } else {
                // The id was read above, so the entry can go before the dispatch; the number is
                // then free for a touch injected by the handler.
                fingers_.erase(event.tfinger.fingerId);
                dispatcher().dispatchTouchEnded(id, location);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool pressed = event.type == SDL_KEYDOWN;
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE) {
                // Auto-repeat is dropped, so holding the key gives one press and, later, one
                // release.
                if (!event.key.repeat) dispatcher().dispatchKey(KeyCode::Back, pressed);
            } else if (key == SDLK_F11 && pressed && !event.key.repeat) {
                setFullscreen(!isFullscreen());
            } else if (key == SDLK_SPACE && pressed && !event.key.repeat) {
                // The middle of the frame is given in frame pixels, as injectTap() expects, so no
                // window scaling is applied.
                injectTap({frame.width * 0.5f, frame.height * 0.5f});
            }
            break;
        }
        default:
            break;
    }
}

// Takes frame pixels and an id chosen by the caller, who must use the same id for the moves and
// the release. The id is not entered in the finger table, so lowestFreeTouchId() does not see it
// as taken.
void AppHost::injectTouchDown(int id, Vec2 framePixel) {
    InputTiming timing(*this);
    dispatcher().dispatchTouchBegan(id, Director::getInstance()->convertToGL(framePixel));
}

void AppHost::injectTouchMove(int id, Vec2 framePixel) {
    InputTiming timing(*this);
    dispatcher().dispatchTouchMoved(id, Director::getInstance()->convertToGL(framePixel));
}

void AppHost::injectTouchUp(int id, Vec2 framePixel) {
    InputTiming timing(*this);
    dispatcher().dispatchTouchEnded(id, Director::getInstance()->convertToGL(framePixel));
}

// Notches are passed on as given; handleEvent() has already undone a flipped direction by then.
void AppHost::injectWheel(Vec2 framePixel, Vec2 notches) {
    InputTiming timing(*this);
    dispatcher().dispatchMouseScroll({Director::getInstance()->convertToGL(framePixel), notches});
}

// The id is picked once so that both halves belong to the same touch. They follow each other
// directly, with no frame step between them.
void AppHost::injectTap(Vec2 framePixel) {
    int id = lowestFreeTouchId();
    injectTouchDown(id, framePixel);
    injectTouchUp(id, framePixel);
}

// Sends press and release together, so listeners to either one react.
void AppHost::injectKeyBack() {
    InputTiming timing(*this);
    dispatcher().dispatchKey(KeyCode::Back, true);
    dispatcher().dispatchKey(KeyCode::Back, false);
}

// Measured in window coordinates, unlike getWindowPixelSize(), which gives output pixels; the two
// differ on high-DPI displays.
Size AppHost::getWindowSize() const {
    if (!window_) return {};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Sizes that are not positive leave the window alone, but the frame and the remembered placement
// are still refreshed.
void AppHost::setWindowSize(int width, int height) {
    if (window_ && width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
    syncFrameSize();
    rememberWindowedPlacement();
}

Size AppHost::getWindowPixelSize() const {
    if (!renderer_ || !window_) return {};
    return renderer_->getOutputSize();
}

// Without a window this gives a default Vec2, so callers can't tell that case by the value alone.
Vec2 AppHost::getWindowPosition() const {
    if (!window_) return {};
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

void AppHost::setWindowPosition(int x, int y) {
    if (!window_) return;
    SDL_SetWindowPosition(window_, x, y);
    // Until SDL has heard the window manager's frame extents, a freshly mapped window lands
    // with its frame, not its client area, at the place asked for; by then it has heard them,
    // so asking once more puts the client area there.
    SDL_PumpEvents();
    // Preset to the target and compared after one round of events. The request is repeated once at
    // most, so a window manager that insists on another place is not fought, and the place finally
    // reached is what gets remembered.
    int atX = x, atY = y;
    SDL_GetWindowPosition(window_, &atX, &atY);
    if (atX != x || atY != y) {
        SDL_SetWindowPosition(window_, x, y);
        SDL_PumpEvents();
    }
    rememberWindowedPlacement();
}

bool AppHost::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void AppHost::setFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == isFullscreen()) return;
    // Has to come before the switch: afterwards the fullscreen flag makes
    // rememberWindowedPlacement() return without storing anything.
    if (fullscreen) rememberWindowedPlacement();
    // Desktop fullscreen covers the screen at the current display mode instead of changing it.
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen && windowed_.known) {
        // A window that started fullscreen has no windowed size of its own to go back to.
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    syncFrameSize();
}

}  // namespace engine

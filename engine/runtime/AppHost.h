#pragma once
// The host of the frame loop. Window mode: a resizable, high-DPI aware portrait window,
// letterboxed; fixed 1/60 s steps paced to real time; the mouse is finger 0 and its wheel (or
// a touchpad's two-finger swipe) a scroll event, SDL fingers get
// the lowest free ids, Space taps the centre, Escape and Backspace are the back key, F11
// toggles fullscreen. Losing focus is only a notice (another window is in front and this one
// keeps painting); minimising or hiding the window sends the app to the background. The game
// is portrait whatever the window's shape: its frame is a box of the portrait aspect,
// letterboxed in the window.
// Headless mode: the software renderer, fixed steps as fast as possible, a frame limit and a
// screenshot of the last frame.
//
// Coordinates of the injection calls are frame pixels with the origin at the top-left.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlRenderer;

// Where a window was when it was last neither fullscreen nor minimised (screen units).
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool known = false;
};

struct AppHostOptions {
    bool headless = false;
    // Window: the initial client size in screen units (0: the portrait aspect fitting the
    // display). Headless: the frame size in pixels.
    int width = 0;
    int height = 0;
    // Window: width over height of the game's frame inside the window.
    float portraitAspect = 9.f / 16.f;
    // Window: the smallest client size, in screen units (clamped to the display).
    int minWindowWidth = 288;
    int minWindowHeight = 512;
    std::string title = "Poseling Dash";
    // Frames to run (0: until the window closes or the Director ends).
    uint64_t frameLimit = 0;
    // Where the last frame is saved as PNG when the loop ends (empty: nowhere).
    std::string screenshotPath;
    // Headless: false draws only the frames that are saved, which makes runs far faster
    // (the software rasteriser costs more than the game's logic).
    bool drawEveryFrame = true;
};

class AppHost {
  public:
    explicit AppHost(AppHostOptions options);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Starts SDL, the window (or surface) and the renderer, and hands the renderer and the
    // frame size to the Director. False after a log line when that fails.
    [[nodiscard]] bool init();
    // Runs until the window closes, the Director ends or the frame limit is reached.
    // Returns the process exit code (1 when a requested screenshot could not be written).
    int run();
    // One step of the loop: events, then one frame. False once the loop should end.
    bool runOneFrame();
    void requestQuit() { quit_ = true; }

    bool isHeadless() const { return options_.headless; }
    SdlRenderer* getRenderer() const { return renderer_.get(); }
    SDL_Window* getWindow() const { return window_; }
    uint64_t getFramesRun() const { return framesRun_; }
    [[nodiscard]] bool saveScreenshot(const std::string& path);

    // Hooks. The background and foreground callbacks run after the loop is stopped and
    // before it is started again; the frame hook runs after each frame with its number.
    void setBackgroundCallback(std::function<void()> callback) { onBackground_ = std::move(callback); }
    void setForegroundCallback(std::function<void()> callback) { onForeground_ = std::move(callback); }
    void setFrameHook(std::function<void(uint64_t frame)> hook) { frameHook_ = std::move(hook); }
    // Runs when the window loses focus or is minimised (before the app goes to the background).
    void setFocusLostCallback(std::function<void()> callback) { onFocusLost_ = std::move(callback); }
    bool isInBackground() const { return inBackground_; }
    // What the window events do, for hosts and tests without a window.
    void enterBackground();
    void enterForeground();
    void loseFocus();

    // The largest box of `aspect` (width over height) centred in `width` x `height` pixels.
    static PixelRect fitAspect(int width, int height, float aspect);
    // `placement` made to fit `area` (screen units): its size between the minimum (as far as the
    // area allows) and the area's, its place moved so the whole window lies inside the area.
    // Whatever was stored (a damaged store, a display since unplugged) comes back usable.
    static WindowPlacement fitPlacement(const WindowPlacement& placement, const PixelRect& area, int minWidth,
                                        int minHeight);
    // The same on the display the placement's centre lies on (else the window's display), with
    // this host's minimum size; unchanged headless.
    WindowPlacement fitToDisplay(const WindowPlacement& placement) const;
    // Window: the width over height of the game's frame from now on.
    void setPortraitAspect(float aspect);

    // Input injection (test harness, scripts).
    void injectTouchDown(int id, Vec2 framePixel);
    void injectTouchMove(int id, Vec2 framePixel);
    void injectTouchUp(int id, Vec2 framePixel);
    void injectTap(Vec2 framePixel);
    // A wheel turn over the pixel, in notches (y > 0: up, away from the user).
    void injectWheel(Vec2 framePixel, Vec2 notches);
    void injectKeyBack();

    // Window placement (the app persists it). Sizes in screen units; no-ops headless.
    Size getWindowSize() const;
    void setWindowSize(int width, int height);
    Vec2 getWindowPosition() const;
    void setWindowPosition(int x, int y);
    bool isFullscreen() const;
    // Leaving fullscreen puts the window back at its last windowed placement.
    void setFullscreen(bool fullscreen);
    const WindowPlacement& getWindowedPlacement() const { return windowed_; }
    // The window's client size in pixels (none headless).
    Size getWindowPixelSize() const;

  private:
    class InputTiming;
    void handleEvent(const SDL_Event& event);
    void syncFrameSize();
    void rememberWindowedPlacement();
    void stepFrame();
    Vec2 windowToFramePixels(float x, float y) const;
    int fingerId(SDL_FingerID finger, bool allocate);
    int lowestFreeTouchId() const;

    AppHostOptions options_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool sdlStarted_ = false;
    bool quit_ = false;
    bool inBackground_ = false;
    int inputDepth_ = 0;  // input being handled (InputTiming)
    bool mouseDown_ = false;
    uint64_t framesRun_ = 0;
    std::unordered_map<SDL_FingerID, int> fingers_;
    std::function<void()> onBackground_;
    std::function<void()> onForeground_;
    std::function<void()> onFocusLost_;
    WindowPlacement windowed_;
    std::function<void(uint64_t)> frameHook_;
};

}  // namespace engine

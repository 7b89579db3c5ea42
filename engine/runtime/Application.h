#pragma once
// The application object the host drives: one per process, created by the native start
// hook and kept until the process ends. The host calls the hooks on the main thread.

namespace engine {

// What the rendering surface is asked for before the view exists.
struct SurfaceAttributes {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
};

class Application {
  public:
    Application() { slot() = this; }
    virtual ~Application() {
        if (slot() == this) slot() = nullptr;
    }
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application the native start hook made, or none.
    static Application* getInstance() { return slot(); }

    // Before the view is created.
    virtual void initGLContextAttrs() {}
    // Once the view exists; false ends the app.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    const SurfaceAttributes& getSurfaceAttributes() const { return surface_; }

  protected:
    void setSurfaceAttributes(const SurfaceAttributes& attributes) { surface_ = attributes; }

  private:
    static Application*& slot() {
        static Application* instance = nullptr;
        return instance;
    }
    SurfaceAttributes surface_;
};

}  // namespace engine

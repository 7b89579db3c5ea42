#pragma once
// A scene, or a layer placed directly in one, that answers the window losing focus (another
// window in front, or the window minimised). A desktop player must not lose a run to another
// window, so a scene with a run in progress pauses it here.

namespace engine {

class Scene;

class WindowFocusListener {
  public:
    virtual ~WindowFocusListener() = default;
    virtual void windowDidLoseFocus() = 0;
};

// Tells the scene and each of its direct children that listen.
void notifyWindowFocusLost(Scene& scene);

}  // namespace engine

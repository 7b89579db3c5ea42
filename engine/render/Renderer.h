#pragma once
// Draws a scene into a window or an off-screen surface. (Implemented by the SDL backend.)

namespace engine {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    // Clears, draws the scene graph and presents one frame.
    virtual void drawFrame(Scene& scene) = 0;
};

}  // namespace engine

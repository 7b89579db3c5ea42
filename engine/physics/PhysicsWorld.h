#pragma once
// The collision world of a physics scene. (Filled in by the physics module.)

namespace engine {

class Scene;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene) : scene_(scene) {}
    // Moves shapes to their nodes and reports the contacts that began.
    void step(float dt) { (void)dt; (void)scene_; }

private:
    Scene& scene_;
};

}  // namespace engine

#pragma once
// The root of what the Director shows. A scene made with createWithPhysics holds a physics
// world that the Director steps after the frame's actions.

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    static RefPtr<Scene> createWithPhysics();
    Scene();
    ~Scene() override;

    bool init() override;
    bool initWithPhysics();
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_.get(); }

  private:
    std::unique_ptr<PhysicsWorld> physicsWorld_;
};

}  // namespace engine

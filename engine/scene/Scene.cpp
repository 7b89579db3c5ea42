/*
 * Builds scenes as large as the Director's window size, read once in init, with a physics world
 * only when made through createWithPhysics.
 */
#include "engine/scene/Scene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Director.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return makeInitialized<Scene>();
}

RefPtr<Scene> Scene::createWithPhysics() {
    auto scene = make<Scene>();
    return scene->initWithPhysics() ? scene : nullptr;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

Scene::~Scene() = default;

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    // The world gets a reference to this scene, whose content size init has already set.
    physicsWorld_ = std::make_unique<PhysicsWorld>(*this);
    return true;
}

}  // namespace engine

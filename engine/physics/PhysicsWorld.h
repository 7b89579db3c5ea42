#pragma once
// The collision world of a physics scene. It finds the pairs of shapes that start to touch and
// tells the game; it moves nothing (gravity, speed and sub-steps are kept for the game).
//
// Each step (the Director calls step once per frame, after the actions):
// - the bodies taking part are found by walking the scene: enabled bodies with shapes whose
//   node is running in this scene (visibility does not matter). A body that left (disabled,
//   node removed or destroyed, body replaced) drops out with all its pairs, silently;
// - every shape is placed by its node's world transform;
// - a contact-begin is gathered for every pair of shapes of two different bodies that touch now
//   and did not touch at the previous step, when their masks allow it (see PhysicsShape);
//   a pair stays touching, and is not reported again, until the shapes separate;
// - after the step the gathered contacts are handed to `onContactBegin` in a fixed order (by
//   the order in which the bodies joined the world, then by shape index). The handler may hide,
//   disable or remove nodes, or replace bodies: a contact whose body was disabled or whose node
//   left the scene during the same delivery is skipped (and stays unreported). What the handler
//   returns is kept on the contact (PhysicsContact::getResult, findContact).
//
// Shapes touch when they overlap or meet edge to edge (Box2D's polygon skin, 0.01 points, counts
// as contact). A shape squashed to no area by a zero scale touches nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Types.h"
#include "engine/physics/PhysicsContact.h"

namespace engine {

class Node;
class PhysicsBody;
class PhysicsShape;
class Scene;

class PhysicsWorld {
  public:
    // Debug-draw bits (kept; the renderer may read them).
    static constexpr int kDebugDrawNone = 0;
    static constexpr int kDebugDrawShape = 1;
    static constexpr int kDebugDrawJoint = 2;
    static constexpr int kDebugDrawContact = 4;
    static constexpr int kDebugDrawAll = kDebugDrawShape | kDebugDrawJoint | kDebugDrawContact;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Places the shapes, finds the contacts that began and delivers them. `dt` is not used for
    // motion. A step called from inside a handler does nothing.
    void step(float dt);

    // Called once per contact that began. The return value is kept on the contact. The handler
    // must not outlive what it captures: its owner clears it when it goes.
    std::function<bool(PhysicsContact&)> onContactBegin;

    // Points per second squared; (0, -98) until set.
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    const Vec2& getGravity() const { return gravity_; }
    // Time multiplier of the simulation; 1 until set.
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    // Sub-steps per step; 1 until set.
    void setSubsteps(int substeps) { substeps_ = substeps; }
    int getSubsteps() const { return substeps_; }
    void setDebugDrawMask(int mask) { debugDrawMask_ = mask; }
    int getDebugDrawMask() const { return debugDrawMask_; }

    Scene& getScene() const { return scene_; }

    // What the last step saw: bodies taking part, and pairs whose contact has begun and not
    // yet ended (pairs kept apart by their masks, or skipped at delivery, do not count).
    size_t getBodyCount() const;
    size_t getTouchingCount() const;
    // The begun contact of two shapes (in either order) while they still touch, or none. It
    // holds the handler's kept result.
    const PhysicsContact* findContact(const PhysicsShape* a, const PhysicsShape* b) const;

  private:
    struct Impl;

    Scene& scene_;
    Vec2 gravity_{0.f, -98.f};
    float speed_ = 1.f;
    int substeps_ = 1;
    int debugDrawMask_ = kDebugDrawNone;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

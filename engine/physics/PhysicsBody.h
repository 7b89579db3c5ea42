#pragma once
// A collision body: the shapes one node carries. Attach it with Node::setPhysicsBody (which
// replaces any body the node had); the node owns it. The body's geometry is in the node's own
// unscaled units with the origin at the node's anchor point (the point that sits at the node's
// position); each step the world places the shapes by the node's world transform, so they follow
// the node's position, rotation, scale (mirroring included) and every parent's transform.
//
// The dynamic, gravity and rotation flags, damping, limits and velocities are kept for the game;
// nothing in the engine moves a body: the game moves the nodes.
//
// A body takes part in a world's step while it is enabled, has shapes and its node is running in
// that world's scene. Changes made between steps take effect at the next step.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class Node;
class PhysicsWorld;

class PhysicsBody : public Ref {
  public:
    // An empty body, to be filled with addShape.
    static RefPtr<PhysicsBody> create();
    // One-shape bodies. Invalid geometry (see the shape classes) gives a body without shapes,
    // which never touches anything.
    static RefPtr<PhysicsBody> createCircle(float radius,
                                            const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                            const Vec2& offset = Vec2::zero());
    static RefPtr<PhysicsBody> createBox(const Size& size,
                                         const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                         const Vec2& offset = Vec2::zero());
    static RefPtr<PhysicsBody> createPolygon(const Vec2* points, int count,
                                             const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                             const Vec2& offset = Vec2::zero());

    PhysicsBody() = default;
    ~PhysicsBody() override;

    // Adds (retains) the shape and returns it; none for none. A shape belongs to one body: one
    // that already has a body is refused (returns none). With `addMassAndMoment` the shape's
    // mass and moment are added to the body's.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape);
    void removeAllShapes();
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return shapes_; }
    size_t getShapeCount() const { return shapes_.size(); }
    // None when there is no such shape.
    PhysicsShape* getFirstShape() const { return shapes_.empty() ? nullptr : shapes_.front().get(); }
    PhysicsShape* getShape(size_t index) const {
        return index < shapes_.size() ? shapes_[index].get() : nullptr;
    }
    PhysicsShape* getShapeByTag(int tag) const;

    // Filter values for every shape the body has now; the getters read the first shape (the
    // shape defaults without shapes).
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const;
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const;
    void setContactTestBitmask(uint32_t bits);
    uint32_t getContactTestBitmask() const;
    void setGroup(int group);
    int getGroup() const;

    Node* getNode() const { return node_; }
    // Called by Node::setPhysicsBody; not for game code.
    void setNode(Node* node) { node_ = node; }

    // A disabled body takes no part in contacts; enabling it again lets every pair it then
    // overlaps begin anew.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    void setDynamic(bool dynamic) { dynamic_ = dynamic; }
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable) { gravityEnabled_ = enable; }
    bool isGravityEnabled() const { return gravityEnabled_; }
    void setRotationEnable(bool enable) { rotationEnabled_ = enable; }
    bool isRotationEnabled() const { return rotationEnabled_; }
    void setLinearDamping(float damping) { linearDamping_ = damping; }
    float getLinearDamping() const { return linearDamping_; }
    void setAngularDamping(float damping) { angularDamping_ = damping; }
    float getAngularDamping() const { return angularDamping_; }
    // Damping counts as active when either damping is non-zero.
    bool isDampingActive() const { return linearDamping_ != 0.f || angularDamping_ != 0.f; }
    // Points per second and degrees per second; kNoLimit (infinity) until set.
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();
    void setVelocityLimit(float limit) { velocityLimit_ = limit; }
    float getVelocityLimit() const { return velocityLimit_; }
    void setAngularVelocityLimit(float limit) { angularVelocityLimit_ = limit; }
    float getAngularVelocityLimit() const { return angularVelocityLimit_; }
    void setVelocity(const Vec2& velocity) { velocity_ = velocity; }
    const Vec2& getVelocity() const { return velocity_; }
    void setAngularVelocity(float velocity) { angularVelocity_ = velocity; }
    float getAngularVelocity() const { return angularVelocity_; }

    // Sums over the shapes added with mass and moment.
    float getMass() const { return mass_; }
    float getMoment() const { return moment_; }

    // The world bookkeeping (which world holds the body, what changed since it looked).
    uint32_t getShapesVersion() const { return shapesVersion_; }
    uint32_t getFilterVersion() const { return filterVersion_; }
    void noteFilterChanged() { ++filterVersion_; }

  private:
    friend class PhysicsWorld;

    std::vector<RefPtr<PhysicsShape>> shapes_;
    Node* node_ = nullptr;
    bool enabled_ = true;
    int tag_ = 0;
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool rotationEnabled_ = true;
    float linearDamping_ = 0.f;
    float angularDamping_ = 0.f;
    float velocityLimit_ = kNoLimit;
    float angularVelocityLimit_ = kNoLimit;
    Vec2 velocity_;
    float angularVelocity_ = 0.f;
    float mass_ = 0.f;
    float moment_ = 0.f;

    uint32_t shapesVersion_ = 0;
    uint32_t filterVersion_ = 0;
    // Set by the world that holds the body (and the slot of its entry there).
    PhysicsWorld* world_ = nullptr;
    size_t worldSlot_ = 0;
};

}  // namespace engine

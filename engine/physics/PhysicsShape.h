#pragma once
// One collision shape of a body: geometry in the body's node units, a material and the filter
// values. Geometry is fixed at creation; material and filter values can change at any time.
//
// Masks are 32-bit: a contact-begin between shapes A and B is reported only when
// (A.category & B.contactTest) != 0 AND (B.category & A.contactTest) != 0.
// Defaults: category all ones, collision all ones, contact test 0 (reports nothing until set),
// group 0, tag 0. The collision mask and the group are kept for the game; nothing in the engine
// collides physically, so they filter nothing.

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class PhysicsBody;

enum class PhysicsShapeType { Circle, Box, Polygon };

class PhysicsShape : public Ref {
  public:
    static constexpr uint32_t kAllBits = 0xffffffffu;

    PhysicsShapeType getType() const { return type_; }
    // The body this shape was added to, or none.
    PhysicsBody* getBody() const { return body_; }

    const PhysicsMaterial& getMaterial() const { return material_; }
    void setMaterial(const PhysicsMaterial& material) { material_ = material; }
    float getDensity() const { return material_.density; }
    void setDensity(float density) { material_.density = density; }
    float getRestitution() const { return material_.restitution; }
    void setRestitution(float restitution) { material_.restitution = restitution; }
    float getFriction() const { return material_.friction; }
    void setFriction(float friction) { material_.friction = friction; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getGroup() const { return group_; }
    void setGroup(int group) { group_ = group; }
    uint32_t getCategoryBitmask() const { return category_; }
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const { return collision_; }
    void setCollisionBitmask(uint32_t bits) { collision_ = bits; }
    uint32_t getContactTestBitmask() const { return contactTest_; }
    void setContactTestBitmask(uint32_t bits);

    // Area in square node units and density times area.
    virtual float getArea() const = 0;
    float getMass() const { return material_.density * getArea(); }
    // Moment of inertia about the body's origin for the shape's mass.
    virtual float getMoment() const = 0;
    // Bounds in body space (node units, origin at the node's anchor point).
    virtual Rect getLocalBounds() const = 0;

    // Whether the two shapes' masks let them report a contact-begin (the rule above).
    static bool masksAllowContact(const PhysicsShape& a, const PhysicsShape& b) {
        return (a.category_ & b.contactTest_) != 0 && (b.category_ & a.contactTest_) != 0;
    }

    // Bookkeeping of PhysicsBody::addShape; not for game code.
    void setBody(PhysicsBody* body) { body_ = body; }

  protected:
    PhysicsShape(PhysicsShapeType type, const PhysicsMaterial& material) : type_(type), material_(material) {}

  private:
    PhysicsShapeType type_;
    PhysicsBody* body_ = nullptr;
    PhysicsMaterial material_;
    int tag_ = 0;
    int group_ = 0;
    uint32_t category_ = kAllBits;
    uint32_t collision_ = kAllBits;
    uint32_t contactTest_ = 0;
};

}  // namespace engine

#pragma once
// An axis-aligned box of `size` centred on `offset`, in the body's node units.

#include "engine/physics/PhysicsShapePolygon.h"

namespace engine {

class PhysicsShapeBox : public PhysicsShapePolygon {
  public:
    // None (and a log line) unless both sides are positive and finite.
    static RefPtr<PhysicsShapeBox> create(const Size& size,
                                          const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                          const Vec2& offset = Vec2::zero());

    const Size& getSize() const { return size_; }
    Vec2 getOffset() const { return getCenter(); }

  private:
    PhysicsShapeBox(std::vector<Vec2> corners, const Size& size, const PhysicsMaterial& material);
    Size size_;
};

}  // namespace engine

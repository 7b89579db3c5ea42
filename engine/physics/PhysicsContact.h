#pragma once
// A pair of touching shapes of two different bodies, as handed to the contact-begin handler.
// Points and the normal are world coordinates (the scene's space). The shapes, their bodies and
// the bodies' nodes are alive and in the scene while the handler runs; the contact itself lives
// in the world until the shapes separate, so do not keep the reference past the handler.

#include <array>

#include "engine/base/Types.h"

namespace engine {

class PhysicsShape;

class PhysicsContact {
  public:
    PhysicsContact() = default;
    PhysicsContact(PhysicsShape* a, PhysicsShape* b) : shapeA_(a), shapeB_(b) {}

    PhysicsShape* getShapeA() const { return shapeA_; }
    PhysicsShape* getShapeB() const { return shapeB_; }

    // One or two points where the shapes meet; the first is always there.
    int getPointCount() const { return pointCount_; }
    Vec2 getPoint(int index = 0) const {
        return index >= 0 && index < pointCount_ ? points_[index] : points_[0];
    }
    // Unit vector from shape A towards shape B.
    Vec2 getNormal() const { return normal_; }

    // What the contact-begin handler returned; true until a handler has answered.
    bool getResult() const { return result_; }

    // Filled in by the world.
    void setResult(bool result) { result_ = result; }
    void setPoints(const Vec2* points, int count, const Vec2& normal) {
        pointCount_ = count < 1 ? 1 : (count > 2 ? 2 : count);
        for (int i = 0; i < pointCount_; ++i) points_[i] = points[i];
        normal_ = normal;
    }

  private:
    PhysicsShape* shapeA_ = nullptr;
    PhysicsShape* shapeB_ = nullptr;
    std::array<Vec2, 2> points_{};
    int pointCount_ = 0;
    Vec2 normal_;
    bool result_ = true;
};

}  // namespace engine

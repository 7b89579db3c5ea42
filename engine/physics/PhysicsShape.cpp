#include "engine/physics/PhysicsShape.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

// The world re-reads the filter of a pair only when told, so that pairs already overlapping
// can begin once their masks allow it.
void PhysicsShape::setCategoryBitmask(uint32_t bits) {
    if (bits == category_) return;
    category_ = bits;
    if (body_) body_->noteFilterChanged();
}

void PhysicsShape::setContactTestBitmask(uint32_t bits) {
    if (bits == contactTest_) return;
    contactTest_ = bits;
    if (body_) body_->noteFilterChanged();
}

}  // namespace engine

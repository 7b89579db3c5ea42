/*
 * Builds a box as a four-corner polygon, so area, moment, bounds and pieces come from
 * PhysicsShapePolygon; only the requested size is kept in addition.
 */
#include "engine/physics/PhysicsShapeBox.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RefPtr<PhysicsShapeBox> PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                                const Vec2& offset) {
    if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0.f && size.height > 0.f)) {
        log("PhysicsShapeBox: invalid size %f x %f, shape not made", static_cast<double>(size.width),
            static_cast<double>(size.height));
        return nullptr;
    }
    float hw = size.width * 0.5f, hh = size.height * 0.5f;
    // Counter-clockwise around the origin: a 4 x 2 box gives (-2,-1), (2,-1), (2,1), (-2,1), and
    // hullOf then adds the offset.
    Vec2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    std::vector<Vec2> outline = hullOf(corners, 4, offset, "PhysicsShapeBox");
    // A positive size can still fail, for instance when a side is shorter than the hull's weld
    // distance.
    if (outline.empty()) return nullptr;
    return RefPtr<PhysicsShapeBox>::adopt(new PhysicsShapeBox(std::move(outline), size, material));
}

PhysicsShapeBox::PhysicsShapeBox(std::vector<Vec2> corners, const Size& size, const PhysicsMaterial& material)
    : PhysicsShapePolygon(PhysicsShapeType::Box, std::move(corners), material), size_(size) {}

}  // namespace engine

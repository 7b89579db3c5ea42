#pragma once
// What a shape is made of. Nothing in the engine responds physically to these values; they are
// kept for the game (and for mass). Density is per square point.

namespace engine {

struct PhysicsMaterial {
    float density = 0.f;
    float restitution = 0.5f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial&) const = default;
};

// The material shapes get when none is given: density 0, restitution 0.5, friction 0.5.
inline constexpr PhysicsMaterial kPhysicsMaterialDefault{};

}  // namespace engine

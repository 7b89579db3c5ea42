#pragma once
// The library of pattern layouts: for each PATERN_TYPE the items to place, in placing order.
// Positions are fractions of the pattern's content size, origin at its lower-left corner.

#include <cstdint>
#include <span>

#include "game/world/GameObjectType.h"
#include "game/world/PaternType.h"

// One placed thing of a layout. Slots come after the fixed objects in every layout.
struct PaternItem {
    enum class Pick : uint8_t {
        Fixed,            // `type`
        RandomCharacter,  // an unlocked office character
        RandomPlant,
        RandomMachine,
        CoinOrEnergy,  // a coin, an energy pickup or nothing
    };
    enum class Extra : uint8_t {
        None,
        Rotation,          // `rotation` replaces the object's own
        MirrorX,           // x scale negated
        MirrorYRotate180,  // y scale negated, then rotation 180: shows the object flipped left to right
    };

    Pick pick = Pick::Fixed;
    GAME_OBJECT_TYPE type = GOT_NONE;
    // x is drawn uniformly in [xMin, xMax) when the range is not empty, else it is xMin.
    float xMin = 0.f;
    float xMax = 0.f;
    float y = 0.f;
    Extra extra = Extra::None;
    float rotation = 0.f;  // degrees clockwise

    constexpr bool hasRandomX() const { return xMax > xMin; }
    constexpr PaternItem rotated(float degrees) const {
        PaternItem item = *this;
        item.extra = Extra::Rotation;
        item.rotation = degrees;
        return item;
    }
    constexpr PaternItem mirroredX() const {
        PaternItem item = *this;
        item.extra = Extra::MirrorX;
        return item;
    }
    constexpr PaternItem mirroredYRotated180() const {
        PaternItem item = *this;
        item.extra = Extra::MirrorYRotate180;
        return item;
    }
};

class PaternLayouts {
  public:
    PaternLayouts() = delete;

    // The items of `type`; empty for a type without a layout.
    static std::span<const PaternItem> layout(PATERN_TYPE type);
};

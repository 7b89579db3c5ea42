#pragma once
// Physics identity of the world's objects. Category bits say what a body is, node tags let a
// contact handler tell the objects apart once it has climbed from the body to its object.
// Every body tests contacts with all bits, so each overlapping pair is reported and the handler
// decides by the pair of categories. The values are part of that pairing; never change them.

#include <cstdint>

inline constexpr uint32_t CATEGORY_PLAYER = 2;
inline constexpr uint32_t CATEGORY_CAMERA_FIELD = 4;
inline constexpr uint32_t CATEGORY_CHARACTER = 8;
inline constexpr uint32_t CATEGORY_OBSTACLE = 18;  // 0x12
inline constexpr uint32_t CATEGORY_COIN = 36;      // 0x24
inline constexpr uint32_t CATEGORY_ENERGY = 72;    // 0x48

inline constexpr int TAG_CHARACTER = 1233;
inline constexpr int TAG_OBSTACLE = 1234;
inline constexpr int TAG_COIN = 2211;
inline constexpr int TAG_ENERGY = 2245;

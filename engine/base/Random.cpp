#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Clock.h"

namespace engine {

Random& Random::shared() {
    static Random instance;
    return instance;
}

int Random::randomInt(int min, int max) {
    if (max < min) std::swap(min, max);
    // Drawn by hand rather than with std::uniform_int_distribution so that the sequence is
    // the same with every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float Random::randomReal(float min, float max) {
    // 24 random bits give every float step of [0, 1) and never 1 itself.
    float unit = static_cast<float>(engine_() >> 40) / 16777216.f;
    float v = min + (max - min) * unit;
    return v < max ? v : min;
}

std::minstd_rand0 launchGenerator() {
    const double now = Clock::shared().now();
    const auto seconds = static_cast<uint64_t>(std::max(0.0, std::floor(now)));
    auto seed = static_cast<uint32_t>(seconds % 2147483647u);
    if (seed == 0) seed = 1;
    return std::minstd_rand0(seed);
}

}  // namespace engine

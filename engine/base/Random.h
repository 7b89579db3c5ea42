#pragma once
// The engine's shared random helper. Seeded once per run (tests and the headless runner pass a
// seed), so a run with the same seed and inputs draws the same numbers.

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static Random& shared();

    void seed(uint64_t seed) { engine_.seed(seed); }
    // Uniform integer with both ends included.
    int randomInt(int min, int max);
    // Uniform real in [min, max).
    float randomReal(float min, float max);
    // Uniform real in [0, 1).
    float random01() { return randomReal(0.f, 1.f); }
    std::mt19937_64& generator() { return engine_; }

  private:
    std::mt19937_64 engine_{5489u};
};

// Convenience forms on the shared helper.
inline int randomInt(int min, int max) {
    return Random::shared().randomInt(min, max);
}
inline float randomReal(float min, float max) {
    return Random::shared().randomReal(min, max);
}

// For orders that must differ from launch to launch, not from frame to frame: a minimal-standard
// generator seeded with the shared clock's whole seconds (modulo 2147483647, 0 becoming 1).
std::minstd_rand0 launchGenerator();

}  // namespace engine

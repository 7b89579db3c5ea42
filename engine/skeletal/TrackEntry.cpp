/*
 * Turns running track time into sampling time: 2.5 s into a 2 s animation gives 0.5 looped, 2
 * held.
 */
#include "engine/skeletal/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float TrackEntry::getAnimationTime() const {
    float duration = animation->getDuration();
    if (duration <= 0.f) return 0.f;
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

}  // namespace engine

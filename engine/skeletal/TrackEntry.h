#pragma once

#include "engine/skeletal/Animation.h"

namespace engine {

// What plays on one track. `trackTime` is seconds since the animation was set, after time scale.
struct TrackEntry {
    const Animation* animation = nullptr;  // points into the shared data, which outlives the state
    bool loop = false;
    float trackTime = 0.f;

    // The time the pose is sampled at: wrapped when looping, held at the end otherwise.
    float getAnimationTime() const;
    bool isComplete() const { return !loop && trackTime >= animation->getDuration(); }
};

}  // namespace engine

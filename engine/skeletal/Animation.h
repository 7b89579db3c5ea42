#pragma once

#include <string>
#include <vector>

#include "engine/skeletal/BoneTimeline.h"

namespace engine {

class Skeleton;

class Animation {
  public:
    Animation(std::string name, std::vector<BoneTimeline> timelines);

    const std::string& getName() const { return name_; }
    // Seconds; the time of the last key of any timeline.
    float getDuration() const { return duration_; }
    const std::vector<BoneTimeline>& getTimelines() const { return timelines_; }

    // Poses the keyed bones of `skeleton` at `time` seconds (already wrapped or clamped by the caller).
    // Before a timeline's first key its bone keeps the setup value.
    void apply(Skeleton& skeleton, float time) const;

  private:
    std::string name_;
    std::vector<BoneTimeline> timelines_;
    float duration_ = 0.f;
};

}  // namespace engine

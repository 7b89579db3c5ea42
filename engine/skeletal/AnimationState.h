#pragma once
// Which animations play on which tracks, and how far they are. Tracks are applied in index
// order, so a higher track overrides the bones it keys. Animations switch at once (no mixing).

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/skeletal/TrackEntry.h"

namespace engine {

class AnimationState {
  public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Starts `name` from its beginning on `track` (0 or more). An unknown name or a negative
    // track logs one line and changes nothing; returns whether it was set.
    bool setAnimation(int track, std::string_view name, bool loop);
    void clearTrack(int track);
    void clearTracks();
    // The entry playing on `track`, or nullptr.
    const TrackEntry* getCurrent(int track) const;

    // Multiplies every dt given to update.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Moves every track on by dt (seconds) times the time scale; track time never goes below 0.
    void update(float dt);
    // Puts the skeleton's bones in the setup pose, then poses them from every track.
    void apply(Skeleton& skeleton) const;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::optional<TrackEntry>> tracks_;
    float timeScale_ = 1.f;
};

}  // namespace engine

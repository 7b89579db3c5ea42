#pragma once
// Everything one shown skeleton needs: its pose and its tracks over shared data. A node wraps
// this and adds its own transform, colour and the drawing of `getQuads()`.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeletal/AnimationState.h"
#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/skeletal/SkeletonQuad.h"

namespace engine {

class SkeletonInstance {
  public:
    // Null data is taken as empty data. Starts in the setup pose.
    explicit SkeletonInstance(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& getData() const { return skeleton_.getData(); }
    const std::shared_ptr<const SkeletonData>& getDataHandle() const { return skeleton_.getDataHandle(); }

    // Takes effect at the next advance (advance(0) shows it at once).
    bool setAnimation(int track, std::string_view name, bool loop) {
        return state_.setAnimation(track, name, loop);
    }
    void clearTracks() { state_.clearTracks(); }
    void clearTrack(int track) { state_.clearTrack(track); }
    void setTimeScale(float scale) { state_.setTimeScale(scale); }
    float getTimeScale() const { return state_.getTimeScale(); }

    // Moves the tracks on by dt seconds (times the time scale) and poses the skeleton from
    // them: setup pose first, so advance(0) with no tracks shows the setup pose.
    void advance(float dt);

    // In skeleton space (y up), for the pose of the last advance; zero size when nothing shows.
    Rect getBoundingBox() const { return boundingBox_; }
    // Shown attachments of the last advance, in draw order.
    const std::vector<SkeletonQuad>& getQuads() const { return quads_; }
    const std::vector<AtlasPage>& getPages() const { return skeleton_.getData().getPages(); }

    Skeleton& getSkeleton() { return skeleton_; }
    const Skeleton& getSkeleton() const { return skeleton_; }
    AnimationState& getState() { return state_; }
    const AnimationState& getState() const { return state_; }

  private:
    Skeleton skeleton_;
    AnimationState state_;
    std::vector<SkeletonQuad> quads_;
    Rect boundingBox_;
};

}  // namespace engine

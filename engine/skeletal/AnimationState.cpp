/*
 * Keeps one optional entry per track and turns them into a pose. update only moves track times,
 * and apply rebuilds the whole pose from them, so the skeleton changes only when apply is called.
 * The entries point at animations found in data_, which the shared pointer keeps alive.
 */
#include "engine/skeletal/AnimationState.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "engine/base/Log.h"

namespace engine {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "an animation state needs data; use SkeletonData::createEmpty()");
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    const Animation* anim = data_->findAnimation(name);
    if (!anim || track < 0) {
        log("skeleton: cannot set animation \"%.*s\" on track %d", static_cast<int>(name.size()), name.data(),
            track);
        return false;
    }
    // Tracks skipped over stay empty: setting track 3 first makes four slots, with 0 to 2 unused.
    if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
    // Setting the animation that already plays restarts it as well.
    tracks_[static_cast<size_t>(track)] = TrackEntry{anim, loop, 0.f};
    return true;
}

void AnimationState::clearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size())
        tracks_[static_cast<size_t>(track)].reset();
}

void AnimationState::clearTracks() {
    tracks_.clear();
}

const TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
    const auto& entry = tracks_[static_cast<size_t>(track)];
    // Points into tracks_, so the pointer must not be kept across clearTracks or a setAnimation
    // that adds tracks.
    return entry ? &*entry : nullptr;
}

void AnimationState::update(float dt) {
    float step = dt * timeScale_;
    for (auto& entry : tracks_) {
        if (entry) entry->trackTime = std::max(0.f, entry->trackTime + step);
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    assert(&skeleton.getData() == data_.get() && "the skeleton shows other data");
    // Without this, a bone that is no longer keyed would keep the pose of an earlier frame.
    skeleton.setBonesToSetupPose();
    for (const auto& entry : tracks_) {
        if (entry) entry->animation->apply(skeleton, entry->getAnimationTime());
    }
}

}  // namespace engine

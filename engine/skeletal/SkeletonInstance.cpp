/*
 * Runs one skeleton's tracks, pose and quads in step; constructing it already yields a posed
 * result.
 */
#include "engine/skeletal/SkeletonInstance.h"

namespace engine {

namespace {

std::shared_ptr<const SkeletonData> orEmpty(std::shared_ptr<const SkeletonData> data) {
    return data ? std::move(data) : SkeletonData::createEmpty();
}

}  // namespace

SkeletonInstance::SkeletonInstance(std::shared_ptr<const SkeletonData> data)
    : skeleton_(orEmpty(std::move(data))), state_(skeleton_.getDataHandle()) {
    advance(0.f);
}

void SkeletonInstance::advance(float dt) {
    // The order matters: tracks set local poses, these give world transforms, and quads and bounds
    // follow.
    state_.update(dt);
    state_.apply(skeleton_);
    skeleton_.updateWorldTransform();
    quads_.clear();
    skeleton_.collectQuads(quads_);
    boundingBox_ = Skeleton::boundsOf(quads_);
}

}  // namespace engine

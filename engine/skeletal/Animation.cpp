/*
 * Turns a time into bone poses: sample reads a timeline's value, and apply combines it with the
 * bone's setup pose. The result overwrites the pose instead of adding to it, so the last animation
 * applied wins for a bone and kind that several of them key.
 */
#include "engine/skeletal/Animation.h"

#include <algorithm>

#include "engine/skeletal/Skeleton.h"

namespace engine {

namespace {

// The timeline's value at `time`, or false before its first key.
bool sample(const BoneTimeline& tl, float time, float& x, float& y) {
    const auto& keys = tl.keys;
    if (keys.empty() || time < keys.front().time) return false;
    // Finds the first key later than time. The check above guarantees a key at or before it, so
    // next - 1 is valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const BoneTimeline::Key& k) { return t < k.time; });
    const auto& a = *(next - 1);
    // After the last key, or from a stepped key, the value is held.
    if (next == keys.end() || a.stepped) {
        x = a.x;
        y = a.y;
        return true;
    }
    const auto& b = *next;
    float span = b.time - a.time;
    // Between keys at 1 and 3 seconds, time 1.5 gives f 0.25, so x going from 10 to 20 is 12.5.
    float f = span > 0.f ? (time - a.time) / span : 1.f;
    x = a.x + (b.x - a.x) * f;
    y = a.y + (b.y - a.y) * f;
    return true;
}

}  // namespace

Animation::Animation(std::string name, std::vector<BoneTimeline> timelines)
    : name_(std::move(name)), timelines_(std::move(timelines)) {
    for (const auto& tl : timelines_) {
        if (!tl.keys.empty()) duration_ = std::max(duration_, tl.keys.back().time);
    }
}

void Animation::apply(Skeleton& skeleton, float time) const {
    const auto& setup = skeleton.getData().getBones();
    for (const auto& tl : timelines_) {
        float x = 0.f, y = 0.f;
        if (!sample(tl, time, x, y)) continue;
        const BoneData& base = setup[static_cast<size_t>(tl.bone)];
        BonePose& pose = skeleton.getBonePose(tl.bone);
        switch (tl.kind) {
            case BoneTimeline::Kind::Rotate:
                // Rotation and translation keys are offsets from the setup pose, while scale keys
                // are factors: a setup scale of 2 with a key of 1.5 gives 3.
                pose.rotation = base.rotation + x;
                break;
            case BoneTimeline::Kind::Translate:
                pose.x = base.x + x;
                pose.y = base.y + y;
                break;
            case BoneTimeline::Kind::Scale:
                pose.scaleX = base.scaleX * x;
                pose.scaleY = base.scaleY * y;
                break;
        }
    }
}

}  // namespace engine

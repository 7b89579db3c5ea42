/*
 * Turns shared bone and slot data into one instance's drawable quads. Local poses are combined
 * parent by parent into world transforms, and the quads are then built from those transforms, the
 * slot colours and the attachment each slot shows. Edits to a pose therefore reach the quads only
 * after the world transforms are recomputed. The per-bone and per-slot vectors run parallel to the
 * data's lists, so an index found in the data is valid in them too.
 */
#include "engine/skeletal/Skeleton.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Rounded product of two channels where 255 stands for 1: 255 * 255 gives 255, and 128 * 128 gives
// (16384 + 127) / 255 = 64.
uint8_t mul(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Color4B mul(Color4B a, Color4B b) {
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

// Scales first, then rotates, then moves: each axis is the rotated unit axis times its own scale,
// so a non-uniform scale follows the bone's own axes.
AffineTransform localTransform(const BonePose& p) {
    float rad = degreesToRadians(p.rotation);
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * p.scaleX, sn * p.scaleX, -sn * p.scaleY, cs * p.scaleY, p.x, p.y};
}

}  // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    assert(data_ && "a skeleton needs data; use SkeletonData::createEmpty()");
    // The vectors need their full size before the setup pose is applied, because that writes by
    // index.
    poses_.resize(data_->getBones().size());
    world_.resize(data_->getBones().size());
    slotColors_.resize(data_->getSlots().size());
    slotAttachments_.resize(data_->getSlots().size(), nullptr);
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    const auto& bones = data_->getBones();
    for (size_t i = 0; i < bones.size(); ++i) {
        poses_[i] = {bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
    }
}

void Skeleton::setSlotsToSetupPose() {
    const auto& slots = data_->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        slotColors_[i] = slots[i].color;
        // The pointer refers into the shared data, which `data_` keeps alive for as long as this
        // skeleton exists.
        slotAttachments_[i] = slots[i].attachment.empty()
                                  ? nullptr
                                  : data_->findAttachment(static_cast<int>(i), slots[i].attachment);
    }
}

void Skeleton::updateWorldTransform() {
    const auto& bones = data_->getBones();
    // One forward pass is enough because a parent's index is lower than its child's, so
    // `world_[parent]` is already current.
    for (size_t i = 0; i < bones.size(); ++i) {
        AffineTransform local = localTransform(poses_[i]);
        int parent = bones[i].parent;
        world_[i] = parent < 0 ? local : world_[static_cast<size_t>(parent)].concat(local);
    }
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view attachmentName) {
    int slot = data_->findSlot(slotName);
    if (slot < 0) {
        log("skeleton: no slot \"%.*s\"", static_cast<int>(slotName.size()), slotName.data());
        return false;
    }
    if (attachmentName.empty()) {
        slotAttachments_[static_cast<size_t>(slot)] = nullptr;
        return true;
    }
    const RegionAttachment* att = data_->findAttachment(slot, attachmentName);
    if (!att) {
        log("skeleton: slot \"%.*s\" has no attachment \"%.*s\"", static_cast<int>(slotName.size()),
            slotName.data(), static_cast<int>(attachmentName.size()), attachmentName.data());
        return false;
    }
    slotAttachments_[static_cast<size_t>(slot)] = att;
    return true;
}

Rect Skeleton::getBoundingBox() const {
    std::vector<SkeletonQuad> quads;
    collectQuads(quads);
    return boundsOf(quads);
}

Rect Skeleton::boundsOf(const std::vector<SkeletonQuad>& quads) {
    if (quads.empty()) return {};
    // Starting from a real corner keeps the origin out: a quad spanning 10 to 20 gives width 10,
    // not 20.
    float minX = quads[0].positions[0].x, maxX = minX;
    float minY = quads[0].positions[0].y, maxY = minY;
    for (const auto& q : quads) {
        for (const Vec2& p : q.positions) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void Skeleton::collectQuads(std::vector<SkeletonQuad>& out) const {
    const auto& slots = data_->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const RegionAttachment* att = slotAttachments_[i];
        if (!att) continue;
        const AffineTransform& bone = world_[static_cast<size_t>(slots[i].bone)];
        SkeletonQuad q;
        for (size_t k = 0; k < 4; ++k) q.positions[k] = bone.apply(att->corners[k]);
        q.uvs = att->uvs;
        q.color = mul(slotColors_[i], att->color);
        q.pageIndex = att->pageIndex;
        out.push_back(q);
    }
}

}  // namespace engine

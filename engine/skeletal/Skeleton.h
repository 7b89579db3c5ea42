#pragma once
// One instance's pose of shared skeleton data: bone local and world transforms, slot colours and
// the attachment each slot shows. World space here is the skeleton's own space (y up); the node
// that shows it applies its own transform on top.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeletal/BonePose.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/skeletal/SkeletonQuad.h"

namespace engine {

class Skeleton {
  public:
    // `data` must not be null (SkeletonData's factories never return null).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& getData() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& getDataHandle() const { return data_; }

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours and attachments back to the slots' setup values.
    void setSlotsToSetupPose();

    BonePose& getBonePose(int bone) { return poses_[static_cast<size_t>(bone)]; }
    const BonePose& getBonePose(int bone) const { return poses_[static_cast<size_t>(bone)]; }

    // Recomputes every bone's world transform from the local poses (parents come first).
    void updateWorldTransform();
    const AffineTransform& getBoneWorldTransform(int bone) const { return world_[static_cast<size_t>(bone)]; }

    Color4B getSlotColor(int slot) const { return slotColors_[static_cast<size_t>(slot)]; }
    void setSlotColor(int slot, Color4B color) { slotColors_[static_cast<size_t>(slot)] = color; }
    const RegionAttachment* getSlotAttachment(int slot) const {
        return slotAttachments_[static_cast<size_t>(slot)];
    }
    // An empty name hides the slot; an attachment the default skin lacks logs and changes nothing.
    bool setAttachment(std::string_view slotName, std::string_view attachmentName);

    // Axis-aligned bounds of every shown attachment at the last world transform; zero when none.
    Rect getBoundingBox() const;
    static Rect boundsOf(const std::vector<SkeletonQuad>& quads);
    // Appends the shown attachments in draw order (slot order).
    void collectQuads(std::vector<SkeletonQuad>& out) const;

  private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> poses_;
    std::vector<AffineTransform> world_;
    std::vector<Color4B> slotColors_;
    std::vector<const RegionAttachment*> slotAttachments_;
};

}  // namespace engine

#pragma once
// Immutable skeleton description read from a Spine JSON subset and its atlas. Loaded once and
// shared (read-only) by every instance that shows it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeletal/Animation.h"
#include "engine/skeletal/Atlas.h"
#include "engine/skeletal/BoneData.h"
#include "engine/skeletal/RegionAttachment.h"
#include "engine/skeletal/SlotData.h"

namespace engine {

class SkeletonData {
  public:
    // Full paths (the caller resolves them). `scale` multiplies every length of the JSON file.
    // Never null: a missing or malformed file logs one line and gives empty data.
    static std::shared_ptr<const SkeletonData> createFromFiles(const std::string& jsonPath,
                                                               const std::string& atlasPath,
                                                               float scale = 1.f);
    // The same from JSON text and an atlas already read; `sourceName` only names the log line.
    static std::shared_ptr<const SkeletonData> createFromJson(std::string_view json, const Atlas& atlas,
                                                              float scale = 1.f,
                                                              std::string_view sourceName = "skeleton");
    static std::shared_ptr<const SkeletonData> createEmpty();

    bool empty() const { return bones_.empty(); }
    // The "skeleton" entry's x, y, width, height (scaled); zero when absent.
    const Rect& getBounds() const { return bounds_; }
    const std::vector<BoneData>& getBones() const { return bones_; }
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<Animation>& getAnimations() const { return animations_; }
    const std::vector<AtlasPage>& getPages() const { return pages_; }

    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;
    // The default skin's attachment of that name for the slot, or nullptr.
    const RegionAttachment* findAttachment(int slot, std::string_view name) const;

  private:
    friend class SkeletonJsonReader;

    Rect bounds_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<std::vector<RegionAttachment>> skin_;  // per slot
    std::vector<Animation> animations_;
    std::vector<AtlasPage> pages_;
};

}  // namespace engine

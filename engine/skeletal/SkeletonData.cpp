/*
 * Loads skeleton data and answers lookups by name. The loading path goes from files to text to the
 * JSON reader, and any failure on it ends in an empty object rather than null. The lookups are
 * linear scans, so callers that need a name often do better to keep the result.
 */
#include "engine/skeletal/SkeletonData.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/skeletal/SkeletonJsonReader.h"

namespace engine {

std::shared_ptr<const SkeletonData> SkeletonData::createEmpty() {
    return std::make_shared<SkeletonData>();
}

std::shared_ptr<const SkeletonData> SkeletonData::createFromFiles(const std::string& jsonPath,
                                                                  const std::string& atlasPath, float scale) {
    WorkMeter meter(Work::SkeletonLoaded);
    Atlas atlas = Atlas::loadFromFile(atlasPath);
    // The regions of the JSON are resolved against the atlas, so without one the JSON file is not
    // even opened.
    if (atlas.empty()) return createEmpty();  // the atlas reader has logged why
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        log("skeleton %s: cannot open the file", jsonPath.c_str());
        return createEmpty();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return createFromJson(text.str(), atlas, scale, jsonPath);
}

std::shared_ptr<const SkeletonData> SkeletonData::createFromJson(std::string_view json, const Atlas& atlas,
                                                                 float scale, std::string_view sourceName) {
    // The object is writable only here, while the reader fills it; callers get it as const and can
    // share it.
    auto data = std::make_shared<SkeletonData>();
    std::string error = SkeletonJsonReader(atlas, scale).read(json, *data);
    if (!error.empty()) {
        log("skeleton %.*s: %s", static_cast<int>(sourceName.size()), sourceName.data(), error.c_str());
        return createEmpty();
    }
    return data;
}

int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_) {
        if (a.getName() == name) return &a;
    }
    return nullptr;
}

// An out-of-range slot gives nullptr, which also covers the -1 of a failed `findSlot`. With a
// repeated name the first one read wins. The pointer is valid while this data lives.
const RegionAttachment* SkeletonData::findAttachment(int slot, std::string_view name) const {
    if (slot < 0 || static_cast<size_t>(slot) >= skin_.size()) return nullptr;
    for (const auto& a : skin_[static_cast<size_t>(slot)]) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

}  // namespace engine

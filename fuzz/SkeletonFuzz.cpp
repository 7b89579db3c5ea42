// The skeleton reader with its atlas, then every animation it read played to past its end.
// The input is the atlas text, a zero byte, then the skeleton's JSON.

#include <cmath>

#include "engine/skeletal/Atlas.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/skeletal/SkeletonInstance.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const size_t cut = input.find('\0');
    const std::string_view atlasText = input.substr(0, cut);
    const std::string_view json = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

    const engine::Atlas atlas = engine::Atlas::parse(atlasText, "", "fuzz.atlas");
    auto skeleton = engine::SkeletonData::createFromJson(json, atlas, 0.5f, "fuzz.json");
    FUZZ_CHECK(skeleton != nullptr);
    if (skeleton->empty()) return 0;

    engine::SkeletonInstance instance(skeleton);
    instance.advance(0.f);
    for (const auto& animation : skeleton->getAnimations()) {
        FUZZ_CHECK(instance.setAnimation(0, animation.getName(), true));
        const float duration = animation.getDuration();
        // A few uneven steps through the animation and over its end, so the loop wraps.
        const float step = std::isfinite(duration) && duration > 0.f ? duration / 3.7f : 1.f / 60.f;
        for (int i = 0; i < 6; ++i) instance.advance(step);
        for (const auto& quad : instance.getQuads()) (void)quad;
    }
    instance.clearTracks();
    instance.advance(1.f / 60.f);
    return 0;
}

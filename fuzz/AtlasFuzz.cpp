// The atlas reader: it refuses a file or gives regions that lie wholly inside their pages.

#include "engine/skeletal/Atlas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Atlas atlas = engine::Atlas::parse(fuzz::asText(data, size), "", "fuzz.atlas");
    if (atlas.empty()) FUZZ_CHECK(atlas.getRegions().empty());
    for (const auto& region : atlas.getRegions()) {
        // Comes first because the next line indexes the pages with it.
        FUZZ_CHECK(region.pageIndex >= 0 && static_cast<size_t>(region.pageIndex) < atlas.getPages().size());
        const auto& page = atlas.getPages()[static_cast<size_t>(region.pageIndex)];
        const bool sideways = region.rotation == 90 || region.rotation == 270;
        // A quarter turn swaps the sides on the page: a region 100 wide and 20 high at 90 covers
        // 20 across and 100 down.
        const long long w = sideways ? region.height : region.width;
        const long long h = sideways ? region.width : region.height;
        FUZZ_CHECK(region.x >= 0 && region.y >= 0 && w >= 0 && h >= 0);
        // With w and h as long long the sums are at least 64 bits wide, so a large offset cannot
        // wrap round and pass.
        FUZZ_CHECK(region.x + w <= page.width && region.y + h <= page.height);
        FUZZ_CHECK(atlas.findRegion(region.name) != nullptr);
    }
    return 0;
}

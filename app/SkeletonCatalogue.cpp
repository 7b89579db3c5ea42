/*
 * Holds a fixed table of skeleton folders and names and feeds it, row by row, to the shared
 * SpaceDirector for loading.
 */
#include "app/SkeletonCatalogue.h"

#include "app/SpaceDirector.h"

namespace {
constexpr SkeletonEntry kSkeletons[] = {
    {"spine/cactus/", "skeleton"},
    {"spine/chair/", "chair"},
    {"spine/copy_machine/", "Copy_mashine"},
    {"spine/pc_table/", "Table_computer"},
    {"spine/planshet/", "planshet"},
    {"spine/plant/", "plant"},
    {"spine/plant_2/", "plant_2"},
    {"spine/projector/", "projector"},
    {"spine/smoke/", "smoke"},
    {"spine/sparks/", "sparks"},
    {"spine/water_tank/", "water_tank"},
    {"spine/fast_rorward/", "fast_forward"},
    {"spine/tutorial/", "tutorial"},
    {"spine/energy/", "energy"},
    {"spine/coin/", "coin"},
};
}  // namespace

std::span<const SkeletonEntry> gameSkeletons() {
    return kSkeletons;
}

void preloadGameSkeletons() {
    auto space = SpaceDirector::getInstance();
    // The cache is keyed by name alone and skips a name it already holds, so a second row with the
    // same name would load nothing.
    for (const SkeletonEntry& entry : kSkeletons) space->preload_spine_json_data(entry.folder, entry.name);
}

#pragma once
// Every skeleton the game shows, as start-up loads them into the director's cache: the
// folder and the skeleton's name, which is also its cache key (so the cactus is "skeleton").

#include <span>

struct SkeletonEntry {
    const char* folder;
    const char* name;
};

std::span<const SkeletonEntry> gameSkeletons();
// Loads each into SpaceDirector's cache, in the table's order.
void preloadGameSkeletons();

#pragma once
// What the social unlock pop-up asks for.

#include <cstdint>

enum social_ballunlock_state : int32_t {
    SBS_FACEBOOK = 0,
    SBS_TWITTER = 1,
    SBS_CLOSED = 2,
};

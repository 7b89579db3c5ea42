#pragma once

#include <cstdint>

// Score tables of the player record; the best score of d is stored under "score_<d>".
enum DISCIPLINE : int32_t {
    DISCIPLINE_MAIN = 0,
};

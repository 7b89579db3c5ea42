#pragma once
// Pattern layouts. 0-24 are the endless run's; 1001-1006 are the tutorial's, in mirror pairs
// (1001/1002, 1003/1004, 1005/1006 are the same layout flipped left to right). Any other value
// builds an empty pattern.

#include <cstdint>

enum PATERN_TYPE : int32_t {
    PT_NONE = -1,

    PT_0 = 0,
    PT_1 = 1,
    PT_2 = 2,
    PT_3 = 3,
    PT_4 = 4,
    PT_5 = 5,
    PT_6 = 6,
    PT_7 = 7,
    PT_8 = 8,
    PT_9 = 9,
    PT_10 = 10,
    PT_11 = 11,
    PT_12 = 12,
    PT_13 = 13,
    PT_14 = 14,
    PT_15 = 15,
    PT_16 = 16,
    PT_17 = 17,
    PT_18 = 18,
    PT_19 = 19,
    PT_20 = 20,
    PT_21 = 21,
    PT_22 = 22,
    PT_23 = 23,
    PT_24 = 24,

    PT_TUTORIAL_1 = 1001,
    PT_TUTORIAL_2 = 1002,
    PT_TUTORIAL_3 = 1003,
    PT_TUTORIAL_4 = 1004,
    PT_TUTORIAL_5 = 1005,
    PT_TUTORIAL_6 = 1006,
};

#pragma once
#include <cstdint>

// A snapshot of the checkpoint progress, handed to the unlock bar. Only score and target
// drive the bar; the checkpoint step fills in the last two.
struct CheckPointsData {
    int32_t score = 0;
    int32_t target = 0;
    int32_t index = 0;
    int32_t nextIndex = 0;
    int32_t lastRunScore = 0;
    int32_t reached = 0;

    // score x 100 / target, floored, at most 100; 0 without a target.
    int percent() const;
};

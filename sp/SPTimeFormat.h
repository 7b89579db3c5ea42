#pragma once
// How a number of seconds is written by SPTimers::getTimeString.

enum time_format {
    TF_HH_MM_SS = 0,
    TF_MM_SS = 1,
    TF_MM_SS_XX = 2,
    TF_SS = 3,
};

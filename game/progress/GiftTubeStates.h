#pragma once

#include <cstdint>

// The coins tube pop-up, in the order it goes through.
enum gift_tube_states : int32_t {
    GTS_INTRO = 0,     // the panel with the get-rich button
    GTS_UPLOAD = 1,    // the player's video flies into the panel
    GTS_COUNTING = 2,  // video, views and coins running
    GTS_DONE = 3,      // counting finished
};

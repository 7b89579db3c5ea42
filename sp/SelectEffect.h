#pragma once

// How a button's content sprite reacts to a press. Values outside the enumeration are kept
// and mean "no effect".
enum SELECT_EFFECT : int {
    SE_SCALE = 0,    // shrink at once, back at once
    SE_ELASTIC = 1,  // shrink at once, spring back over 0.5 s
};

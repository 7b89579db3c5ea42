#pragma once

#include <cstdint>

// Which of the four images of an office character is meant; each file ends in the letter.
// Camera characters have a single image and ignore the frame.
enum GAME_OBJECT_FRAME : int32_t {
    GOF_B = 0,  // filmed pose; shop, share card and unlock bar image
    GOF_A = 1,  // pose held in play before filming
    GOF_C = 2,  // the next character on the unlock bar
    GOF_D = 3,  // office backdrop and start-up preload
};

#pragma once
#include <cstdint>

// What the exit pop-up asks about.
enum exit_type : int32_t {
    EXIT_QUIT_GAME = 0,  // quit the application
    EXIT_TO_MENU = 1,    // leave the run for the menu
};

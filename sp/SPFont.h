#pragma once
// Every label of the game is set in one face.

inline constexpr const char* kLabelFont = "fonts/Odin Rounded - Bold.otf";

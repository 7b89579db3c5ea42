#pragma once
// The device size class the game's layout and art follow: 1 small, 2 medium, 3 large, by the
// short side of the view's frame in pixels; and the font scale of each class.

#include "engine/base/Types.h"

inline int screenSizeClass(engine::Size frame) {
    float shortSide = frame.height > 0.f && frame.width / frame.height > 1.f ? frame.height : frame.width;
    if (shortSide <= 320.f) return 1;
    if (shortSide <= 768.f) return 2;
    return 3;
}

inline float fontScaleForClass(int sizeClass) {
    switch (sizeClass) {
        case 1:
            return 0.565f;
        case 2:
            return 1.125f;
        case 3:
            return 2.25f;
        default:
            return 1.f;
    }
}

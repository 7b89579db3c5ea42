#pragma once
// Proportional layout: the uniform scale that brings a length to the one wanted. An image that
// failed to load has no size; it keeps scale 1 rather than dividing by zero.

inline float fitScale(float wanted, float unscaled) {
    return unscaled > 0.f ? wanted / unscaled : 1.f;
}

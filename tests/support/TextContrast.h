#pragma once
// Reads the texts of the running frame as a player sees them: the running scene and the
// Director's overlay are drawn once as they are and once with every label hidden, so each
// label's ink can be told from what lies behind it, pixel by pixel.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {
class Node;
class SdlRenderer;
}  // namespace engine

namespace testing_support {

// WCAG's relative luminance of an sRGB colour, and the contrast ratio of two (1 to 21).
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b);
double contrastRatio(double luminanceA, double luminanceB);

struct DrawnText {
    std::string text;
    engine::PixelRect box;  // the label's box on the frame, in pixels
    // A title large enough that 3:1 reads (its line is at least 4 % of the frame's height).
    bool large = false;
    // Some of its ink differs from what is behind it; a label under an opaque picture does not.
    bool shown = false;
    // The weak end (10th percentile) of its solid ink pixels against the pixels behind them.
    double contrast = 0.0;
    // For a label centred on its parent (a button, a panel): the offset of its ink box's
    // middle from the parent's middle, as a fraction of the parent's height (> 0: low).
    bool centredOnParent = false;
    double centreOffset = 0.0;
    int parentPixels = 0;  // the parent's height on the frame
    // The columns its ink spans on the frame (first and last), when shown.
    int inkLeft = -1, inkRight = -1;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct MeasuredFrame {
    SurfacePtr frame;  // the frame as drawn, labels and all
    std::vector<DrawnText> texts;
    int skippedUnderSheets = 0;  // labels dimmed by a pop-up's sheet, over or under them
};

// Measures the visible, opaque enough labels that no dimming sheet covers and that belong to
// the front-most pop-up when one is open. The renderer must
// be a software target: the frames are read back.
// A text drawn into a picture: the picture's file and where the text lies in it (fractions of
// its width and height, from the top-left).
struct ArtText {
    const char* file;
    const char* text;
    float left, top, right, bottom;
};

// For each visible, uncovered sprite showing one of `texts`: the contrast between the
// darkest and the lightest twentieth of the text's area on `frame` (a text on a plain face
// has both its ink and its face there).
std::vector<DrawnText> measureArtTexts(engine::SdlRenderer& renderer, const SDL_Surface& frame,
                                       const std::vector<ArtText>& texts);

// With `within`, only the labels under that node count.
MeasuredFrame measureTexts(engine::SdlRenderer& renderer, const engine::Node* within = nullptr);

}  // namespace testing_support

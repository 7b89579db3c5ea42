/*
 * Collects frames as thumbnails of one height and writes them as a single captioned PNG, one line
 * of pictures per row name. Frames are scaled and copied when added, so the caller's surface is
 * not needed afterwards. Saving only reads the collection, and can be repeated as more frames are
 * added.
 */
#include "support/ContactSheet.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>

namespace testing_support {
namespace {
constexpr int kGap = 16;
// The text starts 6 pixels below the picture, which leaves 38 for the line itself.
constexpr int kCaption = 44;
}  // namespace

void ContactSheet::add(const std::string& row, const std::string& name, const SDL_Surface& frame) {
    // Keeps the proportions: 1280 x 720 at a thumbnail height of 180 becomes 320 wide. The lower
    // bounds avoid a division by zero and an empty picture.
    const int w = std::max(1, frame.w * thumbHeight_ / std::max(1, frame.h));
    SurfacePtr thumb(SDL_CreateRGBSurfaceWithFormat(0, w, thumbHeight_, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr source(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&frame), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!thumb || !source) return;
    // Makes the fallback blit copy pixels, alpha included, instead of blending them.
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
    SDL_Rect to{0, 0, w, thumbHeight_};
    if (SDL_SoftStretchLinear(source.get(), nullptr, thumb.get(), &to) != 0)
        SDL_BlitScaled(source.get(), nullptr, thumb.get(), &to);
    thumbs_.push_back({row, name, std::move(thumb)});
}

bool ContactSheet::save(const std::string& path, const std::string& fontFile) const {
    std::vector<std::string> rows;
    std::map<std::string, int> widths;
    for (const Thumb& t : thumbs_) {
        // Must come before the addition, which creates the key. The vector keeps rows in order of
        // first appearance; the map would sort them by name.
        if (!widths.count(t.row)) rows.push_back(t.row);
        widths[t.row] += t.picture->w + kGap;
    }
    int width = kGap, height = kGap;
    // Each sum already has a gap after every picture, so one more is the left margin: two pictures
    // of 320 give 688.
    for (const auto& [row, w] : widths) width = std::max(width, w + kGap);
    height += static_cast<int>(rows.size()) * (thumbHeight_ + kCaption + kGap);
    SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!sheet) return false;
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGBA(sheet->format, 40, 42, 52, 255));
    const bool ttfWasOn = TTF_WasInit() > 0;
    if (!ttfWasOn) TTF_Init();
    // If the font does not open, the sheet is still written, without captions.
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 26);
    for (size_t r = 0; r < rows.size(); ++r) {
        int x = kGap;
        const int y = kGap + static_cast<int>(r) * (thumbHeight_ + kCaption + kGap);
        for (const Thumb& t : thumbs_) {
            if (t.row != rows[r]) continue;
            SDL_Rect where{x, y, t.picture->w, t.picture->h};
            SDL_BlitSurface(t.picture.get(), nullptr, sheet.get(), &where);
            if (font) {
                const std::string caption = t.row + " " + t.name;
                if (SDL_Surface* text =
                        TTF_RenderUTF8_Blended(font, caption.c_str(), SDL_Color{240, 240, 240, 255})) {
                    // Cuts a long caption at its picture's width, so it cannot run into the next
                    // one.
                    SDL_Rect at{x, y + thumbHeight_ + 6, std::min(text->w, t.picture->w), text->h};
                    SDL_Rect part{0, 0, at.w, text->h};
                    SDL_BlitSurface(text, &part, sheet.get(), &at);
                    SDL_FreeSurface(text);
                }
            }
            x += t.picture->w + kGap;
        }
    }
    if (font) TTF_CloseFont(font);
    if (!ttfWasOn) TTF_Quit();
    return IMG_SavePNG(sheet.get(), path.c_str()) == 0;
}

}  // namespace testing_support

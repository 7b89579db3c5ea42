#include "engine/scene/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy word wrap of one paragraph; a word wider than the limit keeps a line of its own.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<std::string>& lines) {
    if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    size_t pos = 0;
    while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        std::string word = paragraph.substr(pos, space - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(font, candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        pos = space + 1;
    }
    lines.push_back(line);
}

std::vector<std::string> splitLines(TTF_Font* font, const std::string& text, int maxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        wrapParagraph(font, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      maxWidth, lines);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// How far to move a line down so its capitals' ink sits in the middle of its line box. The
// box runs from the ascent, which leaves room for accents above the capitals, to the descent;
// text placed by its box would otherwise sit off the middle of the button it is centred on.
int capitalsCentringShift(TTF_Font* font, int lineSkip) {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (!TTF_GlyphIsProvided32(font, 'H') ||
        TTF_GlyphMetrics32(font, 'H', &minX, &maxX, &minY, &maxY, &advance) != 0)
        return 0;
    const double capsMiddleFromTop = TTF_FontAscent(font) - 0.5 * (maxY + minY);
    return static_cast<int>(std::lround(0.5 * lineSkip - capsMiddleFromTop));
}

float currentDensity() {
    float scale = Director::getInstance()->getViewScale();
    return scale > 0.f ? scale : 1.f;
}
}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto label = make<Label>();
    if (!label->init()) return nullptr;
    label->text_ = text;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->initialised_ = true;
    label->setFontFile(fontFile);
    return label;
}

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}
Label::~Label() = default;

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFontFile(const std::string& fontFile) {
    fontFile_ = fontFile;
    fontPath_ = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (fontPath_.empty()) log("label: font \"%s\" not found", fontFile.c_str());
    refresh();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    refresh();
}

void Label::setDimensions(float width, float height) {
    if (Size(width, height) == dimensions_) return;
    dimensions_ = {width, height};
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    refresh();
}

void Label::refresh() {
    // The content size must be right at once: callers lay out by the label's width.
    if (initialised_) rasterize(currentDensity(), false);
}

void Label::rasterize(float density, bool keepSize) {
    texture_.reset();
    density_ = density;
    ++rasterCount_;
    TTF_Font* font =
        FontCache::getInstance().getFont(fontPath_, static_cast<int>(std::lround(fontSize_ * density)));
    if (!font || (text_.empty() && dimensions_.empty())) {
        if (!keepSize) setContentSize(dimensions_.empty() ? Size() : dimensions_);
        return;
    }
    int wrapWidth = static_cast<int>(std::lround(dimensions_.width * density));
    int pixelSize = static_cast<int>(std::lround(fontSize_ * density));
    const std::string cacheKey = fontPath_ + '\n' + std::to_string(pixelSize) + '\n' +
                                 std::to_string(wrapWidth) + '\n' +
                                 std::to_string(std::lround(dimensions_.height * density)) + '\n' +
                                 std::to_string(static_cast<int>(hAlignment_)) +
                                 std::to_string(static_cast<int>(vAlignment_)) + '\n' + text_;
    if (const auto* cached = FontCache::getInstance().findRenderedText(cacheKey)) {
        if (!keepSize)
            setContentSize(Size(static_cast<float>(cached->width), static_cast<float>(cached->height)) /
                           density);
        texture_ = cached->texture;
        return;
    }
    WorkMeter meter(Work::TextRendered);
    std::vector<std::string> lines =
        text_.empty() ? std::vector<std::string>{} : splitLines(font, text_, wrapWidth);
    int lineSkip = std::max(1, TTF_FontLineSkip(font));
    int blockWidth = 0;
    for (const auto& line : lines) blockWidth = std::max(blockWidth, textWidth(font, line));
    int blockHeight = static_cast<int>(lines.size()) * lineSkip;
    int width = dimensions_.width > 0.f ? wrapWidth : blockWidth;
    int height =
        dimensions_.height > 0.f ? static_cast<int>(std::lround(dimensions_.height * density)) : blockHeight;
    if (!keepSize) setContentSize(Size(static_cast<float>(width), static_cast<float>(height)) / density);
    if (width <= 0 || height <= 0) return;

    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!block) return;
    SDL_FillRect(block, nullptr, 0);
    int top = (vAlignment_ == TextVAlignment::Top      ? 0
               : vAlignment_ == TextVAlignment::Center ? (height - blockHeight) / 2
                                                       : height - blockHeight) +
              capitalsCentringShift(font, lineSkip);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            log("label: cannot render \"%s\": %s", lines[i].c_str(), TTF_GetError());
            continue;
        }
        int x = hAlignment_ == TextHAlignment::Left     ? 0
                : hAlignment_ == TextHAlignment::Center ? (width - rendered->w) / 2
                                                        : width - rendered->w;
        SDL_Rect where{x, top + static_cast<int>(i) * lineSkip, rendered->w, rendered->h};
        SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(rendered, nullptr, block, &where);
        SDL_FreeSurface(rendered);
    }
    texture_ = Texture::createWithSurface(block);
    if (texture_) FontCache::getInstance().storeRenderedText(cacheKey, {texture_, width, height});
}

void Label::prepareToDraw(float density) {
    if (getContentSize().empty()) return;
    if (density > 0.f && std::fabs(density - density_) > 0.01f * density_) rasterize(density, true);
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (size.empty()) return;
    prepareToDraw(renderer.getPixelDensity());
    if (!texture_) return;
    const AffineTransform& t = state.transform;
    std::array<Vec2, 4> corners{t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                                t.apply({size.width, size.height}), t.apply({0.f, size.height})};
    static constexpr std::array<Vec2, 4> kUvs{Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f)};
    Color4B color(static_cast<uint8_t>(state.color.r * textColor_.r / 255),
                  static_cast<uint8_t>(state.color.g * textColor_.g / 255),
                  static_cast<uint8_t>(state.color.b * textColor_.b / 255),
                  static_cast<uint8_t>(state.opacity * textColor_.a / 255));
    renderer.drawQuad(texture_.get(), corners, kUvs, color, BlendMode::Alpha);
}

}  // namespace engine

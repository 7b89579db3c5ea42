/*
 * Lays out text in whole pixels at the current density, renders it white into a texture and draws
 * that as one tinted quad. A change to the text, font or layout goes through refresh, which
 * updates the content size at once and either renders or, for a measured label, leaves the pixels
 * for later. Before drawing, a label with pending pixels or a changed density is rendered again,
 * on the calling thread or by a TextJob, while its content size stays as it was. Finished textures
 * are shared between labels through FontCache.
 */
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
// Empty text and a failed measurement both give 0, which the wrapping treats as text that fits.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Greedy word wrap of one paragraph; a word wider than the limit keeps a line of its own.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<std::string>& lines) {
    // A limit of 0 turns wrapping off. A paragraph that fits is kept whole.
    if (maxWidth <= 0 || textWidth(font, paragraph) <= maxWidth) {
        lines.push_back(paragraph);
        return;
    }
    std::string line;
    size_t pos = 0;
    // The bound is inclusive so that a trailing space still yields its last, empty word. For "a
    // b", pos goes 0, 2, 4 and the loop ends past size 3.
    while (pos <= paragraph.size()) {
        size_t space = paragraph.find(' ', pos);
        if (space == std::string::npos) space = paragraph.size();
        std::string word = paragraph.substr(pos, space - pos);
        std::string candidate = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a too-wide word start a line instead of pushing an empty
        // one before it.
        if (!line.empty() && textWidth(font, candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        pos = space + 1;
    }
    // The loop pushes a line only when the next word overflows it, so the last one is still held
    // here.
    lines.push_back(line);
}

// Each newline ends a paragraph, and empty ones count: "a\n\nb" gives three lines and "a\n" gives
// two, the second blank.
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
    // A face without an H, or without metrics for it, gets no shift, and its lines are placed by
    // their boxes.
    if (!TTF_GlyphIsProvided32(font, 'H') ||
        TTF_GlyphMetrics32(font, 'H', &minX, &maxX, &minY, &maxY, &advance) != 0)
        return 0;
    // Glyph heights are measured upwards from the baseline. With ascent 40, an H from 0 to 28 and
    // a line skip of 48, the capitals' middle is 26 below the top and the box's is 24, so the
    // shift is -2: two pixels up.
    const double capsMiddleFromTop = TTF_FontAscent(font) - 0.5 * (maxY + minY);
    return static_cast<int>(std::lround(0.5 * lineSkip - capsMiddleFromTop));
}

// A block of text laid out in one face at one pixel size: its lines, the block's size and
// where the first line's box starts.
struct TextBlock {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    int lineSkip = 1;
    // May be negative, when the lines are taller than a fixed height or the capitals' shift points
    // up.
    int top = 0;
};

// Holds copies in pixels, so a job on another thread can lay out the text without reading the
// label's fields.
struct TextRequest {
    std::string text;
    int wrapWidth = 0;    // pixels; 0: no wrapping
    int fixedWidth = 0;   // pixels; 0: as wide as the text
    int fixedHeight = 0;  // pixels; 0: as tall as the lines
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

TextRequest requestFor(const std::string& text, const Size& dimensions, TextHAlignment hAlignment,
                       TextVAlignment vAlignment, float density) {
    TextRequest request;
    request.text = text;
    // The limit is in pixels like the measured widths: 150 points at density 1.5 wrap at 225.
    request.wrapWidth = static_cast<int>(std::lround(dimensions.width * density));
    request.fixedWidth = dimensions.width > 0.f ? request.wrapWidth : 0;
    request.fixedHeight =
        dimensions.height > 0.f ? static_cast<int>(std::lround(dimensions.height * density)) : 0;
    request.hAlignment = hAlignment;
    request.vAlignment = vAlignment;
    return request;
}

TextBlock layOut(TTF_Font* font, const TextRequest& request) {
    TextBlock block;
    // Empty text has no lines at all, so its block has a height only if one is fixed.
    if (!request.text.empty()) block.lines = splitLines(font, request.text, request.wrapWidth);
    block.lineSkip = std::max(1, TTF_FontLineSkip(font));
    int linesWidth = 0;
    for (const auto& line : block.lines) linesWidth = std::max(linesWidth, textWidth(font, line));
    const int linesHeight = static_cast<int>(block.lines.size()) * block.lineSkip;
    // A fixed size wins even over wider or taller lines; what sticks out is cut off when the lines
    // are copied into the block.
    block.width = request.fixedWidth > 0 ? request.fixedWidth : linesWidth;
    block.height = request.fixedHeight > 0 ? request.fixedHeight : linesHeight;
    if (block.width <= 0 || block.height <= 0) return block;
    // In a block 100 high with two lines of 30, centred text starts at 20 and bottom text at 40,
    // before the capitals' shift is added.
    block.top = (request.vAlignment == TextVAlignment::Top      ? 0
                 : request.vAlignment == TextVAlignment::Center ? (block.height - linesHeight) / 2
                                                                : block.height - linesHeight) +
                capitalsCentringShift(font, block.lineSkip);
    return block;
}

// The block's pixels (white text on transparent), or none. Touches only `font`, so a thread
// with a face of its own may call it.
SDL_Surface* renderBlock(TTF_Font* font, const TextBlock& block, TextHAlignment hAlignment) {
    if (block.width <= 0 || block.height <= 0) return nullptr;
    SDL_Surface* pixels =
        SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) return nullptr;
    SDL_FillRect(pixels, nullptr, 0);
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        // A blank line has nothing to render but still advances i, so the lines below it keep
        // their place.
        if (line.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) {
            log("label: cannot render \"%s\": %s", line.c_str(), TTF_GetError());
            // One failing line is left blank and the rest of the block is still rendered.
            continue;
        }
        int x = hAlignment == TextHAlignment::Left     ? 0
                : hAlignment == TextHAlignment::Center ? (block.width - rendered->w) / 2
                                                       : block.width - rendered->w;
        SDL_Rect where{x, block.top + static_cast<int>(i) * block.lineSkip, rendered->w, rendered->h};
        // Copies colour and alpha unchanged. Blending onto the transparent block would darken the
        // edges: a white pixel with alpha 128 would come out about half grey and be dimmed again
        // when drawn.
        SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(rendered, nullptr, pixels, &where);
        SDL_FreeSurface(rendered);
    }
    return pixels;
}

// A view scale that is not positive falls back to 1, because sizes are divided by the density.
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
    label->setUp(false, text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

RefPtr<Label> Label::createMeasuredWithTTF(const std::string& text, const std::string& fontFile,
                                           float fontSize, const Size& dimensions, TextHAlignment hAlignment,
                                           TextVAlignment vAlignment) {
    auto label = make<Label>();
    if (!label->init()) return nullptr;
    label->setUp(true, text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

// The fields are assigned directly and setFontFile comes last, so the label is laid out once
// instead of once per setting. initialised_ must be true before that call, or its refresh would
// return without giving the label a size.
void Label::setUp(bool measuredOnly, const std::string& text, const std::string& fontFile, float fontSize,
                  const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    text_ = text;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    measuredOnly_ = measuredOnly;
    initialised_ = true;
    setFontFile(fontFile);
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

// Unlike the other setters this one has no test for an unchanged value: setUp relies on it to
// reach refresh.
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

// A measured label stays measured: after each change it only updates its size, and the pixels wait
// for the next draw.
void Label::refresh() {
    // The content size must be right at once: callers lay out by the label's width.
    if (!initialised_) return;
    if (measuredOnly_)
        measure(currentDensity());
    else
        rasterize(currentDensity(), false);
}

// Holds whatever shapes the pixels, with dimensions rounded as in requestFor. The colour is left
// out because it is applied when drawing, so labels that differ only in colour share a texture.
// The text comes last since it may contain the separator itself.
std::string Label::cacheKeyAt(float density) const {
    return fontPath_ + '\n' + std::to_string(pixelSizeAt(density)) + '\n' +
           std::to_string(std::lround(dimensions_.width * density)) + '\n' +
           std::to_string(std::lround(dimensions_.height * density)) + '\n' +
           std::to_string(static_cast<int>(hAlignment_)) + std::to_string(static_cast<int>(vAlignment_)) +
           '\n' + text_;
}

// Rounds to the nearest whole size, halves upwards: 13 points at density 1.5 is 19.5 and becomes
// 20.
int Label::pixelSizeAt(float density) const {
    return static_cast<int>(std::lround(fontSize_ * density));
}

// Uses the same layout as rasterize, so the size given here matches the texture rendered later at
// this density.
void Label::measure(float density) {
    texture_.reset();
    density_ = density;
    pixelsPending_ = true;
    TTF_Font* font = FontCache::getInstance().getFont(fontPath_, pixelSizeAt(density));
    // Without a face, or with neither text nor dimensions, there is nothing to lay out, and the
    // label takes its requested dimensions.
    if (!font || (text_.empty() && dimensions_.empty())) {
        setContentSize(dimensions_.empty() ? Size() : dimensions_);
        return;
    }
    WorkMeter meter(Work::TextMeasured);
    const TextBlock block = layOut(font, requestFor(text_, dimensions_, hAlignment_, vAlignment_, density));
    setContentSize(Size(static_cast<float>(block.width), static_cast<float>(block.height)) / density);
}

// keepSize is set when only the density changed: whole-pixel rounding would give a slightly
// different size and move things already laid out by it.
void Label::rasterize(float density, bool keepSize) {
    texture_.reset();
    density_ = density;
    // Cleared, with density_ set, before anything can fail, so a label that cannot be rendered is
    // not tried again on each draw at the same density.
    pixelsPending_ = false;
    ++rasterCount_;
    TTF_Font* font = FontCache::getInstance().getFont(fontPath_, pixelSizeAt(density));
    if (!font || (text_.empty() && dimensions_.empty())) {
        if (!keepSize) setContentSize(dimensions_.empty() ? Size() : dimensions_);
        return;
    }
    const std::string cacheKey = cacheKeyAt(density);
    // A hit carries the block's pixel size, so neither layout nor rendering is needed.
    if (const auto* cached = FontCache::getInstance().findRenderedText(cacheKey)) {
        if (!keepSize)
            setContentSize(Size(static_cast<float>(cached->width), static_cast<float>(cached->height)) /
                           density);
        texture_ = cached->texture;
        return;
    }
    WorkMeter meter(Work::TextRendered);
    const TextBlock block = layOut(font, requestFor(text_, dimensions_, hAlignment_, vAlignment_, density));
    if (!keepSize)
        setContentSize(Size(static_cast<float>(block.width), static_cast<float>(block.height)) / density);
    texture_ = Texture::createWithSurface(renderBlock(font, block, hAlignment_));
    // A failed texture is not stored, so the next refresh with the same settings tries again.
    if (texture_) FontCache::getInstance().storeRenderedText(cacheKey, {texture_, block.width, block.height});
}

// A density change of up to 1% keeps the old pixels: from 2, 2.01 is ignored and 2.05 renders
// again. The negated comparison also turns away NaN.
bool Label::needsPixelsAt(float density) const {
    if (getContentSize().empty() || !(density > 0.f)) return false;
    return pixelsPending_ || std::fabs(density - density_) > 0.01f * density_;
}

void Label::prepareToDraw(float density) {
    if (needsPixelsAt(density)) rasterize(density, true);
}

// The text rendered on the drawing thread with a face of its own: SDL_ttf's faces are not
// safe to share, but separate ones are (FreeType only asks that faces be opened and closed
// on one thread at a time, and this opens and closes on the main thread).
class Label::TextJob : public Node::DrawJob {
  public:
    struct CloseFont {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    using OwnFont = std::unique_ptr<TTF_Font, CloseFont>;

    // Keeps a reference to the label, which must therefore outlive the job, but owns the font and
    // the request.
    TextJob(Label& label, OwnFont font, TextRequest request)
        : label_(label), font_(std::move(font)), request_(std::move(request)) {}

    void run() override {
        // The label is the drawing thread's until the job is destroyed; the texture is new,
        // so no reference the main thread holds is counted here.
        TTF_Font* font = font_.get();
        // The content size is left alone, as with keepSize, and the texture is not put into
        // FontCache.
        label_.texture_ =
            Texture::createWithSurface(renderBlock(font, layOut(font, request_), request_.hAlignment));
        ++label_.rasterCount_;
    }

  private:
    Label& label_;
    OwnFont font_;  // closed with the job, on the main thread
    TextRequest request_;
};

// Null means no work is left for another thread: the pixels are current, came from the cache, or
// were dealt with here by rasterize.
std::unique_ptr<Node::DrawJob> Label::prepareToDrawElsewhere(float density) {
    if (!needsPixelsAt(density)) return nullptr;
    if (fontPath_.empty() || (text_.empty() && dimensions_.empty())) {
        rasterize(density, true);
        return nullptr;
    }
    if (const auto* cached = FontCache::getInstance().findRenderedText(cacheKeyAt(density))) {
        // Counted as a raster like a cache hit in rasterize, since the label's texture changes
        // either way.
        texture_ = cached->texture;
        density_ = density;
        pixelsPending_ = false;
        ++rasterCount_;
        return nullptr;
    }
    // Opened afresh instead of taken from FontCache, whose faces the main thread goes on using.
    TextJob::OwnFont own(TTF_OpenFont(fontPath_.c_str(), std::max(1, pixelSizeAt(density))));
    // Falls back to rendering right away with the shared face.
    if (!own) {
        rasterize(density, true);
        return nullptr;
    }
    // The old texture is released here, before the job starts. The label already counts as up to
    // date, so draw does not render it again, and until run has finished it has no texture and
    // draws nothing.
    texture_.reset();
    density_ = density;
    pixelsPending_ = false;
    return std::make_unique<TextJob>(*this, std::move(own),
                                     requestFor(text_, dimensions_, hAlignment_, vAlignment_, density));
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (size.empty()) return;
    // Does nothing when the label was prepared beforehand; otherwise the pixels are rendered here.
    prepareToDraw(renderer.getPixelDensity());
    if (!texture_) return;
    const AffineTransform& t = state.transform;
    // Corners run bottom-left, bottom-right, top-right, top-left. The texture's first row is the
    // top of the text, so the bottom corners take v = 1.
    std::array<Vec2, 4> corners{t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                                t.apply({size.width, size.height}), t.apply({0.f, size.height})};
    static constexpr std::array<Vec2, 4> kUvs{Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f)};
    // Tints the white pixels with the inherited colour times the text colour. The product is
    // scaled back to 0..255 and truncated: opacity 128 with text alpha 128 gives 64.
    Color4B color(static_cast<uint8_t>(state.color.r * textColor_.r / 255),
                  static_cast<uint8_t>(state.color.g * textColor_.g / 255),
                  static_cast<uint8_t>(state.color.b * textColor_.b / 255),
                  static_cast<uint8_t>(state.opacity * textColor_.a / 255));
    renderer.drawQuad(texture_.get(), corners, kUvs, color, BlendMode::Alpha);
}

}  // namespace engine

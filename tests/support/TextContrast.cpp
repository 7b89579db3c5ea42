/*
 * Measures how readable texts are in the running scene, from real pixels. For labels, the nodes
 * are listed in draw order, those under a sheet or outside the front pop-up are dropped, and the
 * frame is drawn with and without the rest; where the two frames differ is ink. For texts painted
 * into pictures there is no frame without them, so contrast comes from the spread of luminance
 * inside the known area. Both paths rely on position in the draw order to decide what covers what.
 */
#include "support/TextContrast.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace testing_support {
namespace {

using engine::Node;
using engine::PixelRect;

// Undoes the sRGB curve, since luminance is a sum of linear light: 0 gives 0, 128 about 0.216 and
// 255 gives 1.
double channel(uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Rgb {
    uint8_t r, g, b;
};

// Expects 32-bit pixels with red in bits 16 to 23, green in 8 to 15 and blue in the low byte.
// Nothing is bounds-checked here; callers loop over a box clamped to the frame.
Rgb at(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The largest change in one channel, not a sum: (10, 20, 30) against (10, 60, 35) gives 40.
int difference(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

engine::Rect worldBox(const Node& node) {
    const engine::Size& size = node.getContentSize();
    return node.getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

bool contains(const engine::Rect& outer, const engine::Rect& inner) {
    return outer.getMinX() <= inner.getMinX() && outer.getMaxX() >= inner.getMaxX() &&
           outer.getMinY() <= inner.getMinY() && outer.getMaxY() >= inner.getMaxY();
}

// A flat sheet that dims what is under it: a colour layer or an untextured sprite.
bool isSheet(Node* node) {
    // Displayed opacity 39 of 255 is too faint to count as dimming; 40 counts.
    if (node->getDisplayedOpacity() < 40) return false;
    if (dynamic_cast<engine::LayerColor*>(node)) return true;
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && !sprite->getTexture() && !sprite->getContentSize().empty();
}

bool insideClipping(const Node* node) {
    for (const Node* n = node->getParent(); n; n = n->getParent())
        if (dynamic_cast<const engine::ClippingNode*>(n)) return true;
    return false;
}

// The node itself counts as within, unlike insideClipping, which starts at the parent.
bool isWithin(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

struct Candidate {
    engine::Label* label;
    engine::Rect world;
    bool covered = false;
};

void drawFrame() {
    engine::Director::getInstance()->drawScene();
}

// A box at x -5 and 20 wide becomes x 0 and 15 wide. One wholly off the frame gets zero width or
// height, so the pixel loops do nothing.
PixelRect clampToFrame(PixelRect r, const SDL_Surface* s) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, s->w), y1 = std::min(r.y + r.h, s->h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

double relativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21.
double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

MeasuredFrame measureTexts(engine::SdlRenderer& renderer, const engine::Node* within) {
    MeasuredFrame result;
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) return result;

    // The overlay is walked after the scene, so its nodes get higher indices and count as drawn on
    // top.
    std::vector<Node*> order;
    scene->walkDrawOrder([&](Node* n) { order.push_back(n); });
    if (Node* overlay = director->getOverlayNode())
        overlay->walkDrawOrder([&](Node* n) { order.push_back(n); });

    // The front-most pop-up: the last sheet over the whole frame, outside any clipping (a
    // spotlight's sheet has a hole). Labels kept above it that are not its own (a balance
    // left on top of the screen) are dimmed with the rest of that screen.
    const engine::Rect frameWorld = worldBox(*scene);
    // The pop-up is the sheet's parent, and each later match replaces the earlier one. It stays
    // null when no sheet spans the frame.
    const Node* popup = nullptr;
    size_t popupAt = 0;
    for (size_t j = 0; j < order.size(); ++j)
        if (isSheet(order[j]) && !insideClipping(order[j]) && contains(worldBox(*order[j]), frameWorld))
            popup = order[j]->getParent(), popupAt = j;

    std::vector<Candidate> candidates;
    for (size_t i = 0; i < order.size(); ++i) {
        auto* label = dynamic_cast<engine::Label*>(order[i]);
        if (!label || label->getDisplayedOpacity() < 128) continue;
        // A label of only spaces and line breaks has no ink to measure.
        if (label->getString().find_first_not_of(" \n") == std::string::npos) continue;
        if (within && !isWithin(label, within)) continue;
        // A sheet drawn later must contain the whole box to cover the label; a partial overlap
        // leaves it in.
        Candidate c{label, worldBox(*label)};
        for (size_t j = i + 1; j < order.size() && !c.covered; ++j)
            c.covered = isSheet(order[j]) && contains(worldBox(*order[j]), c.world);
        if (!c.covered && popup && i > popupAt && !isWithin(label, popup)) c.covered = true;
        if (c.covered) {
            ++result.skippedUnderSheets;
            continue;
        }
        candidates.push_back(c);
    }

    drawFrame();
    result.frame.reset(renderer.readPixels());
    // Only the candidates are hidden. Skipped labels stay in both frames and so count as
    // background.
    for (auto& c : candidates) c.label->setVisible(false);
    drawFrame();
    SurfacePtr behind(renderer.readPixels());
    // Shown again before the check below, so a failed read does not leave the scene without its
    // labels.
    for (auto& c : candidates) c.label->setVisible(true);
    if (!result.frame || !behind) return result;
    const SDL_Surface* with = result.frame.get();

    for (const Candidate& c : candidates) {
        DrawnText t;
        t.text = c.label->getString();
        t.box = clampToFrame(renderer.toTargetPixels(c.world), with);
        // On a frame 1080 high the limit is 43.2, so a box of 44 pixels is large and one of 43 is
        // not.
        t.large = t.box.h >= 0.04 * with->h;
        int most = 0;
        for (int y = t.box.y; y < t.box.y + t.box.h; ++y)
            for (int x = t.box.x; x < t.box.x + t.box.w; ++x)
                most = std::max(most, difference(at(with, x, y), at(behind.get(), x, y)));
        t.shown = most >= 32;
        if (t.shown) {
            std::vector<double> ratios;
            int inkTop = -1, inkBottom = -1;
            for (int y = t.box.y; y < t.box.y + t.box.h; ++y) {
                for (int x = t.box.x; x < t.box.x + t.box.w; ++x) {
                    Rgb ink = at(with, x, y), back = at(behind.get(), x, y);
                    const int d = difference(ink, back);
                    // Thresholds scale with the strongest difference: when it is 200, pixels from
                    // 100 up stretch the ink box, and those from 160 up are rated for contrast.
                    if (2 * d >= most) {
                        if (inkTop < 0) inkTop = y;
                        inkBottom = y;
                        if (t.inkLeft < 0 || x < t.inkLeft) t.inkLeft = x;
                        t.inkRight = std::max(t.inkRight, x);
                    }
                    // Solid ink: anti-aliased edges are part ink, part background.
                    if (5 * d >= 4 * most)
                        ratios.push_back(contrastRatio(relativeLuminance(ink.r, ink.g, ink.b),
                                                       relativeLuminance(back.r, back.g, back.b)));
                }
            }
            std::sort(ratios.begin(), ratios.end());
            // Never empty: the pixel that set `most` passes the solid ink test. Of 50 sorted
            // ratios this takes index 5, so a few stray pixels do not decide the result.
            t.contrast = ratios[ratios.size() / 10];

            const Node* parent = c.label->getParent();
            const engine::Size& ps = parent ? parent->getContentSize() : engine::Size();
            const engine::Vec2 anchor = c.label->getAnchorPoint();
            const engine::Vec2 p = c.label->getPosition();
            // Centred means a middle anchor and a position within 1 % of the parent's size: for a
            // width of 200, x from 98 to 102.
            if (parent && !ps.empty() && anchor.x == 0.5f && anchor.y == 0.5f &&
                std::fabs(p.x - 0.5f * ps.width) <= 0.01f * ps.width &&
                std::fabs(p.y - 0.5f * ps.height) <= 0.01f * ps.height) {
                const PixelRect pb = renderer.toTargetPixels(worldBox(*parent));
                if (pb.h > 0) {
                    t.centredOnParent = true;
                    // The + 1 takes in the last row's full height: rows 10 to 19 have their middle
                    // at 15. In a parent 24 high starting at row 0 the offset is (15 - 12) / 24 =
                    // 0.125, low.
                    const double inkMiddle = 0.5 * (inkTop + inkBottom + 1);
                    t.centreOffset = (inkMiddle - (pb.y + 0.5 * pb.h)) / pb.h;
                    t.parentPixels = pb.h;
                }
            }
        }
        // A text that is not shown is reported too, with contrast 0 and ink columns of -1.
        result.texts.push_back(std::move(t));
    }
    return result;
}

// Draws nothing itself, so `frame` must already show the running scene. The overlay is not walked.
std::vector<DrawnText> measureArtTexts(engine::SdlRenderer& renderer, const SDL_Surface& frame,
                                       const std::vector<ArtText>& texts) {
    std::vector<DrawnText> found;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return found;
    std::vector<Node*> order;
    scene->walkDrawOrder([&](Node* n) { order.push_back(n); });
    for (size_t i = 0; i < order.size(); ++i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(order[i]);
        if (!sprite || !sprite->getTexture() || sprite->getDisplayedOpacity() < 128) continue;
        const std::string& key = sprite->getTexture()->getKey();
        for (const ArtText& art : texts) {
            // The slash makes the whole file name match: "ui/logo.png" fits "logo.png",
            // "ui/biglogo.png" does not.
            const std::string suffix = std::string("/") + art.file;
            if (key.size() < suffix.size() ||
                key.compare(key.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // With top 0.25 and bottom 0.5 on a height of 100, the rectangle starts at y 50 and is
            // 25 high.
            const engine::Size& size = sprite->getContentSize();
            // Node space runs bottom-up; the table reads the picture top-down.
            const engine::Rect local(art.left * size.width, (1.f - art.bottom) * size.height,
                                     (art.right - art.left) * size.width,
                                     (art.bottom - art.top) * size.height);
            const engine::Rect world = sprite->getNodeToWorldTransform().applyToRect(local);
            bool covered = false;
            // A sheet or a picture drawn later over the whole text (a cover) hides it.
            for (size_t j = i + 1; j < order.size() && !covered; ++j) {
                // The sprite's own descendants do not count as a cover picture, though a sheet
                // among them still does.
                auto* later = dynamic_cast<engine::Sprite*>(order[j]);
                const bool cover = later && later->getTexture() && later->getDisplayedOpacity() >= 128 &&
                                   !isWithin(later, sprite);
                covered = (isSheet(order[j]) || cover) && contains(worldBox(*order[j]), world);
            }
            DrawnText t;
            t.text = art.text;
            t.box = clampToFrame(renderer.toTargetPixels(world), &frame);
            if (covered || t.box.w < 2 || t.box.h < 2) continue;
            std::vector<double> lum;
            for (int y = t.box.y; y < t.box.y + t.box.h; ++y)
                for (int x = t.box.x; x < t.box.x + t.box.w; ++x) {
                    Rgb c = at(&frame, x, y);
                    lum.push_back(relativeLuminance(c.r, c.g, c.b));
                }
            std::sort(lum.begin(), lum.end());
            t.shown = true;
            // Skips the extremes at both ends: of 200 sorted values it compares indices 10 and
            // 189.
            t.contrast = contrastRatio(lum[lum.size() / 20], lum[lum.size() - 1 - lum.size() / 20]);
            found.push_back(std::move(t));
        }
    }
    return found;
}

}  // namespace testing_support

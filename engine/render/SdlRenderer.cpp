#include "engine/render/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Reclaimer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL 2.26's software triangle blitter keeps texel coordinate × doubled triangle area (in half
// pixels, so 8 × the area in pixels) in an int. A big texture on a big quad (a 1536² image over
// 600² pixels) wraps it, and the blitter samples far outside the texture: rubbish or a crash.
// Half of INT_MAX leaves room for SDL snapping the vertices.
constexpr double kSoftwareTexelAreaLimit = 1 << 30;
constexpr int kMaxPiecesPerEdge = 256;

double cross(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c) {
    return static_cast<double>(b.x - a.x) * (c.y - a.y) - static_cast<double>(b.y - a.y) * (c.x - a.x);
}

// Pieces per edge each triangle of `quad` must be cut into for the software blitter; 0 when
// even the finest cut would not do.
int softwarePiecesPerEdge(const std::array<SDL_Vertex, 4>& quad, const Texture& texture) {
    const double w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    double texel = 0.0;
    for (const SDL_Vertex& v : quad)
        texel = std::max({texel, std::fabs(v.tex_coord.x) * w, std::fabs(v.tex_coord.y) * h});
    double area = std::max(std::fabs(cross(quad[0].position, quad[1].position, quad[2].position)),
                           std::fabs(cross(quad[0].position, quad[2].position, quad[3].position)));
    double need = 4.0 * area * (texel + 1.0) / kSoftwareTexelAreaLimit;
    if (!(need > 1.0)) return 1;
    double pieces = std::ceil(std::sqrt(need));
    return pieces > kMaxPiecesPerEdge ? 0 : static_cast<int>(pieces);
}

// SDL's software path redraws two triangles sharing the top-left to bottom-right diagonal of an
// axis-aligned rectangle as one blit, and mirrors a quarter-turned texture there. A parallelogram
// maps the same whichever diagonal cuts it, so such quads are cut along the other one.
bool cutAlongOtherDiagonal(const std::array<SDL_Vertex, 4>& quad) {
    const SDL_FPoint &p0 = quad[0].position, &p1 = quad[1].position, &p2 = quad[2].position,
                     &p3 = quad[3].position;
    if (!((p2.x - p0.x) * (p2.y - p0.y) > 0.f)) return false;
    constexpr float kTolerance = 0.01f;
    return std::fabs(p0.x + p2.x - p1.x - p3.x) < kTolerance &&
           std::fabs(p0.y + p2.y - p1.y - p3.y) < kTolerance;
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window) {
    // No vsync: the host paces the fixed 1/60 s steps itself.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log("renderer: no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("renderer: invalid software target size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    // Zeroed by the system page by page as they are first drawn: a headless frame that is only
    // drawn for a screenshot holds no memory until then.
    const size_t pitch = static_cast<size_t>(widthPixels) * 4;
    PixelBuffer pixels(static_cast<uint8_t*>(std::calloc(pitch, static_cast<size_t>(heightPixels))));
    SDL_Surface* surface =
        pixels ? SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), widthPixels, heightPixels, 32,
                                                    static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888)
               : nullptr;
    if (!surface) {
        log("renderer: no %dx%d surface: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto made = std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
    made->pixels_ = std::move(pixels);
    return made;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface), softwareRaster_(surface != nullptr) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        softwareRaster_ = true;
    vertices_.reserve(4 * 512);
    indices_.reserve(6 * 512);
}

SdlRenderer::~SdlRenderer() {
    // Copy: forgetting edits the set through textureDestroyed only when a texture dies, but
    // keep iteration independent of it anyway.
    auto uploaded = uploaded_;
    for (const Texture* texture : uploaded) texture->forgetRenderer(*this);
    SDL_DestroyRenderer(renderer_);
    if (!surface_) return;
    const size_t bytes = static_cast<size_t>(surface_->pitch) * static_cast<size_t>(surface_->h);
    SDL_FreeSurface(surface_);
    // A full-screen target is megabytes to unmap.
    Reclaimer::freeBuffer(pixels_.release(), bytes);
}

void SdlRenderer::dropUploads() {
    flush();
    auto uploaded = std::exchange(uploaded_, {});
    for (const Texture* texture : uploaded) texture->forgetRenderer(*this);
}

Size SdlRenderer::getOutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

PixelRect SdlRenderer::getFrameRect() const {
    Size out = getOutputSize();
    PixelRect whole{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    if (frameRect_.empty()) return whole;
    PixelRect inside = frameRect_.intersection(whole);
    return inside.empty() ? whole : inside;
}

void SdlRenderer::drawFrame(Scene& scene) {
    Director* director = Director::getInstance();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    PixelRect frame = getFrameRect();
    Rect viewport = director->getViewportRect();
    float scale = director->getViewScale();
    Size out{static_cast<float>(frame.w), static_cast<float>(frame.h)};
    if (!(out == director->getFrameSize())) {
        // The host has not told the Director about a resize yet: show all on what we have.
        Size win = director->getWinSize();
        scale = win.empty() ? 1.f : std::min(out.width / win.width, out.height / win.height);
        viewport = Rect((out.width - win.width * scale) * 0.5f, (out.height - win.height * scale) * 0.5f,
                        win.width * scale, win.height * scale);
    }
    viewport.origin.x += static_cast<float>(frame.x);
    viewport.origin.y += static_cast<float>(frame.y);
    beginDraw(viewport, scale);
    clear(director->getClearColor());
    drawNode(scene, DrawState{});
    if (Node* overlay = director->getOverlayNode()) drawNode(*overlay, DrawState{});
    endDraw();

    if (!pendingCapture_.empty()) {
        std::string path = std::exchange(pendingCapture_, {});
        lastCaptureOk_ = saveFrameToPng(path);
    }
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::beginDraw(const Rect& viewportPixels, float pixelsPerPoint) {
    viewport_ = viewportPixels;
    viewportBottom_ = viewportPixels.getMaxY();
    scale_ = pixelsPerPoint;
    drawCalls_ = 0;
    clipStack_.clear();
    int left = static_cast<int>(std::lround(viewportPixels.getMinX()));
    int top = static_cast<int>(std::lround(viewportPixels.getMinY()));
    clipStack_.push_back({left, top, static_cast<int>(std::lround(viewportPixels.getMaxX())) - left,
                          static_cast<int>(std::lround(viewportPixels.getMaxY())) - top});
    Size out = getOutputSize();
    clipStack_.back() =
        clipStack_.back().intersection({0, 0, static_cast<int>(out.width), static_cast<int>(out.height)});
    applyClip();
}

void SdlRenderer::clear(Color4B color) {
    flush();
    const PixelRect& clip = clipStack_.back();
    SDL_Rect rect{clip.x, clip.y, clip.w, clip.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &rect);
}

void SdlRenderer::drawNode(Node& node, const DrawState& parentState) {
    node.visit(*this, parentState, false);
}

void SdlRenderer::endDraw() {
    flush();
    drawCallsLastFrame_ = drawCalls_;
    SDL_RenderFlush(renderer_);
}

void SdlRenderer::drawQuad(const Texture* texture, const std::array<Vec2, 4>& corners,
                           const std::array<Vec2, 4>& uvs, Color4B color, BlendMode blend) {
    if (color.a == 0 || clipStack_.empty() || clipStack_.back().empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = texture->textureFor(*this);
        if (!sdlTexture) return;
    }
    if (sdlTexture != batchTexture_ || blend != batchBlend_) {
        flush();
        // The flush may have dropped this very upload.
        if (dropUploadsAsDrawn_ && texture) sdlTexture = texture->textureFor(*this);
        if (texture && !sdlTexture) return;
        batchTexture_ = sdlTexture;
        batchSource_ = texture;
        batchBlend_ = blend;
    }
    SDL_Color c{color.r, color.g, color.b, color.a};
    std::array<SDL_Vertex, 4> quad;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(corners[i]);
        quad[i] = SDL_Vertex{{p.x, p.y}, c, {uvs[i].x, uvs[i].y}};
    }
    int pieces = 1;
    if (softwareRaster_ && texture) {
        if (cutAlongOtherDiagonal(quad)) std::rotate(quad.begin(), quad.begin() + 1, quad.end());
        pieces = softwarePiecesPerEdge(quad, *texture);
    }
    if (pieces == 0) {
        if (!std::exchange(reportedOversizedQuad_, true))
            log("renderer: a quad of %s is too large for the software renderer, skipped",
                texture->getKey().empty() ? "a texture made in code" : texture->getKey().c_str());
        return;
    }
    if (pieces > 1) {
        appendTriangle(quad[0], quad[1], quad[2], pieces);
        appendTriangle(quad[0], quad[2], quad[3], pieces);
        return;
    }
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), quad.begin(), quad.end());
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SdlRenderer::appendTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                                 int piecesPerEdge) {
    // Grid point (i, j) is a + i/n (b - a) + j/n (c - a). The corners are taken as they are, and
    // the diagonal a-c of one triangle of a quad gets the very same points as a-b of the other.
    const int n = piecesPerEdge;
    auto lerp = [](float from, float toB, float toC, float s, float t) {
        return from + (toB - from) * s + (toC - from) * t;
    };
    int base = static_cast<int>(vertices_.size());
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i + j <= n; ++i) {
            if (i == n || j == n || (i == 0 && j == 0)) {
                vertices_.push_back(i == n ? b : j == n ? c : a);
                continue;
            }
            float s = static_cast<float>(i) / static_cast<float>(n);
            float t = static_cast<float>(j) / static_cast<float>(n);
            SDL_Vertex v = a;
            v.position = {lerp(a.position.x, b.position.x, c.position.x, s, t),
                          lerp(a.position.y, b.position.y, c.position.y, s, t)};
            // SDL refuses the whole batch for a uv a rounding error puts past 1.
            v.tex_coord = {std::clamp(lerp(a.tex_coord.x, b.tex_coord.x, c.tex_coord.x, s, t), 0.f, 1.f),
                           std::clamp(lerp(a.tex_coord.y, b.tex_coord.y, c.tex_coord.y, s, t), 0.f, 1.f)};
            vertices_.push_back(v);
        }
    }
    auto at = [&](int i, int j) { return base + j * (n + 1) - j * (j - 1) / 2 + i; };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i + j < n; ++i) {
            for (int k : {at(i, j), at(i + 1, j), at(i, j + 1)}) indices_.push_back(k);
            if (i + j + 1 < n)
                for (int k : {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) indices_.push_back(k);
        }
    }
}

void SdlRenderer::flush() {
    if (vertices_.empty()) return;
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, toSdl(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(batchBlend_));
    }
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
    if (dropUploadsAsDrawn_ && batchSource_) {
        const Texture* drawn = std::exchange(batchSource_, nullptr);
        batchTexture_ = nullptr;
        uploaded_.erase(drawn);
        drawn->forgetRenderer(*this);
    }
}

void SdlRenderer::pushClip(const PixelRect& rect) {
    flush();
    PixelRect current = clipStack_.empty() ? rect : clipStack_.back();
    clipStack_.push_back(current.intersection(rect));
    applyClip();
}

void SdlRenderer::popClip() {
    if (clipStack_.size() <= 1) return;  // the viewport stays
    flush();
    clipStack_.pop_back();
    applyClip();
}

PixelRect SdlRenderer::getClip() const {
    return clipStack_.empty() ? PixelRect{} : clipStack_.back();
}

void SdlRenderer::applyClip() {
    const PixelRect& clip = clipStack_.back();
    // An empty clip draws nothing; drawQuad drops the quads, SDL is left with a harmless rect.
    SDL_Rect rect{clip.x, clip.y, std::max(clip.w, 1), std::max(clip.h, 1)};
    SDL_RenderSetClipRect(renderer_, &rect);
}

PixelRect SdlRenderer::toTargetPixels(const Rect& worldRect) const {
    Vec2 topLeft = toPixels({worldRect.getMinX(), worldRect.getMaxY()});
    Vec2 bottomRight = toPixels({worldRect.getMaxX(), worldRect.getMinY()});
    // The pixels a quad with these corners would cover, so clip bands meet the sprites drawn
    // on them exactly: SDL's software renderer blits an upright quad from its corners rounded
    // down; a GPU covers the pixels whose centres fall inside.
    const bool software = softwareRaster_;
    auto edge = [software](float v) {
        return static_cast<int>(software ? std::floor(v) : std::ceil(v - 0.5f));
    };
    int left = edge(topLeft.x), top = edge(topLeft.y);
    int right = edge(bottomRight.x), bottom = edge(bottomRight.y);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

SDL_Surface* SdlRenderer::readPixels() const {
    Size size = getOutputSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!copy) return nullptr;
    if (surface_) {
        SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(surface_, nullptr, copy, nullptr);
        return copy;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, copy->pixels, copy->pitch) != 0) {
        log("renderer: cannot read the frame: %s", SDL_GetError());
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

bool SdlRenderer::saveFrameToPng(const std::string& path) const {
    SDL_Surface* pixels = readPixels();
    if (!pixels) return false;
    bool ok = IMG_SavePNG(pixels, path.c_str()) == 0;
    if (!ok) log("renderer: cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(pixels);
    return ok;
}

}  // namespace engine

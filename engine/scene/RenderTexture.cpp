#include "engine/scene/RenderTexture.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/WorkMeter.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/WorkerThread.h"
#include "engine/runtime/MainThreadQueue.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {
WorkerThread& pngWriter() {
    // Built first, so destroyed after the writer, which may still post to it.
    MainThreadQueue::shared();
    static WorkerThread writer;
    return writer;
}

// SDL_image writes PNGs to a stream; this one collects the bytes in a string.
std::string& streamBuffer(SDL_RWops* stream) {
    return *static_cast<std::string*>(stream->hidden.unknown.data1);
}

size_t appendToBuffer(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    streamBuffer(stream).append(static_cast<const char*>(data), size * count);
    return count;
}

size_t readNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

Sint64 bufferSize(SDL_RWops* stream) {
    return static_cast<Sint64>(streamBuffer(stream).size());
}

Sint64 bufferSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // Only "where am I" is asked of a growing stream; the encoder never rewinds.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return bufferSize(stream);
    return -1;
}

int closeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

bool encodePng(SDL_Surface* surface, std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return false;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = bufferSize;
    stream->seek = bufferSeek;
    stream->read = readNothing;
    stream->write = appendToBuffer;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(surface, stream, 1) == 0;
}

// Through the atomic writer: a crash mid-save leaves the old image or the new one whole,
// never a torn file for the host to share.
bool writePng(SDL_Surface* surface, const std::string& path) {
    std::string png;
    WorkMeter meter(Work::PictureEncoded);
    if (!encodePng(surface, png)) {
        log("render texture: cannot encode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return FileUtils::writeFileAtomically(path, png);
}
}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height, float pixelsPerPoint) {
    if (width <= 0 || height <= 0 || !(pixelsPerPoint > 0.f)) {
        log("render texture: invalid size %dx%d at %g pixels per point", width, height, pixelsPerPoint);
        return nullptr;
    }
    auto rt = make<RenderTexture>();
    if (!rt->init()) return nullptr;
    int w = static_cast<int>(std::ceil(static_cast<float>(width) * pixelsPerPoint));
    int h = static_cast<int>(std::ceil(static_cast<float>(height) * pixelsPerPoint));
    rt->target_ = SdlRenderer::createSoftware(w, h);
    if (!rt->target_) return nullptr;
    rt->pixelsPerPoint_ = pixelsPerPoint;
    rt->setContentSize({static_cast<float>(width), static_cast<float>(height)});
    // A new target's pixels are zero, so transparent already. Clearing them here would touch
    // every page of a full-screen target on this thread; a drawing clears them anyway.
    return rt;
}

RenderTexture::RenderTexture() {
    setAnchorPoint({0.5f, 0.5f});
}
RenderTexture::~RenderTexture() = default;

void RenderTexture::begin() {
    beginWithClear({0, 0, 0, 0});
}

void RenderTexture::waitForWorker() {
    if (workerTree_) waitForPendingSaves();
}

void RenderTexture::beginWithClear(const Color4B& color) {
    waitForWorker();
    SDL_Surface* surface = target_->getSurface();
    target_->beginDraw(Rect(0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)),
                       pixelsPerPoint_);
    target_->clear(color);
    drawing_ = true;
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    WorkMeter meter(Work::PictureDrawn);
    if (!drawing_) begin();
    target_->drawNode(*node, DrawState{});
}

void RenderTexture::end() {
    if (!drawing_) return;
    target_->endDraw();
    drawing_ = false;
    snapshotStale_ = true;
}

void RenderTexture::render(Node* node) {
    begin();
    drawNode(node);
    end();
}

SDL_Surface* RenderTexture::getSurface() const {
    return target_->getSurface();
}
int RenderTexture::getPixelsWide() const {
    return target_->getSurface()->w;
}
int RenderTexture::getPixelsHigh() const {
    return target_->getSurface()->h;
}

namespace {
std::string fullSavePath(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    return FileUtils::getInstance().getWritablePath() + name;
}
}  // namespace

void RenderTexture::renderToFile(Node* node, const std::string& name, SaveCallback done) {
    end();
    waitForWorker();
    if (!node) {
        saveToFile(name, std::move(done));
        return;
    }
    WorkMeter meter(Work::PictureDrawn);
    const float density = pixelsPerPoint_;
    std::vector<std::unique_ptr<Node::DrawJob>> jobs;
    node->walkDrawOrder([density, &jobs](Node* n) {
        if (auto job = n->prepareToDrawElsewhere(density)) jobs.push_back(std::move(job));
    });
    std::vector<Node::DrawJob*> toRun;
    for (const auto& job : jobs) toRun.push_back(job.get());
    workerJobs_ = std::move(jobs);
    workerTree_ = node;
    keptWhileDrawing_ = this;
    snapshotStale_ = true;
    const unsigned render = ++renders_;
    const std::string path = fullSavePath(name);
    // Only plain pointers cross: reference counts are the main thread's.
    SdlRenderer* target = target_.get();
    pngWriter().post([this, target, node, path, render, toRun = std::move(toRun), done = std::move(done)] {
        // The labels' text first: they draw from it.
        for (Node::DrawJob* job : toRun) job->run();
        SDL_Surface* surface = target->getSurface();
        target->setDropUploadsAsDrawn(true);
        target->beginDraw(Rect(0, 0, static_cast<float>(surface->w), static_cast<float>(surface->h)),
                          pixelsPerPoint_);
        target->clear({0, 0, 0, 0});
        target->drawNode(*node, DrawState{});
        target->endDraw();
        // The copies of the card's pictures go at once, and the target is encoded as it is:
        // a share briefly needs the card's pixels once, not three times.
        target->dropUploads();
        target->setDropUploadsAsDrawn(false);
        const bool ok = writePng(surface, path);
        MainThreadQueue::shared().post([this, ok, path, done, render] {
            // A render started since (after waiting for this one) keeps what it holds.
            RefPtr<RenderTexture> self;
            if (render == renders_) {
                workerJobs_.clear();
                workerTree_.reset();
                self = std::move(keptWhileDrawing_);
            }
            if (done) done(ok, path);
        });
    });
}

void RenderTexture::saveToFile(const std::string& name, SaveCallback done) {
    end();
    waitForWorker();
    std::string path = fullSavePath(name);
    SDL_Surface* copy = target_->readPixels();
    if (!copy) {
        MainThreadQueue::shared().post([done = std::move(done), path] {
            if (done) done(false, path);
        });
        return;
    }
    pngWriter().post([copy, path, done = std::move(done)] {
        bool ok = writePng(copy, path);
        SDL_FreeSurface(copy);
        MainThreadQueue::shared().post([done, ok, path] {
            if (done) done(ok, path);
        });
    });
}

void RenderTexture::waitForPendingSaves() {
    pngWriter().waitIdle();
}

void RenderTexture::prepareToDraw(float) {
    waitForWorker();
    if (snapshotStale_) {
        snapshot_ = Texture::createWithSurface(target_->readPixels());
        snapshotStale_ = false;
    }
}

void RenderTexture::draw(Renderer& renderer, const DrawState& state) {
    const Size& size = getContentSize();
    if (size.empty() || drawing_) return;
    waitForWorker();
    if (snapshotStale_) {
        snapshot_ = Texture::createWithSurface(target_->readPixels());
        snapshotStale_ = false;
    }
    if (!snapshot_) return;
    const AffineTransform& t = state.transform;
    static constexpr std::array<Vec2, 4> kUvs{Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f)};
    renderer.drawQuad(snapshot_.get(),
                      {t.apply({0.f, 0.f}), t.apply({size.width, 0.f}), t.apply({size.width, size.height}),
                       t.apply({0.f, size.height})},
                      kUvs, Color4B(state.color, state.opacity), BlendMode::Alpha);
}

}  // namespace engine

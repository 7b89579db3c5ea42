#pragma once
// An off-screen RGBA target: node trees are drawn into it (cleared to transparent first) and
// it can be saved as a PNG with alpha. As a node it shows what was drawn last.
//
// Units: the target is width × height points at `pixelsPerPoint` pixels per point. A node
// drawn into it is placed by its own position, anchor, scale and rotation as if the target's
// bottom-left corner were its parent's origin; its actual parent is ignored.
// Blending into the transparent target follows SDL's blending: a half-transparent white pixel
// comes out as grey at half alpha; opaque pixels come out exact.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class SdlRenderer;
class Texture;

class RenderTexture : public Node {
  public:
    // None (after a log line) for an empty size or when SDL cannot make the target.
    static RefPtr<RenderTexture> create(int width, int height, float pixelsPerPoint = 1.f);
    RenderTexture();
    ~RenderTexture() override;

    // begin() clears to transparent; drawNode() between begin and end draws a tree.
    void begin();
    void beginWithClear(const Color4B& color);
    void drawNode(Node* node);
    void end();
    // begin, drawNode, end.
    void render(Node* node);

    // Writes the target as a PNG on a worker thread; `done` runs on the main thread (when the
    // Director drains its queue) with the outcome and the file's full path. A relative name is
    // taken in the writable folder. The file appears complete or not at all.
    using SaveCallback = std::function<void(bool ok, const std::string& fullPath)>;
    void saveToFile(const std::string& name, SaveCallback done);
    // Clears, draws `node` and saves, as render() then saveToFile(), with the drawing, the
    // encoding and the writing on the writer thread: a big picture costs the frame nothing.
    // The tree is prepared here first (Node::prepareToDrawElsewhere); what may be done on the
    // writer (a label's text) is done there before drawing. The render texture keeps the tree
    // and itself until `done` runs, and the tree must not change or be drawn before; it is
    // released on the main thread. Drawing into the target or showing it in between waits
    // for the worker.
    void renderToFile(Node* node, const std::string& name, SaveCallback done);
    // Blocks until the saves started so far are written (their callbacks still wait).
    static void waitForPendingSaves();

    SDL_Surface* getSurface() const;
    int getPixelsWide() const;
    int getPixelsHigh() const;

    void draw(Renderer& renderer, const DrawState& state) override;
    void prepareToDraw(float pixelDensity) override;

  private:
    std::unique_ptr<SdlRenderer> target_;
    float pixelsPerPoint_ = 1.f;
    bool drawing_ = false;
    // What the node shows; remade after each end().
    RefPtr<Texture> snapshot_;
    bool snapshotStale_ = true;
    // While the writer thread draws: the tree it draws and this texture, kept by the main thread.
    RefPtr<Node> workerTree_;
    RefPtr<RenderTexture> keptWhileDrawing_;
    // What the writer runs before drawing; destroyed here once it has drawn.
    std::vector<std::unique_ptr<Node::DrawJob>> workerJobs_;
    unsigned renders_ = 0;  // renders to file started, to tell whose report lands
    void waitForWorker();
};

}  // namespace engine

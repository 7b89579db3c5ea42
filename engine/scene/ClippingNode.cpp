/*
 * Limits drawing to, or keeps it out of, the pixel rectangle of a separate stencil node. The
 * stencil is held outside the child list, so enter, exit and cleanup are forwarded to it by hand
 * and must stay matched with the node's own. Each visit works out the rectangle afresh and draws
 * the subtree through the renderer's clip stack, once normally or once per band when inverted.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ClippingNode> ClippingNode::create() {
    return create(nullptr);
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    auto node = make<ClippingNode>();
    if (!node->init()) return nullptr;
    node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not clean it up, which would end its actions.
    if (stencil_ == stencil) return;
    if (stencil_) {
        // The old stencil's actions would otherwise keep it alive, paused, for good.
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->cleanup();
    }
    stencil_ = stencil;
    // A stencil set on a running node has missed onEnter, so it is entered here; otherwise the
    // node's own onEnter does it.
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    // The reverse of onEnter: the stencil leaves before the node does.
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

bool ClippingNode::stencilCovers() const {
    if (!stencil_ || !stencil_->isVisible()) return false;
    // With a threshold of 0.5, opacity 127 gives 0.498 and covers nothing, while 128 gives 0.502
    // and covers.
    if (alphaThreshold_ < 1.f && stencil_->getOpacity() / 255.f <= alphaThreshold_) return false;
    return true;
}

void ClippingNode::visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentState, parentCascadesColor);
        return;
    }
    // Stays empty when the stencil covers nothing: the normal mode then clips everything away and
    // the inverted mode draws unclipped.
    PixelRect hole;
    if (stencilCovers()) {
        DrawState own = stateUnder(parentState, parentCascadesColor);
        const Size& size = stencil_->getContentSize();
        AffineTransform toWorld = own.transform.concat(stencil_->getNodeToParentTransform());
        hole = renderer.toTargetPixels(toWorld.applyToRect(Rect(0, 0, size.width, size.height)));
    }
    if (!inverted_) {
        renderer.pushClip(hole);
        Node::visit(renderer, parentState, parentCascadesColor);
        renderer.popClip();
        return;
    }
    if (hole.empty()) {
        Node::visit(renderer, parentState, parentCascadesColor);
        return;
    }
    // Outside the hole: the full-width bands above and below it, and the two beside it.
    PixelRect all = renderer.getClip();
    // With a clip of 0,0 100x100 and a hole at 20,30 sized 40x10, holeRight is 60 and holeBottom
    // 40. The bands are 100x30 at 0,0, 100x60 at 0,40, 20x10 at 0,30 and 40x10 at 60,30. They do
    // not overlap, so translucent children are not blended twice.
    int allRight = all.x + all.w, allBottom = all.y + all.h;
    int holeRight = hole.x + hole.w, holeBottom = hole.y + hole.h;
    const PixelRect bands[] = {
        {all.x, all.y, all.w, hole.y - all.y},
        {all.x, holeBottom, all.w, allBottom - holeBottom},
        {all.x, hole.y, hole.x - all.x, hole.h},
        {holeRight, hole.y, allRight - holeRight, hole.h},
    };
    for (const PixelRect& band : bands) {
        // A hole flush with an edge of the clip leaves a band without area there, which is skipped
        // to save a visit of the subtree.
        if (band.empty() || band.intersection(all).empty()) continue;
        renderer.pushClip(band);
        Node::visit(renderer, parentState, parentCascadesColor);
        renderer.popClip();
    }
}

}  // namespace engine

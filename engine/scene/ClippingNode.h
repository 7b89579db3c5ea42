#pragma once
// Draws its children only where its stencil is (or, inverted, only where it is not).
//
// Limits: the stencil counts as the axis-aligned world bounds of its content rectangle (a
// rotated stencil clips to its bounding box); its own pixels are not looked at. With an alpha
// threshold below 1, a stencil whose displayed opacity is at or under the threshold covers
// nothing. An invisible stencil covers nothing. The inverted mode draws the children four
// times, once per band around the stencil's rectangle.
// The stencil is not a child: it is not drawn, but it runs actions and callbacks with the
// clipping node (enter, exit and clean-up are passed on).

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
  public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default) keeps every stencil pixel.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) override;

  private:
    bool stencilCovers() const;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1.f;
};

}  // namespace engine

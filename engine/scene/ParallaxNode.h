#pragma once
// Children that follow the node's movement by their own ratio: in the parent's space a
// child added with (ratio, offset) sits at offset + position × ratio (ratio 1 moves with the
// node, 0 stays put). Children are re-placed when the node's position has changed since the
// last draw, so between moves of the node they may move on their own.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ParallaxNode : public Node {
  public:
    static RefPtr<ParallaxNode> create();
    ~ParallaxNode() override;

    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    using Node::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor) override;
    // Places the children for the current position now (visit does it before drawing).
    void updateChildPositions();

  private:
    struct Entry {
        Node* child;  // owned by the node tree
        Vec2 ratio;
        Vec2 offset;
    };
    void place(const Entry& entry) const;

    std::vector<Entry> entries_;
    Vec2 lastPosition_;
    bool placed_ = false;
};

}  // namespace engine

#pragma once
// Scrolls the play view: moves the container's parent so that a smoothed copy of the followed
// node sits at a chosen screen point. Not an engine action: it runs only when update() is
// called (once per frame by the play loop).
//
// Lifetime: every node pointer here is non-owning. The moved node usually owns the follow's
// owner, so retaining it would make a cycle; the caller keeps the nodes alive as long as it
// calls update(). The smoothed node is a child of the container and goes with it.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class CustomFollow : public engine::Ref {
  public:
    static constexpr float kDefaultFactor = 0.1f;

    // None for a null container.
    static engine::RefPtr<CustomFollow> create(engine::Node* container);
    explicit CustomFollow(engine::Node* container);

    // Follows `node` (a node inside the container), closing `factor` of the remaining distance
    // per update, and restarts the offset from where the node is on screen now.
    void set_following_node(engine::Node* node, float factor);
    // The screen point (in the moved node's parent space) the followed position should reach,
    // closing `factor` of the remaining distance per update.
    void set_offset(const engine::Vec2& point, float factor);
    // One smoothing step and one placement. The step is per call, `dt` is not used.
    void update(float dt);

    engine::Node* getMovedNode() const { return movedNode_; }
    engine::Node* getContainer() const { return container_; }
    engine::Node* getSmoothNode() const { return smoothNode_; }
    engine::Node* getTarget() const { return target_; }
    const engine::Vec2& getOffset() const { return offset_; }
    const engine::Vec2& getTargetOffset() const { return targetOffset_; }
    float getFollowFactor() const { return followFactor_; }
    float getOffsetFactor() const { return offsetFactor_; }

  private:
    // The target's position in the container's space.
    engine::Vec2 targetPositionInContainer() const;

    engine::Node* movedNode_ = nullptr;
    engine::Node* container_ = nullptr;
    engine::Node* smoothNode_ = nullptr;
    engine::Node* target_ = nullptr;
    engine::Vec2 offset_;
    engine::Vec2 targetOffset_;
    float followFactor_ = kDefaultFactor;
    float offsetFactor_ = kDefaultFactor;
};

#pragma once
// The scene graph's node: a transform, children, actions and scheduled callbacks.
//
// Coordinates: y grows upwards, rotation is in degrees clockwise, the position is where the
// anchor point (a fraction of the content size) sits in the parent's space.
// Ownership: a node owns its children (RefPtr); the parent pointer is a plain back link.
// Opacity and colour apply to the node's own drawing; children inherit them only when the
// parent enables cascading.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class PhysicsBody;
class Renderer;
class Scene;

// What a node needs from the draw pass: the node-to-world transform and the colour to use.
struct DrawState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color;
};

class Node : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Hierarchy. addChild retains the child; removing with clean-up stops its actions and
    // callbacks (and those of its subtree) and removes its event listeners.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is in, or none.
    Scene* getScene() const;

    // Draw order: lower z first; equal z keeps insertion order.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // Geometry.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The uniform scale; with different axes it is the x scale.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }
    // Layers and scenes place their origin at the position, whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // The same, with points relative to the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle mapped into the parent's space (axis-aligned bounds).
    virtual Rect getBoundingBox() const;

    // Identity and looks.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Opacity after the cascading parents, as drawn.
    uint8_t getDisplayedOpacity() const;
    // Whether a change to this node can show on screen: not when it or an ancestor is hidden,
    // nor when it is a leaf drawn fully transparent (a faded sprite still swapping textures).
    bool mayShowChanges() const;

    // Actions. runAction retains the action until it is done or stopped.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Callbacks. Per-frame update calls update(dt); keyed callbacks run every `interval`
    // seconds (0: every frame), `repeat` extra times after the first (kRepeatForever: always),
    // first after `delay`. Rescheduling a key replaces its interval.
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // True for a node whose update() asks the Director for a redraw itself when it changed
    // what it draws; every other node's update counts as a change of the picture.
    virtual bool reportsOwnChanges() const { return false; }
    void schedule(std::function<void(float)> callback, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses (resumes) this node's own callbacks and actions, not its children's.
    void pause();
    void resume();

    // Lifecycle: onEnter when the node joins a running scene, onExit when it leaves.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    // Stops actions, callbacks and listeners of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Physics: the node holds its body (replacing any earlier one).
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return physicsBody_.get(); }

    // Drawing. visit() draws the subtree: children below z 0, the node itself, the rest.
    virtual void visit(Renderer& renderer, const DrawState& parentState, bool parentCascadesColor);
    virtual void draw(Renderer& renderer, const DrawState& state);
    // Does on the main thread what draw() would do lazily at `pixelDensity` (a label's
    // rasterising), so the tree can then be drawn on another thread.
    virtual void prepareToDraw(float pixelDensity) { (void)pixelDensity; }
    // Work a draw on another thread may do there instead: made on the main thread, run on the
    // drawing thread before the tree is drawn, destroyed on the main thread after.
    class DrawJob {
      public:
        virtual ~DrawJob() = default;
        virtual void run() = 0;
    };
    // prepareToDraw for a draw on another thread, handing back what can run there (none: all
    // done here).
    virtual std::unique_ptr<DrawJob> prepareToDrawElsewhere(float pixelDensity) {
        prepareToDraw(pixelDensity);
        return nullptr;
    }
    // Calls `fn` for the node and its visible subtree in draw order (back to front).
    void walkDrawOrder(const std::function<void(Node*)>& fn);

    // Arrival stamp for stable z ordering; assigned on every add and reorder.
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

  protected:
    DrawState stateUnder(const DrawState& parentState, bool parentCascadesColor) const;

  private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void setParent(Node* parent) { parent_ = parent; }

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    bool childrenNeedSort_ = false;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool ignoreAnchorForPosition_ = false;

    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;

    RefPtr<PhysicsBody> physicsBody_;
};

}  // namespace engine

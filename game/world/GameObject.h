#pragma once
// One thing placed in the office world: an office character, a prop or a pickup. The object's
// own sprite draws nothing; its look is a child (`mainNode`, or an unnamed container holding a
// skeleton) which also carries the physics body, so a contact handler reaches the object as the
// parent of the body's node. Player derives from it with its own configure().

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/world/GameObjectType.h"

namespace engine {
class SkeletonAnimation;
}  // namespace engine

class GameObject : public engine::Sprite {
  public:
    // Null when the sprite fails to initialise. Reads no file once the texture, skeleton and
    // body caches are filled.
    static engine::RefPtr<GameObject> createWithType(GAME_OBJECT_TYPE type, const engine::Size& patternSize);

    GameObject() = default;
    ~GameObject() override;

    // Builds look, size, rotation and body for the type; called once by createWithType.
    virtual void configure();

    virtual bool getIsHighlighted() const { return isHighlighted; }
    virtual void setIsHighlighted(bool value) { isHighlighted = value; }
    virtual bool getIsSnapshoted() const { return isSnapshoted; }
    virtual void setIsSnapshoted(bool value) { isSnapshoted = value; }
    virtual bool getIsActive() const { return isActive; }
    virtual void setIsActive(bool value) { isActive = value; }
    virtual GAME_OBJECT_TYPE getType() const { return type; }
    virtual void setType(GAME_OBJECT_TYPE value) { type = value; }
    virtual const engine::Size& getPatenrn_size() const { return patenrn_size; }
    virtual void setPatenrn_size(const engine::Size& value) { patenrn_size = value; }

    // Office characters only (it needs the pose overlay): fades pose "b" in over pose "a", once.
    // One-way: nothing brings pose "a" back.
    void highlight_on();
    // An office character's two poses decode from here on (they are sized, not decoded, when
    // the pattern is made); called as the object nears the view.
    void loadLooks();
    // Clears the flag only; the look stays.
    void highlight_off();
    // Marks the object photographed and plays the "plus one" sound, on every call.
    void snapshot();
    // True for the office characters, the only objects the camera films.
    bool camera_can_catch_me() const;
    // 0, 90, 180 or 270 degrees, uniformly.
    float get_object_rotation() const;

    // The image-based look (office characters, cubicle wall); none for skeletal objects.
    engine::Sprite* getMainNode() const { return mainNode; }
    engine::Sprite* getPoseOverlay() const { return poseOverlay; }
    engine::SkeletonAnimation* getEffectAnimation() const { return effectAnimation; }
    // The child carrying the physics body: mainNode, or the skeleton's container. None before
    // configure().
    engine::Sprite* getBodyNode() const { return bodyNode; }

  protected:
    // Non-owning: the node tree holds these children.
    engine::Sprite* mainNode = nullptr;
    engine::Sprite* poseOverlay = nullptr;
    engine::SkeletonAnimation* effectAnimation = nullptr;
    bool isHighlighted = false;
    bool isSnapshoted = false;
    bool isActive = true;
    GAME_OBJECT_TYPE type = GOT_NONE;
    engine::Size patenrn_size;

    // Non-owning, like the fields above; kept because skeletal objects leave mainNode empty.
    engine::Sprite* bodyNode = nullptr;
};

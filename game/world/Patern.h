#pragma once
// A block of the office as wide as the play area: the objects of one layout (PaternLayouts),
// placed once when the pattern is built and fixed from then on. The pattern draws nothing of
// its own; the play loop stacks patterns by their centres and removes them with their objects.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "game/world/GameObjectType.h"
#include "game/world/PaternType.h"

class GameObject;
struct PaternItem;

class Patern : public engine::Sprite {
  public:
    // A filled pattern of content size `size`; null when the sprite fails to initialise. A
    // type without a layout gives an empty pattern.
    static engine::RefPtr<Patern> createWithType(PATERN_TYPE type, const engine::Size& size);

    Patern() = default;
    ~Patern() override;

    // Places the layout of the pattern's type; called once by createWithType.
    virtual void configure();

    virtual PATERN_TYPE getPatern_type() const { return patern_type; }
    virtual void setPatern_type(PATERN_TYPE value) { patern_type = value; }

    // The random choices of the layouts; they read no pattern state.
    // 25 %.
    static bool can_add_coin();
    // 20 %; asked only when the coin test failed, so a slot holds energy 15 % of the time.
    static bool can_add_energy();
    // One of the office characters the player has unlocked, uniformly.
    static GAME_OBJECT_TYPE get_random_char();
    static GAME_OBJECT_TYPE get_random_plant();
    static GAME_OBJECT_TYPE get_random_animated_object();

    // Every object placed, in creation order, coins and energies included. Non-owning: they
    // are this pattern's children and go with it. The play loop reads it every frame.
    std::vector<GameObject*> objects;

  private:
    // The object type of an item, drawing its random pick now; GOT_NONE for an empty slot.
    static GAME_OBJECT_TYPE pickType(const PaternItem& item);
    void place(const PaternItem& item);

    PATERN_TYPE patern_type = PT_NONE;
};

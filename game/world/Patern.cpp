/*
 * Turns a layout table into the children of one pattern. createWithType sets the type and the size
 * before configure runs, because configure looks the layout up by type and place scales every
 * position by the size. Each item then goes through the same steps: choose a type, create the
 * object, position it, turn or mirror it, attach it.
 */
#include "game/world/Patern.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "game/shop/ShopManager.h"
#include "game/world/GameObject.h"
#include "game/world/PaternLayouts.h"

namespace {
constexpr std::array kPlants{GOT_PLANT, GOT_PLANT_2, GOT_CACTUS};
constexpr std::array kMachines{GOT_COPY_MACHINE, GOT_WATER_TANK};

template <size_t N>
GAME_OBJECT_TYPE pickFrom(const std::array<GAME_OBJECT_TYPE, N>& types) {
    // randomInt includes both ends, hence N - 1: three plants give an index from 0 to 2.
    return types[static_cast<size_t>(engine::randomInt(0, static_cast<int>(N) - 1))];
}
}  // namespace

engine::RefPtr<Patern> Patern::createWithType(PATERN_TYPE type, const engine::Size& size) {
    auto pattern = engine::make<Patern>();
    pattern->setPatern_type(type);
    if (!pattern->init()) return nullptr;
    pattern->setContentSize(size);
    pattern->configure();
    return pattern;
}

Patern::~Patern() = default;

void Patern::configure() {
    // Nothing is cleared first, so a second call would put a second set of objects on top of the
    // first.
    for (const PaternItem& item : PaternLayouts::layout(patern_type)) place(item);
}

void Patern::place(const PaternItem& item) {
    const GAME_OBJECT_TYPE type = pickType(item);
    if (type == GOT_NONE) return;
    const engine::Size& size = getContentSize();
    auto object = GameObject::createWithType(type, size);
    if (!object) return;

    // Drawn after the object so the draws come in the layout's order: pick, object, position.
    const float x = item.hasRandomX() ? engine::randomReal(item.xMin, item.xMax) : item.xMin;
    object->setPosition(x * size.width, item.y * size.height);

    switch (item.extra) {
        case PaternItem::Extra::None:
            break;
        case PaternItem::Extra::Rotation:
            object->setRotation(item.rotation);
            break;
        case PaternItem::Extra::MirrorX:
            object->setScaleX(-object->getScaleX());
            break;
        case PaternItem::Extra::MirrorYRotate180:
            // Flipping y takes a point (x, y) to (x, -y) and the half turn takes that to (-x, y),
            // so the picture looks mirrored in x while the object's rotation reads 180.
            object->setScaleY(-object->getScaleY());
            object->setRotation(180.f);
            break;
    }

    addChild(object);
    // The raw pointer stays valid because the object is already a child; the local reference ends
    // with this call.
    objects.push_back(object.get());
}

GAME_OBJECT_TYPE Patern::pickType(const PaternItem& item) {
    switch (item.pick) {
        case PaternItem::Pick::Fixed:
            return item.type;
        case PaternItem::Pick::RandomCharacter:
            return get_random_char();
        case PaternItem::Pick::RandomPlant:
            return get_random_plant();
        case PaternItem::Pick::RandomMachine:
            return get_random_animated_object();
        case PaternItem::Pick::CoinOrEnergy:
            // Two separate draws, the second only after the first fails: 25 % coin, 0.75 x 20 % =
            // 15 % energy, and the remaining 60 % of slots stay empty.
            if (can_add_coin()) return GOT_COIN;
            if (can_add_energy()) return GOT_ENERGY;
            return GOT_NONE;
    }
    return GOT_NONE;
}

bool Patern::can_add_coin() {
    return engine::randomInt(1, 100) <= 25;
}

bool Patern::can_add_energy() {
    return engine::randomInt(1, 100) <= 20;
}

GAME_OBJECT_TYPE Patern::get_random_char() {
    const auto unlocked = ShopManager::getInstance()->get_items_purchased(GOTC_OFFICE_CHARACTERS, -1);
    if (unlocked.empty()) {
        // The shop always grants the first five characters; a damaged state must not empty
        // the office.
        engine::log("pattern: no unlocked office character, placing %d", static_cast<int>(GOT_GIRL_1));
        return GOT_GIRL_1;
    }
    return unlocked[static_cast<size_t>(engine::randomInt(0, static_cast<int>(unlocked.size()) - 1))];
}

GAME_OBJECT_TYPE Patern::get_random_plant() {
    return pickFrom(kPlants);
}

GAME_OBJECT_TYPE Patern::get_random_animated_object() {
    return pickFrom(kMachines);
}

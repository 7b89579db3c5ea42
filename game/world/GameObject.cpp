/*
 * Builds the characters, furniture and pickups of a pattern from a table and switches their looks.
 * createWithType stores type and pattern size first, because configure reads both: the recipe for
 * the type picks the picture or skeleton, the size, the turn and the physics body. Characters get
 * a second pose above the first, and three of them an effect; both start hidden until highlight_on
 * shows them. The picture, not the object, carries the physics body, while the object carries the
 * tag.
 */
#include "game/world/GameObject.h"
#include "sp/SPLayout.h"

#include <algorithm>
#include <string>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"

namespace {

// Applied to each factor: a pattern 1000 wide and factor 0.1 give a side of 145.
constexpr float kSideFactor = 1.45f;
constexpr int kHighlightActionTag = 12;
constexpr int kEffectZOrder = 99;

enum class Look { None, OfficeCharacter, Wall, Skeleton };
// Tilt keeps the random lean of up to 20 degrees either way; the others replace it in configure.
enum class Turn { Tilt, Uniform360, QuarterTurns, Fixed };
// Named bodies come from the shape cache with their own settings; circles and boxes are made from
// the look's measured size.
enum class BodyShape { None, Named, Circle, Box };

// One row of the build table. Circle and box sizes are fractions of the main node's size.
struct Recipe {
    Look look = Look::None;
    float factor = 0.f;
    Turn turn = Turn::Tilt;
    float fixedRotation = 0.f;
    // Upper limit in seconds of the random wait before the animation starts, so equal props need
    // not move in step.
    float maxStartDelay = 0.f;
    BodyShape body = BodyShape::None;
    const char* bodyName = "";
    // For a circle this scales the diameter, and fh is not used: 0.8 on a width of 100 gives a
    // radius of 40.
    float fw = 0.f;
    float fh = 0.f;
    const char* folder = "";
    const char* skeleton = "";
    const char* animation = "idle";
};

// The values are positional, so the order of Recipe's fields matters here; those left out keep
// their defaults.
Recipe character(float factor, const char* bodyName) {
    return {Look::OfficeCharacter, factor, Turn::Tilt, 0.f, 0.f, BodyShape::Named, bodyName};
}

Recipe prop(const char* folder, const char* skeleton, float factor, Turn turn, float maxDelay, BodyShape body,
            float fw, float fh = 0.f) {
    return {Look::Skeleton, factor, turn, 0.f, maxDelay, body, "", fw, fh, folder, skeleton};
}

Recipe recipeFor(GAME_OBJECT_TYPE type) {
    switch (type) {
        case GOT_GIRL_1:
            return character(0.11f, "girl1_a");
        case GOT_MAN_1:
            return character(0.1f, "man1_a");
        case GOT_MAN_2:
            return character(0.115f, "man2_a");
        case GOT_PIZZA_BOY:
            return character(0.125f, "man3_a");
        case GOT_BOY_WITH_GLASSES:
            return character(0.09f, "09_a");
        case GOT_CHINA_BOY:
            return character(0.0725f, "10_a");
        case GOT_ELECTRIC_MAN:
            return character(0.1f, "13_a");
        case GOT_GIRL_2:
            return character(0.07f, "05_a");
        case GOT_GIRL_3:
            return character(0.1f, "06_a");
        case GOT_GIRL_4:
            return character(0.09f, "07_a");
        case GOT_GIRL_5:
            return character(0.105f, "08_a");
        case GOT_SKATE_BOY:
            return character(0.1f, "12_a");
        case GOT_SLEEPING_BOY:
            return character(0.105f, "11_a");
        case GOT_GYM_BOY:
            return character(0.08f, "14_b");
        case GOT_MANAGER_BOY:
            return character(0.08f, "15_b");
        case GOT_GIRL_PAPERS:
            return character(0.12f, "16_b");
        case GOT_GIRL_GUITAR:
            return character(0.072f, "17_b");
        case GOT_PLANT:
            return prop("spine/plant/", "plant", 0.1f, Turn::Uniform360, 1.f, BodyShape::Circle, 0.8f);
        case GOT_CACTUS:
            return prop("spine/cactus/", "skeleton", 0.1f, Turn::Uniform360, 1.f, BodyShape::Circle, 0.8f);
        case GOT_PLANT_2:
            return prop("spine/plant_2/", "plant_2", 0.1f, Turn::Uniform360, 1.f, BodyShape::Circle, 0.8f);
        case GOT_CHAIR:
            return prop("spine/chair/", "chair", 0.08f, Turn::Uniform360, 2.f, BodyShape::Circle, 0.95f);
        case GOT_COPY_MACHINE: {
            Recipe r = prop("spine/copy_machine/", "Copy_mashine", 0.135f, Turn::QuarterTurns, 1.f,
                            BodyShape::Box, 0.65f, 0.55f);
            r.animation = "copy_machine";
            return r;
        }
        case GOT_PC_TABLE: {
            Recipe r = prop("spine/pc_table/", "Table_computer", 0.22f, Turn::Fixed, 1.f, BodyShape::Box,
                            0.8f, 0.75f);
            r.fixedRotation = 180.f;
            r.animation = "table_computer";
            return r;
        }
        case GOT_CUBICLE_WALL:
            // The factor is drawn in configure().
            return {Look::Wall, 0.f, Turn::Fixed, 0.f, 0.f, BodyShape::Box, "", 1.f, 1.f};
        case GOT_WATER_TANK:
            return prop("spine/water_tank/", "water_tank", 0.1f, Turn::Tilt, 1.f, BodyShape::Circle, 0.9f);
        case GOT_PROJECTOR: {
            Recipe r = prop("spine/projector/", "projector", 0.25f, Turn::Tilt, 1.f, BodyShape::Named, 0.f);
            r.bodyName = "projector";
            return r;
        }
        case GOT_PLANSHET:
            return prop("spine/planshet/", "planshet", 0.15f, Turn::Tilt, 1.f, BodyShape::Box, 0.8f, 0.75f);
        // The 1.4 makes the body wider than the picture: with a pattern 1000 wide the side is 72.5
        // and the radius 50.75, against half a picture width of 36.25.
        case GOT_COIN:
            return prop("spine/coin/", "coin", 0.05f, Turn::Fixed, 1.f, BodyShape::Circle, 1.4f);
        case GOT_ENERGY:
            return prop("spine/energy/", "energy", 0.045f, Turn::Fixed, 1.f, BodyShape::Circle, 1.4f);
        // Gives Look::None, so configure adds nothing; createWithType still returns an object,
        // without a picture or body.
        default:
            return {};
    }
}

struct Effect {
    const char* folder;
    const char* skeleton;
    float timeScale;
    float x;  // fractions of the side S
    float y;
    bool mirrored;
};

const Effect* effectFor(GAME_OBJECT_TYPE type) {
    // Static, because the caller gets a pointer that must outlive this call.
    static constexpr Effect kPizzaSmoke{"spine/smoke/", "smoke", 1.0f, 0.85f, 0.2f, false};
    static constexpr Effect kGirlSmoke{"spine/smoke/", "smoke", 1.0f, 0.1f, 0.22f, true};
    static constexpr Effect kSparks{"spine/sparks/", "sparks", 1.2f, 0.65f, 0.3f, false};
    switch (type) {
        case GOT_PIZZA_BOY:
            return &kPizzaSmoke;
        case GOT_GIRL_3:
            return &kGirlSmoke;
        case GOT_ELECTRIC_MAN:
            return &kSparks;
        default:
            return nullptr;
    }
}

void runAfter(engine::Node* target, float delay, std::function<void()> fn) {
    target->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create(std::move(fn))}));
}

// Gives a skeleton at rest with no animation queued; callers start one later through runAfter.
// Null when the skeleton cannot be had, and the callers then go on without it.
engine::RefPtr<engine::SkeletonAnimation> posedSkeleton(const char* folder, const char* name,
                                                        float timeScale) {
    auto skeleton = SpaceDirector::getInstance()->get_spine_skeleton_animation(folder, name, 1.0f);
    if (!skeleton) return nullptr;
    skeleton->clearTracks();
    skeleton->update(0.f);  // applies the setup pose, so the bounds are real
    skeleton->setTimeScale(timeScale);
    return skeleton;
}

void identify(GameObject& object, engine::PhysicsBody* body) {
    uint32_t category = CATEGORY_OBSTACLE;
    int tag = TAG_OBSTACLE;
    const GAME_OBJECT_TYPE type = object.getType();
    if (type == GOT_COIN) {
        category = CATEGORY_COIN;
        tag = TAG_COIN;
    } else if (type == GOT_ENERGY) {
        category = CATEGORY_ENERGY;
        tag = TAG_ENERGY;
    } else if (type >= GOT_GIRL_1 && type <= GOT_GIRL_GUITAR) {
        // The range test needs all characters to stay together in the enum, from GOT_GIRL_1 to
        // GOT_GIRL_GUITAR.
        category = CATEGORY_CHARACTER;
        tag = TAG_CHARACTER;
    }
    object.setTag(tag);
    if (!body) return;
    body->setCategoryBitmask(category);
    body->setContactTestBitmask(engine::PhysicsShape::kAllBits);
}

}  // namespace

engine::RefPtr<GameObject> GameObject::createWithType(GAME_OBJECT_TYPE type,
                                                      const engine::Size& patternSize) {
    auto object = engine::make<GameObject>();
    object->setType(type);
    object->setPatenrn_size(patternSize);
    if (!object->init()) return nullptr;
    object->configure();
    // The object is handed out with zero opacity; raising it is up to the caller.
    object->setOpacity(0);
    return object;
}

GameObject::~GameObject() = default;

void GameObject::configure() {
    using namespace engine;
    // Drawn for each type, though only Turn::Tilt keeps it; the switch near the end overrides it
    // for the rest.
    float rotation = randomReal(0.f, 20.f);
    if (Random::shared().randomInt(0, 1) == 1) rotation = -rotation;

    const Recipe recipe = recipeFor(type);
    if (recipe.look == Look::None) return;
    // Cubicle walls vary in size: a pattern 1000 wide gives sides from 304.5 to 333.5.
    const float factor = recipe.look == Look::Wall ? randomReal(0.21f, 0.23f) : recipe.factor;
    const float side = patenrn_size.width * factor * kSideFactor;

    RefPtr<Sprite> look;
    RefPtr<Sprite> overlay;
    if (recipe.look == Look::OfficeCharacter) {
        // Twenty characters in two poses do not all stay in memory: a pattern is made screens
        // above the view, and its people decode on the workers only as they come near.
        look = Sprite::create();
        look->setTextureOnDemand(Shop::getItemImgPath(type, GOF_A));
        overlay = Sprite::create();
        overlay->setTextureOnDemand(Shop::getItemImgPath(type, GOF_B));
        mainNode = look;
    } else if (recipe.look == Look::Wall) {
        look = Sprite::create("gameplay_elements/cubicle_wall.png");
        mainNode = look;
    } else {
        look = Sprite::create();
        // The square stands in until the skeleton is measured, and stays if there is none.
        look->setContentSize({side, side});
        float height = side;
        if (auto skeleton = posedSkeleton(recipe.folder, recipe.skeleton, 1.f)) {
            look->addChild(skeleton);
            skeleton->setScale(fitScale(side, skeleton->getBoundingBox().size.width));
            // The captured pointer keeps the skeleton alive until the action has run.
            runAfter(this, randomReal(0.f, recipe.maxStartDelay),
                     [skeleton, animation = std::string(recipe.animation)] {
                         skeleton->setAnimation(0, animation, true);
                     });
            // A skeleton that shows nothing keeps the square, so the body still has a size.
            if (const float shown = skeleton->getBoundingBox().size.height; shown > 0.f) height = shown;
            look->setContentSize({side, height});
            skeleton->setPosition(side * 0.5f, height * 0.5f);
        }
    }
    bodyNode = look;
    addChild(look);
    setContentSize({side, side});

    if (const Effect* effect = effectFor(type)) {
        if (auto animation = posedSkeleton(effect->folder, effect->skeleton, effect->timeScale)) {
            animation->setScale(fitScale(0.3f * side, animation->getBoundingBox().size.width));
            animation->setPosition(effect->x * side, effect->y * side);
            addChild(animation, kEffectZOrder);
            animation->setVisible(false);
            // Must follow setScale, which would undo the negative sign.
            if (effect->mirrored) animation->setScaleX(-animation->getScaleX());
            effectAnimation = animation;
            runAfter(this, randomReal(0.f, 1.f), [animation] { animation->setAnimation(0, "idle", true); });
        }
    }

    RefPtr<PhysicsBody> body;
    // Taken before the look is scaled to the side, so the wall is measured at its picture's own
    // size, while a skeleton look already has the side as its width.
    const Size bounds = look->getBoundingBox().size;
    switch (recipe.body) {
        case BodyShape::Named:
            body = PhysicsShapeCache::getInstance()->createBodyWithName(recipe.bodyName);
            break;
        case BodyShape::Circle:
            body = PhysicsBody::createCircle(0.5f * bounds.width * recipe.fw);
            break;
        case BodyShape::Box:
            body = PhysicsBody::createBox({bounds.width * recipe.fw, bounds.height * recipe.fh});
            break;
        case BodyShape::None:
            break;
    }
    // Named bodies are left as the cache made them; the ones built here get no bounce or friction
    // and stay static.
    if (body && (recipe.body == BodyShape::Circle || recipe.body == BodyShape::Box)) {
        if (PhysicsShape* shape = body->getFirstShape()) {
            shape->setRestitution(0.f);
            shape->setFriction(0.f);
        }
        body->setDynamic(false);
    }

    look->setScale(fitScale(getContentSize().width, look->getContentSize().width));
    // The height follows the picture's proportions: 400 by 600 fitted to a side of 200 gives an
    // object of 200 by 300 with the look placed at (100, 150).
    const float height = look->getBoundingBox().size.height;
    setContentSize({side, height});
    look->setPosition(side * 0.5f, height * 0.5f);

    identify(*this, body);
    look->setPhysicsBody(body);

    switch (recipe.turn) {
        case Turn::Tilt:
            break;
        case Turn::Uniform360:
            rotation = randomReal(0.f, 360.f);
            break;
        case Turn::QuarterTurns:
            rotation = get_object_rotation();
            break;
        case Turn::Fixed:
            rotation = recipe.fixedRotation;
            break;
    }
    setRotation(rotation);

    if (overlay) {
        addChild(overlay);
        // Copied only now that the look has its final scale and place, so that the two poses cover
        // each other.
        overlay->setScale(look->getScaleX(), look->getScaleY());
        overlay->setPosition(look->getPosition());
        overlay->setRotation(look->getRotation());
        overlay->setOpacity(0);
        overlay->setVisible(false);
        poseOverlay = overlay;
    }
}

void GameObject::highlight_on() {
    isHighlighted = true;
    if (poseOverlay) {
        poseOverlay->setVisible(true);
        // A repeated call during the fade must not start a second one.
        if (!poseOverlay->getActionByTag(kHighlightActionTag)) {
            // The first pose is hidden only when the second is fully opaque, so no gap shows
            // between them; the captured pointer keeps it alive until then.
            engine::RefPtr<engine::Sprite> poseA(mainNode);
            auto fade = engine::Sequence::create(
                {engine::FadeTo::create(0.1f, 255), engine::CallFunc::create([poseA] {
                     if (poseA) poseA->setVisible(false);
                 })});
            fade->setTag(kHighlightActionTag);
            poseOverlay->runAction(fade);
        }
    }
    if (effectAnimation) effectAnimation->setVisible(true);
}

// Asks for the pictures that configure only registered by path. For skeleton props configure sets
// neither node, hence the checks.
void GameObject::loadLooks() {
    if (mainNode) mainNode->loadTexture();
    if (poseOverlay) poseOverlay->loadTexture();
}

void GameObject::highlight_off() {
    // Only the flag changes; the second pose and the effect stay as highlight_on left them.
    isHighlighted = false;
}

// Nothing here tests the flag, so each call plays the sound again.
void GameObject::snapshot() {
    isSnapshoted = true;
    SoundDirector::playSound(SND_PLUS_ONE, false);
}

bool GameObject::camera_can_catch_me() const {
    // The shop's list decides, not the enum range that identify uses, and it is fetched on each
    // call.
    const auto characters = Shop::getItems(GOTC_OFFICE_CHARACTERS, -1);
    return std::find(characters.begin(), characters.end(), type) != characters.end();
}

float GameObject::get_object_rotation() const {
    // Draws anew on each call instead of reading the current rotation: 1 to 4 becomes 0, 90, 180
    // or 270, for example 3 gives 2 * 90 = 180.
    return static_cast<float>(engine::Random::shared().randomInt(1, 4) - 1) * 90.f;
}

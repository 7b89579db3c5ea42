/*
 * Builds the steered node and keeps its look in step with the shop selection. Creation sizes an
 * invisible carrier, then configure hangs the skin and the camera field on it and gives them
 * sensor bodies from PhysicsShapeCache. Later selection changes go through refresh_skin, which
 * reuses the skin sprite and adds or removes the blinking dot. The raw child pointers are shared
 * by these methods and may be null when an image could not be created.
 */
#include "game/world/Player.h"
#include "sp/SPLayout.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "game/shop/ShopManager.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"

namespace {

constexpr const char* kCameraFieldImage = "gameplay_elements/camera_field_1.png";
constexpr const char* kCameraFieldBody = "camera_field_1";
constexpr const char* kRecordingDotImage = "gameplay_elements/circle.png";

constexpr int kCameraFieldZ = 1;
constexpr int kSkinZ = 2;
// The skin and field images face down; the carrier's heading is up.
constexpr float kFacingRotation = 180.f;

constexpr engine::Color3B kRecordingDotColor{255, 40, 40};
constexpr float kDotBlinkSeconds = 0.6f;
constexpr float kDotBlinkRate = 2.3f;

// The player's bodies never move by physics and report every contact; the play loop sorts the
// pairs by category.
void makeStaticSensor(engine::PhysicsBody& body, uint32_t category) {
    // Called on a body the cache has just built, so the category and contact mask given here are
    // applied after those from the body file.
    body.setDynamic(false);
    if (engine::PhysicsShape* shape = body.getFirstShape()) {
        shape->setRestitution(0.f);
        shape->setFriction(1.f);
    }
    body.setContactTestBitmask(engine::PhysicsShape::kAllBits);
    body.setCategoryBitmask(category);
}

}  // namespace

engine::RefPtr<Player> Player::createWithContainerSize(const engine::Size& containerSize) {
    auto player = engine::make<Player>();
    // A provisional type; configure replaces it with the selected skin's.
    player->setType(GOT_CAMERA_CHARACTER_1);
    player->setPatenrn_size(containerSize);
    if (!player->init()) return nullptr;

    // The two factors give 0.08 of the container's height: a height of 1000 makes a square with a
    // side of 80. The size must be set before configure, which places and scales the children from
    // it.
    const float side = containerSize.height * 0.05f * 1.6f;
    player->setContentSize({side, side});
    player->configure();
    // Only the children are seen.
    player->setOpacity(0);
    player->setColor({0, 255, 0});
    return player;
}

GAME_OBJECT_TYPE Player::selectedSkin() {
    const GAME_OBJECT_TYPE selected = ShopManager::getInstance()->get_item_selected(GOTC_CAMERA_CHARACTERS);
    // The category alone is not enough: a damaged save may hold a number inside the camera range
    // that names no character, and that one has no image.
    const auto cameras = Shop::getItems(GOTC_CAMERA_CHARACTERS, -1);
    if (std::find(cameras.begin(), cameras.end(), selected) != cameras.end()) return selected;
    engine::log("Player: selected item %d is not a camera character, wearing %d", static_cast<int>(selected),
                static_cast<int>(GOT_CAMERA_CHARACTER_1));
    return GOT_CAMERA_CHARACTER_1;
}

void Player::configure() {
    const GAME_OBJECT_TYPE skinType = selectedSkin();
    setType(skinType);
    const engine::Size size = getContentSize();

    auto skinSprite = engine::Sprite::create(Shop::getItemImgPath(skinType, GOF_B));
    // Without a skin image the carrier stays without children, and the pointers remain null. The
    // player is still returned, which is why refresh_skin and addRecordingDot test `skin`.
    if (!skinSprite) return;
    skinSprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(skinSprite, kSkinZ);
    skin = skinSprite.get();

    refresh_skin();

    auto field = engine::Sprite::create(kCameraFieldImage);
    if (field) {
        field->setScale(fitScale(size.height * 2.7f, field->getContentSize().height));
        // Needs the scale set just above, because the bounding box height is the scaled one. For a
        // carrier of 80 the field aims at a height of 216, and its y becomes 80 + 216 × 0.47,
        // about 181.5, in front of the carrier.
        field->setPosition(size.width * 0.5f, size.height + field->getBoundingBox().size.height * 0.47f);
        field->setOpacity(180);
        addChild(field, kCameraFieldZ);
        cameraField = field.get();

        // Takes the body alone rather than calling setBodyOnSprite, so the definition's anchor is
        // not applied to the field. The body goes on before the sprite is turned.
        if (auto body = PhysicsShapeCache::getInstance()->createBodyWithName(kCameraFieldBody)) {
            makeStaticSensor(*body, CATEGORY_CAMERA_FIELD);
            cameraField->setPhysicsBody(body);
        }
        cameraField->setRotation(kFacingRotation);
    }

    skin->setRotation(0.f);
    attachSkinBody(skinType);
    skin->setRotation(kFacingRotation);
    skin->setScale(fitScale(size.width, skin->getContentSize().width));
}

// Also called from configure before the field exists, so it may rely on nothing but the carrier's
// size and `skin`.
void Player::refresh_skin() {
    const GAME_OBJECT_TYPE skinType = selectedSkin();
    setType(skinType);

    if (skin) {
        // The body is attached while the sprite is unrotated, and the half turn follows; keep this
        // order around attachSkinBody.
        skin->setRotation(0.f);
        attachSkinBody(skinType);
        skin->setRotation(kFacingRotation);
        skin->setTexture(Shop::getItemImgPath(skinType, GOF_B));
        // The new texture may have other dimensions, so the scale is worked out again after the
        // swap.
        fitSkin();
    }

    if (skinType != GOT_CAMERA_CHARACTER_1) {
        if (recordingDot) recordingDot->removeFromParent();
        // The skin held the dot, so the pointer must be cleared once the dot is removed or it
        // would dangle.
        recordingDot = nullptr;
    } else if (!recordingDot) {
        addRecordingDot();
    }
}

// Expects `skin` to be set; both callers make sure of it.
void Player::attachSkinBody(GAME_OBJECT_TYPE skinType) {
    // Without a definition the skin keeps the body it has.
    auto body = PhysicsShapeCache::getInstance()->createBodyWithName(Shop::getItemPhysicBodyName(skinType));
    if (!body) return;
    makeStaticSensor(*body, CATEGORY_PLAYER);
    skin->setPhysicsBody(body);
}

void Player::fitSkin() {
    const engine::Size size = getContentSize();
    skin->setPosition(size.width * 0.5f, size.height * 0.5f);
    skin->setScale(fitScale(size.width, skin->getContentSize().width));
}

// The dot is hidden, not removed, so the pointer stays valid and a second call does no harm.
void Player::stop_recording() {
    if (!recordingDot) return;
    recordingDot->stopAllActions();
    recordingDot->setVisible(false);
}

void Player::addRecordingDot() {
    // Without a skin there is nothing to carry the dot.
    if (!skin) return;
    auto dot = engine::Sprite::create(kRecordingDotImage);
    if (!dot) return;
    const engine::Size skinSize = skin->getContentSize();
    // Sizes and positions are in the skin's own unscaled units, since the dot is its child and
    // shrinks or grows with it. A skin 200 wide gets a dot 14 wide at x = 96. The skin is turned
    // by 180 degrees, so a low y lies towards the heading.
    dot->setScale(fitScale(skinSize.width * 0.07f, dot->getContentSize().width));
    dot->setColor(kRecordingDotColor);
    dot->setPosition(skinSize.width * 0.48f, skinSize.height * 0.18f);
    skin->addChild(dot);

    // One cycle lasts 1.2 seconds, fading down to 50 and back to 255. It repeats until
    // stop_recording halts it or the dot is removed.
    auto blink = engine::Sequence::create(
        {engine::EaseInOut::create(engine::FadeTo::create(kDotBlinkSeconds, 50), kDotBlinkRate),
         engine::EaseInOut::create(engine::FadeTo::create(kDotBlinkSeconds, 255), kDotBlinkRate)});
    dot->runAction(engine::RepeatForever::create(blink));
    recordingDot = dot.get();
}

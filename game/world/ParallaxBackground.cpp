/*
 * Plays a film of six layers, each with one character, and builds a still picture from the same
 * images. initWithSize shuffles the unlocked types and hands one to each layer. While the film
 * runs, one tagged action moves the node back and forth, the parallax ratios turn that into a
 * different shift per layer, and a separate action zooms each layer. stop_video and the film's own
 * last step both finish in resetScene.
 */
#include "game/world/ParallaxBackground.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/scene/Sprite.h"
#include "game/shop/ShopManager.h"
#include "game/world/Shop.h"
#include "sp/SPLayout.h"

namespace {

struct LayerPlace {
    float ratio;
    float x;       // of the layer's width
    float y;       // of the layer's height
    float height;  // of the film's height
};
// Back to front; the front layers move faster than the camera.
constexpr std::array<LayerPlace, ParallaxBackground::kLayerCount> kLayers{{
    {0.3f, 0.6f, 0.495f, 0.17f},
    {0.5f, 0.46f, 0.48f, 0.224f},
    {0.6f, 0.8f, 0.44f, 0.3f},
    {0.75f, 0.35f, 0.4f, 0.5f},
    {1.0f, 1.0f, 0.38f, 0.7f},
    {1.2f, 0.2f, 0.3f, 1.15f},
}};

// The layer counts from 1, as in getLayer, so get_share_image subtracts 1 before it indexes
// characterImages_.
struct ShareCharacter {
    int layer;
    int z;
    float x, y, height;  // of the background's size
};
constexpr std::array<ShareCharacter, 3> kShareCharacters{{
    {6, 6, 0.5f, 0.35f, 0.9f},
    {5, 5, 0.2f, 0.48f, 0.75f},
    {4, 4, 0.8f, 0.55f, 0.6f},
}};

constexpr const char* kFallbackImage = "chars/girl_1/girl1_d.png";
constexpr const char* kShareBackground = "gift/background.png";
constexpr float kPanTime = 2.5f;
constexpr float kPanEaseRate = 2.f;
constexpr float kZoomTime = 2.f;
constexpr int kOverlayZOrder = 7;
constexpr uint8_t kOverlayOpacity = 150;

bool leftOutOfTheFilm(GAME_OBJECT_TYPE type) {
    return type >= GOT_GYM_BOY && type <= GOT_GIRL_GUITAR;
}

}  // namespace

engine::RefPtr<ParallaxBackground> ParallaxBackground::createWithSize(const engine::Size& size,
                                                                      const engine::Vec2& startPoint) {
    auto film = engine::make<ParallaxBackground>();
    return film->initWithSize(size, startPoint) ? film : nullptr;
}

ParallaxBackground::ParallaxBackground() = default;
ParallaxBackground::~ParallaxBackground() = default;

bool ParallaxBackground::initWithSize(const engine::Size& size, const engine::Vec2& startPoint) {
    if (!init()) return false;
    size_ = size;
    startPoint_ = startPoint;
    setPosition(startPoint);

    for (GAME_OBJECT_TYPE type :
         ShopManager::getInstance()->get_items_purchased(GOTC_OFFICE_CHARACTERS, -1)) {
        if (!leftOutOfTheFilm(type)) characters_.push_back(type);
    }
    // Shuffles in place, entry k swapping with an index from 0 to k, then keeps at most six. An
    // empty list skips the loop. With four characters, layers 1 to 4 get them and layers 5 and 6
    // get the fallback.
    auto generator = engine::launchGenerator();
    for (size_t k = 1; k < characters_.size(); ++k) {
        std::swap(characters_[k], characters_[generator() % (k + 1)]);
    }
    if (characters_.size() > kLayerCount) characters_.resize(kLayerCount);

    for (size_t i = 0; i < kLayerCount; ++i) {
        auto layer = engine::Node::create();
        layer->setContentSize(size);
        layer->setAnchorPoint({0.5f, 0.5f});
        layer->setPosition(0.5f * size.width, 0.5f * size.height);
        addChild(layer, static_cast<int>(i + 1), {kLayers[i].ratio, 0.f}, layerOffset(kLayers[i].ratio));
        layers_[i] = layer;
    }
    for (size_t i = 0; i < kLayerCount; ++i) {
        // Must come before the anchor lookup, which reads the lastType_ set here. The six calls
        // use up the list, so characters_ is empty after this loop.
        characterImages_[i] = get_chars_name();
        // Made with the gift pop-up and shown after its intro: decoded on the workers meanwhile.
        auto sprite = engine::Sprite::createAsync(characterImages_[i]);
        sprite->setAnchorPoint(get_char_anchor(lastType_));
        sprite->setScale(fitScale(kLayers[i].height * size.height, sprite->getContentSize().height));
        sprite->setPosition(kLayers[i].x * size.width, kLayers[i].y * size.height);
        layers_[i]->addChild(sprite);
        characterSprites_[i] = sprite;
    }
    return true;
}

// Where a layer of this ratio must be offset so that its centre is on the node's position
// while the node is home: the engine places it at offset + position x ratio.
engine::Vec2 ParallaxBackground::layerOffset(float ratio) const {
    // With a start x of 100 and a ratio of 0.3 the offset is 70, and 70 + 100 x 0.3 = 100 at home.
    // With the node at -20 the layer is at 70 - 6 = 64: the node moved 120, the layer 36.
    return {startPoint_.x * (1.f - ratio), startPoint_.y};
}

std::string ParallaxBackground::get_chars_name() {
    if (characters_.empty()) {
        lastType_ = GOT_GIRL_1;
        return kFallbackImage;
    }
    lastType_ = characters_.front();
    characters_.erase(characters_.begin());
    return Shop::getItemImgPath(lastType_, GOF_D);
}

// The fraction of the picture that lands on the layer's chosen place: man 1 is held at 38 % of its
// width and 53.5 % of its height. Types without an entry are held at the centre.
engine::Vec2 ParallaxBackground::get_char_anchor(GAME_OBJECT_TYPE type) {
    switch (type) {
        case GOT_GIRL_1:
            return {0.48f, 0.575f};
        case GOT_MAN_1:
            return {0.38f, 0.535f};
        case GOT_MAN_2:
            return {0.418f, 0.515f};
        case GOT_PIZZA_BOY:
            return {0.294f, 0.51f};
        case GOT_BOY_WITH_GLASSES:
            return {0.33f, 0.41f};
        case GOT_CHINA_BOY:
            return {0.29f, 0.5f};
        case GOT_ELECTRIC_MAN:
            return {0.26f, 0.45f};
        case GOT_GIRL_2:
            return {0.3f, 0.47f};
        case GOT_GIRL_3:
            return {0.4f, 0.5f};
        case GOT_GIRL_4:
            return {0.4f, 0.51f};
        case GOT_GIRL_5:
            return {0.47f, 0.51f};
        case GOT_SKATE_BOY:
            return {0.393f, 0.5f};
        case GOT_SLEEPING_BOY:
            return {0.294f, 0.5f};
        default:
            return {0.5f, 0.5f};
    }
}

bool ParallaxBackground::isPlaying() const {
    return getActionByTag(kVideoActionTag) != nullptr;
}

void ParallaxBackground::play_video() {
    if (isPlaying()) return;
    if (darkOverlay_) {
        removeChild(darkOverlay_);
        darkOverlay_ = nullptr;
    }

    const float w = size_.width;
    // The moves are relative: a round ends 0.35 widths left of where it began, since -1.2 + 0.85 =
    // -0.35, and three rounds leave the node 1.05 widths left of home until resetScene puts it
    // back.
    auto pan = engine::Sequence::create({
        engine::EaseInOut::create(engine::MoveBy::create(kPanTime, {-1.2f * w, 0.f}), kPanEaseRate),
        engine::CallFunc::create([this] { leftPanStep(); }),
        engine::EaseInOut::create(engine::MoveBy::create(kPanTime, {0.85f * w, 0.f}), kPanEaseRate),
        engine::CallFunc::create([this] { rightPanStep(); }),
    });
    auto film = engine::Sequence::create({
        engine::Repeat::create(pan, 3),
        engine::CallFunc::create([this] { resetScene(); }),
    });
    film->setTag(kVideoActionTag);
    runAction(film);

    // These actions are endless and carry no tag, so ending the film's action leaves them running;
    // resetScene stops them layer by layer.
    for (engine::Node* layer : layers_) {
        layer->runAction(engine::RepeatForever::create(engine::Spawn::create({
            engine::ScaleBy::create(kZoomTime, 1.25f),
            engine::MoveBy::create(kZoomTime, {0.f, -0.2f * size_.height}),
        })));
    }
}

void ParallaxBackground::leftPanStep() {
    ++leftPans_;
    // Counts 1, 2 and 3 hide indices 5, 3 and 1, which are layers 6, 4 and 2. The range test keeps
    // the index valid: a count of 4 would give -1.
    if (leftPans_ >= 1 && leftPans_ <= 3) layers_[static_cast<size_t>(7 - 2 * leftPans_)]->setVisible(false);
}

void ParallaxBackground::rightPanStep() {
    ++rightPans_;
    // Counts 1 and 2 hide layers 5 and 3, between the left pans' layers, so the office empties
    // from front to back. The third right pan hides nothing and layer 1 stays.
    if (rightPans_ >= 1 && rightPans_ <= 2)
        layers_[static_cast<size_t>(6 - 2 * rightPans_)]->setVisible(false);
}

void ParallaxBackground::stop_video() {
    // Stopped before the reset, or the pan would go on moving the node away from home. With no
    // film running, a call still resets the scene and runs onStop.
    stopActionByTag(kVideoActionTag);
    resetScene();
}

// The film's own end comes here from inside its action, which must not be stopped from there.
void ParallaxBackground::resetScene() {
    for (engine::Node* layer : layers_) {
        layer->stopAllActions();
        layer->setScale(1.f);
        layer->setPosition(0.5f * size_.width, 0.5f * size_.height);
        layer->setVisible(true);
    }
    setPosition(startPoint_);
    updateChildPositions();
    if (!darkOverlay_) {
        auto overlay = engine::Sprite::create();
        overlay->setTextureRect({0.f, 0.f, size_.width, size_.height});
        overlay->setColor(engine::Color3B::black());
        overlay->setOpacity(kOverlayOpacity);
        overlay->setPosition(0.5f * size_.width, 0.5f * size_.height);
        // A ratio of 0 with the start point as offset keeps the overlay in place wherever the node
        // moves, and its z order of 7 puts it over the layers at 1 to 6.
        addChild(overlay, kOverlayZOrder, {0.f, 0.f}, startPoint_);
        darkOverlay_ = overlay;
    }
    if (onStop_) onStop_();
}

engine::RefPtr<engine::Sprite> ParallaxBackground::get_share_image() const {
    auto background = engine::Sprite::create(kShareBackground);
    const engine::Size bg = background->getContentSize();
    for (const ShareCharacter& c : kShareCharacters) {
        auto sprite = engine::Sprite::create(characterImages_[static_cast<size_t>(c.layer - 1)]);
        sprite->setPosition(c.x * bg.width, c.y * bg.height);
        sprite->setScale(fitScale(c.height * bg.height, sprite->getContentSize().height));
        background->addChild(sprite, c.z);
    }
    return background;
}

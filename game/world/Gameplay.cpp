/*
 * Runs a round of play: the player curves up through stacked office patterns while a camera field
 * films characters for points. init builds the floor, camera target, player, shadow and first
 * patterns, and the first accepted tap calls start, which schedules update. From then on update
 * moves the player and camera target and recycles floor tiles and patterns that fall below the
 * view, while onContactBegin turns physics contacts into pickups, filming or a crash. The two
 * share the speed-mode fields, and a run ends through endOffScreen or endByCrash, which set `over`
 * and unschedule update.
 */
#include "game/world/Gameplay.h"
#include "sp/SPLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "game/hub/Game.h"
#include "game/screens/HudLayer.h"
#include "game/world/GameObject.h"
#include "game/world/GameplayDelegate.h"
#include "game/world/Patern.h"
#include "game/world/PaternType.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/Player.h"
#include "game/world/Shop.h"
#include "platform/Plugins.h"
#include "sp/SPFont.h"
#include "sp/SPUserDefault.h"

namespace {

constexpr const char* kFloorImage = "gameplay/pattern.png";
constexpr const char* kShadowImage = "gameplay/shadow.png";
constexpr const char* kTutorialFloorImage = "tutorial/tutorial_floor.png";
constexpr const char* kTrailImage = "gameplay_elements/circle.png";
constexpr const char* kFireTrailImage = "gameplay_elements/circle_fire.png";
constexpr const char* kRingImage = "universal/ring.png";
constexpr const char* kMegaLevelsKey = "MEGA_LEVELS";
constexpr const char* kTutorialLevelsKey = "TUTORIAL_LEVELS";

// Best scores that pick the start: up to 7 the tutorial patterns, above 30 the short "mega"
// patterns.
constexpr int kTutorialBest = 7;
constexpr int kMegaBest = 30;
// The one-time events are sent only within the first sessions.
constexpr int kEventSessions = 4;

// update lifts a tile that has left the view by three tile heights, a factor written out there;
// change the two together or the floor gets gaps or overlaps.
constexpr int kFloorTiles = 3;
// Above kTrailZ, so the trail dots dropped at the player's position are drawn beneath the player.
constexpr int kPlayerZ = 10;
constexpr int kTrailZ = 8;
constexpr int kRingZ = 100;

// Fractions of the layer height (H) or the container height (Ch).
constexpr float kTouchFloor = 0.05f;     // H: taps below are not handled
constexpr float kCameraTargetY = 0.55f;  // H: the view keeps the target here
// Below kScrollStartY, so the view stands still until the player has climbed 0.15 H from the
// start.
constexpr float kPlayerStartY = 0.3f;    // H
constexpr float kScrollStartY = 0.45f;   // H: passing it starts the scroll for good
constexpr float kPatternsStart = 0.6f;   // Ch: where the stack begins
constexpr float kTutorialOffset = 0.6f;  // Ch: extra room under a tutorial start
constexpr float kTutorialPatternFactor = 0.55f;
constexpr float kMegaFactor = 0.8f;
constexpr float kMegaShrink = 0.02f;
constexpr float kShrink = 0.04f;
constexpr float kLowestFactor = 0.6f;
constexpr float kRandomFactorMin = 0.58f;
constexpr float kRandomFactorMax = 0.62f;

// Per frame, not scaled by the frame time.
constexpr float kTurnDegrees = 2.15f;
// A full boost of 0.0014 adds 0.7 degrees, so the turn goes from 2.15 to 2.85 degrees a frame; the
// player turns harder as it goes faster.
constexpr float kBoostTurn = 500.f;         // degrees per unit of boost
constexpr float kMoveFraction = 0.0035f;    // Ch
constexpr float kScrollFraction = 0.0019f;  // Ch
// Taken off the boost once its timer has run out: 0.0014 / 0.000025 is about 56 frames of fading.
constexpr float kBoostFade = 0.000025f;
constexpr float kDegreesToRadians = 0.017453292f;

constexpr float kPointsFontSize = 0.035f;       // Ch
constexpr float kSpeedPointsFontSize = 0.045f;  // Ch

// Added to kMoveFraction: 0.0035 + 0.0014 = 0.0049 Ch a frame, 1.4 times the normal step.
constexpr float kSpeedBoost = 0.0014f;
constexpr float kSpeedModeSeconds = 4.f;
constexpr float kTrailSeconds = 0.125f;
constexpr int kShadowSpeedActionTag = 223;

constexpr engine::Color3B kShadowColor{199, 98, 60};
constexpr uint8_t kShadowOpacity = 204;
constexpr engine::Color3B kShadowSpeedColor{88, 28, 6};
constexpr engine::Color3B kNewBestColor{255, 249, 89};
constexpr engine::Color3B kRingColor{253, 252, 56};

// Physics may report the two shapes in either order, so both are tried.
bool isPair(uint32_t a, uint32_t b, uint32_t first, uint32_t second) {
    return (a == first && b == second) || (a == second && b == first);
}

// The object of a shape is the parent of the node that carries the shape's body.
engine::Node* objectOf(const engine::PhysicsShape* shape) {
    if (!shape || !shape->getBody()) return nullptr;
    engine::Node* node = shape->getBody()->getNode();
    return node ? node->getParent() : nullptr;
}

// Looks at `a` first. Null when neither node has the tag, or when the tagged node is not a
// GameObject, so callers test the result.
GameObject* taggedObject(engine::Node* a, engine::Node* b, int tag) {
    if (a && a->getTag() == tag) return dynamic_cast<GameObject*>(a);
    if (b && b->getTag() == tag) return dynamic_cast<GameObject*>(b);
    return nullptr;
}

// The pictures of the office characters a pattern places, both poses.
std::vector<std::string> peopleOf(const Patern& pattern) {
    std::vector<std::string> people;
    for (const GameObject* object : pattern.objects)
        if (object->camera_can_catch_me())
            for (GAME_OBJECT_FRAME frame : {GOF_A, GOF_B})
                people.push_back(Shop::getItemImgPath(object->getType(), frame));
    return people;
}

// A node's position is in its parent's space, so the parent does the conversion; a node without a
// parent is taken to be in world space already.
engine::Vec2 worldPosition(const engine::Node& node) {
    const engine::Node* parent = node.getParent();
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

// Scaled to the width W, or to the height H when that leaves it shorter than H.
void coverScale(engine::Sprite& sprite, float w, float h) {
    // A 100 x 100 sprite for a 400 x 800 area: scale 4 fills the width but is only 400 high, so 8
    // is used and the sides overhang.
    const engine::Size size = sprite.getContentSize();
    float scale = fitScale(w, size.width);
    if (size.height * scale < h) scale = fitScale(h, size.height);
    sprite.setScale(scale);
}

// Relies on the tutorial values being consecutive in the enum.
bool isTutorialPattern(int type) {
    return type >= PT_TUTORIAL_1 && type <= PT_TUTORIAL_6;
}

// The pattern must take exactly one int. Text beyond 31 characters is cut off by snprintf, not
// written past the buffer.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Sends nothing after session 4. The callers claim their one-time flag first, so a record reached
// later still uses up its flag.
void logRecordEvent(int record) {
    if (Game::getSession() > kEventSessions) return;
    platform::Plugins::analytics().logEvent(format("SESSION_%i", Game::getSession()),
                                            format("HIGHSCORE_%i", record),
                                            format("%i", Game::getInstance()->getGameoverCount()), 0);
}

// Stores a one-time flag; true the first time.
bool claimOnce(const char* key) {
    auto store = SPUserDefault::getInstance();
    if (store->getBoolForKey(key, false)) return false;
    store->setBoolForKey(key, true);
    return true;
}

}  // namespace

engine::RefPtr<Gameplay> Gameplay::create() {
    return engine::makeInitialized<Gameplay>();
}

Gameplay::Gameplay() = default;
Gameplay::~Gameplay() = default;

// The order matters: the shadow reads the camera target, chooseDifficulty sets the height factor
// that placeFirstPatterns uses, and warmCaches sizes its labels from the container. Without a
// container or a player it returns false.
bool Gameplay::init() {
    if (!GameLayer::init()) return false;
    // The host's listener behind this layer takes the taps; blocking them here would starve it.
    setTouchBlock(false);

    container = getContainer();
    if (!container) return false;
    const engine::Size layerSize = getContentSize();
    const engine::Size before = container->getContentSize();
    // The scale serves only to measure the fitted size. It is then reset to 1 and the size stored
    // as content size, so children work in layer units: a 1000 x 2000 container in a 500 wide
    // layer becomes 500 x 1000 at scale 1.
    container->setScale(fitScale(layerSize.width, before.width));
    const engine::Size fitted = container->getBoundingBox().size;
    container->setScale(1.f);
    container->setContentSize(fitted);
    container->setPosition(layerSize.width * 0.5f, fitted.height * 0.5f);
    engine::log("container before %f %f ||| container after %f %f", before.width, before.height, fitted.width,
                fitted.height);

    const float h = layerSize.height;
    const float cw = fitted.width;

    placeFloor();

    auto target = engine::Node::create();
    target->setPosition(cw * 0.5f, h * kCameraTargetY);
    container->addChild(target);
    cameraTarget = target.get();

    follow = CustomFollow::create(container);
    follow->set_following_node(cameraTarget, 1.f);
    // The offset equals the target's starting position, so the view's bottom starts at 0.55 h -
    // 0.55 h = 0 and the camera does not jump on the first frame.
    follow->set_offset({cw * 0.5f, h * kCameraTargetY}, 1.f);

    auto newPlayer = Player::createWithContainerSize(fitted);
    if (!newPlayer) return false;
    newPlayer->setPosition(cw * 0.5f, h * kPlayerStartY);
    container->addChild(newPlayer, kPlayerZ);
    player = newPlayer.get();

    placeShadow();

    std::vector<int> types;
    float startOffset = 0.f;
    chooseDifficulty(types, startOffset);
    placeFirstPatterns(types, startOffset);
    warmCaches();
    return true;
}

void Gameplay::warmCaches() {
    // The first filming, pickup and fire trail of a run would otherwise read an image or open
    // the font at a new size inside a frame, several times the cost of a whole frame step.
    auto& textures = engine::TextureCache::getInstance();
    for (const char* image : {kTrailImage, kFireTrailImage, kRingImage}) textures.addImage(image);
    const float ch = container->getContentSize().height;
    // The labels are dropped at once; making them is what counts. The sizes have to match those in
    // showPoints, or the warming is wasted.
    engine::Label::createWithTTF("+1", kLabelFont, ch * kPointsFontSize);
    engine::Label::createWithTTF("+3", kLabelFont, ch * kSpeedPointsFontSize);
}

void Gameplay::placeFloor() {
    const engine::Size layerSize = getContentSize();
    for (int i = 0; i < kFloorTiles; ++i) {
        auto tile = engine::Sprite::create(kFloorImage);
        if (!tile) continue;
        coverScale(*tile, layerSize.width, layerSize.height);
        const float tileHeight = tile->getBoundingBox().size.height;
        // The first tile is centred in the layer and the others are stacked edge to edge above it.
        tile->setPosition(layerSize.width * 0.5f,
                          layerSize.height * 0.5f + static_cast<float>(i) * tileHeight);
        addChild(tile, 0);
        backgroundTiles.push_back(tile.get());
    }
}

void Gameplay::placeShadow() {
    const engine::Size layerSize = getContentSize();
    auto sprite = engine::Sprite::create(kShadowImage);
    if (!sprite) return;
    coverScale(*sprite, layerSize.width, layerSize.height);
    sprite->setColor(kShadowColor);
    sprite->setOpacity(kShadowOpacity);
    // Anchored at its lower edge, because update places it by the y of the view's bottom.
    sprite->setAnchorPoint({0.5f, 0.f});
    sprite->setPosition(layerSize.width * 0.5f,
                        cameraTarget->getPositionY() - layerSize.height * kCameraTargetY);
    addChild(sprite, 0);
    shadow = sprite.get();
}

// Fills `types` with the five patterns to open with. A best of 0 to 7 gives three tutorial
// patterns and two ordinary ones, 8 to 30 five ordinary ones, and 31 or more five ordinary ones at
// the mega height factor.
void Gameplay::chooseDifficulty(std::vector<int>& types, float& startOffset) {
    const int best = Game::getScore(DISCIPLINE_MAIN);
    if (best > kMegaBest) {
        patternHeightFactor = kMegaFactor;
        megaLevels = true;
        if (claimOnce(kMegaLevelsKey)) logRecordEvent(kMegaBest);
    }

    types = {PT_0, PT_1, PT_2, PT_3, PT_4};
    {
        auto generator = engine::launchGenerator();
        std::shuffle(types.begin(), types.end(), generator);
    }

    startOffset = 0.f;
    if (best > kTutorialBest) {
        // A best above 30 passes here too, so one launch can claim both flags and log both
        // records.
        if (claimOnce(kTutorialLevelsKey)) logRecordEvent(kTutorialBest + 1);
        return;
    }
    // One pattern is drawn from each pair, so no tutorial pattern comes up twice; the shuffle
    // below then mixes the order of the three.
    std::vector<int> tutorial{engine::randomInt(PT_TUTORIAL_1, PT_TUTORIAL_2),
                              engine::randomInt(PT_TUTORIAL_3, PT_TUTORIAL_4),
                              engine::randomInt(PT_TUTORIAL_5, PT_TUTORIAL_6)};
    auto generator = engine::launchGenerator();
    std::shuffle(tutorial.begin(), tutorial.end(), generator);
    // Overwrites the first three of the five shuffled types; the last two stay as ordinary
    // patterns after the tutorial.
    std::copy(tutorial.begin(), tutorial.end(), types.begin());
    startOffset = kTutorialOffset;
}

void Gameplay::placeFirstPatterns(const std::vector<int>& types, float startOffset) {
    const engine::Size size = container->getContentSize();
    float sum = 0.f;
    for (int type : types) {
        const float factor = isTutorialPattern(type) ? kTutorialPatternFactor : patternHeightFactor;
        sum += factor;
        auto pattern =
            Patern::createWithType(static_cast<PATERN_TYPE>(type), {size.width, factor * size.height});
        if (!pattern) continue;
        container->addChild(pattern);
        const float height = pattern->getContentSize().height;
        pattern->setPosition(size.width * 0.5f, (startOffset + kPatternsStart) * size.height +
                                                    sum * size.height - height * 0.5f);
        patterns.push_back(pattern.get());
        // Needs the pattern parented and positioned first, since it judges each object by its
        // world position. Patterns further up get their looks later, from cullObjects.
        keepLooksNearTheView(*pattern);
    }
}

// Until this runs update is not scheduled and onContactBegin turns contacts down, so the scene
// built by init stands still.
void Gameplay::start() {
    turnDirection = true;
    started = true;
    scheduleUpdate();

    // The same bound as in chooseDifficulty, so this floor appears together with the tutorial
    // patterns.
    if (Game::getScore(DISCIPLINE_MAIN) <= kTutorialBest) {
        const engine::Size size = container->getContentSize();
        if (auto floor = engine::Sprite::create(kTutorialFloorImage)) {
            floor->setScale(fitScale(size.width * 0.3f, floor->getContentSize().width));
            floor->setPosition(size.width * 0.5f,
                               size.height * 0.45f + floor->getBoundingBox().size.height * 0.5f);
            floor->setOpacity(0);
            container->addChild(floor, 0);
            floor->runAction(engine::FadeTo::create(0.3f, 140));
        }
    }

    player->drive_hoverboard();
}

// Returns false for a tap it does not handle, which then neither starts the run nor turns the
// player.
bool Gameplay::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!touch) return false;
    if (touch->getStartLocation().y < getContentSize().height * kTouchFloor) return false;
    if (!started) {
        if (delegate) delegate->gameplay_start();
        start();
        if (!SoundDirector::is_music_playing()) SoundDirector::playBgMusic(SND_BG_GAME, true);
    }
    // The starting tap flips too: start sets the flag to true and this makes it false, so a run
    // begins with a turn to the left.
    turnDirection = !turnDirection;
    return true;
}

// The lower edge of the view in the camera target's coordinates. update measures tiles and
// patterns against it and moves the shadow to it.
float Gameplay::viewBottom() const {
    return cameraTarget->getPositionY() - follow->getOffset().y;
}

const char* Gameplay::getRunState() const {
    // Tested first because `started` stays true after the end.
    if (over) return "over";
    return started ? "playing" : "idle";
}

// One frame: boost, turn and step, the off-screen check, camera, trail, then recycling. The follow
// has to update before objects are culled, because culling reads world positions, which shift with
// the view.
void Gameplay::update(float dt) {
    const engine::Size layerSize = getContentSize();
    const engine::Size containerSize = container->getContentSize();
    // Taken before this frame's step, so the scroll start, the off-screen check and the trail dot
    // use the position the frame began with.
    const engine::Vec2 p = worldPosition(*player);

    // Speed mode has three stages: full boost while the timer runs, then a fade frame by frame,
    // then the switch-off. speedMode stays true through the fade, so triple points and the fire
    // trail last until the boost is gone.
    if (speedModeTimer > 0.f) {
        speedModeTimer -= dt;
    } else if (speedBoost > 0.f) {
        speedBoost -= kBoostFade;
    } else {
        disable_speed_mode();
    }
    // The last fading step can overshoot zero, and a negative boost would slow the player and its
    // turn.
    speedBoost = std::max(speedBoost, 0.f);
    // disable_speed_mode resets this to 0 and it takes a second to reach 1 again, so a boost
    // picked up right after another one ended eases in. It scales the step but not the turn.
    speedRamp = std::min(speedRamp + dt, 1.f);

    float turn = speedBoost * kBoostTurn + kTurnDegrees;
    if (!turnDirection) turn = -turn;
    player->setRotation(player->getRotation() + turn);

    const float distance = (speedBoost * speedRamp + kMoveFraction) * containerSize.height;
    // (0, d) rotated by -rotation: clockwise rotation counts positive, a heading of 0 is up.
    const float angle = -player->getRotation() * kDegreesToRadians;
    // At rotation 90 the angle is -90 degrees, its sine -1 and its cosine 0, so the step is
    // (distance, 0): straight to the right.
    const engine::Vec2 step{-distance * std::sin(angle), distance * std::cos(angle)};
    player->setPosition(player->getPosition() + step);

    if (p.y > layerSize.height * kScrollStartY && !scrolling) scrolling = true;

    const float playerWidth = player->getContentSize().width;
    const float bottomEdge = worldPosition(*cameraTarget).y - follow->getOffset().y;
    // The margins let the player leave the view almost entirely before the run ends. There is no
    // upper limit: climbing speeds up the scroll instead.
    if (p.x > layerSize.width + playerWidth * 0.8f || p.x < -(playerWidth * 0.8f) ||
        p.y < bottomEdge - playerWidth * 0.6f) {
        endOffScreen();
        return;
    }

    if (scrolling) {
        // The higher the player is in the view, the faster it scrolls: k runs from 0.1 at the
        // bottom edge to 2.5 at 0.55 of the height. An unboosted player heading straight up moves
        // 0.0035 Ch, which the scroll matches at k = 1.84, about 0.4 of the height. The 0.1 keeps
        // the view creeping even when the player is at the bottom.
        const float a = std::min(std::max(p.y, 0.f) / (layerSize.height * kCameraTargetY), 1.f);
        const float k = std::max(a * 2.4f + 0.1f, 0.1f);
        cameraTarget->setPositionY(cameraTarget->getPositionY() + containerSize.height * kScrollFraction * k);
    }

    trailTimer += dt;
    if (trailTimer >= kTrailSeconds) {
        trailTimer = 0.f;
        dropTrailDot(p);
    }

    follow->update(dt);

    const float bottom = viewBottom();
    for (engine::Sprite* tile : backgroundTiles) {
        const float tileHeight = tile->getBoundingBox().size.height;
        // The lowest tile goes on top of the other two once its upper edge is below the view.
        if (tile->getPositionY() + tileHeight * 0.5f < bottom)
            tile->setPositionY(tile->getPositionY() + 3.f * tileHeight);
    }

    // recyclePattern erases from and appends to the list being walked, so the loop has to stop
    // after it. Patterns behind that one are culled on the next frame.
    for (size_t i = 0; i < patterns.size(); ++i) {
        Patern* pattern = patterns[i];
        cullObjects(*pattern);
        if (pattern->getPositionY() + pattern->getContentSize().height * 0.5f < bottom) {
            // One per frame: building a pattern is the frame's most expensive work.
            recyclePattern(i);
            break;
        }
    }

    if (shadow) shadow->setPosition(shadow->getPositionX(), bottom);
}

void Gameplay::dropTrailDot(const engine::Vec2& worldPoint) {
    const float playerWidth = player->getContentSize().width;
    engine::RefPtr<engine::Sprite> dot;
    if (speedMode) {
        dot = engine::Sprite::create(kFireTrailImage);
        if (!dot) return;
        dot->setScale(fitScale(0.35f * playerWidth, dot->getContentSize().width));
        // A random anchor off the centre scatters the dots around the player and makes them swing
        // as they rotate.
        const float ax = engine::randomReal(0.f, 1.2f);
        const float ay = engine::randomReal(0.f, 1.2f);
        dot->setAnchorPoint({ax, ay});
        // Endless by itself; it ends when the sequence below removes the dot after 0.8 seconds.
        dot->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.2f, 50.f)));
        dot->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.8f, 0.f), engine::RemoveSelf::create()}));
    } else {
        dot = engine::Sprite::create(kTrailImage);
        if (!dot) return;
        dot->setScale(fitScale(0.3f * playerWidth, dot->getContentSize().width));
        dot->setColor(Shop::getTailColor(player->getType()));
        dot->setOpacity(200);
        dot->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.65f, 0.f), engine::RemoveSelf::create()}));
    }
    // The dot belongs to the container, so it stays where it was dropped in the world while the
    // view moves on.
    dot->setPosition(container->convertToNodeSpace(worldPoint));
    container->addChild(dot, kTrailZ);
}

// In the loop keepLooks stands before the `||`, so it runs for each object even after one has
// reported true. The release comes once, after the loop.
void Gameplay::keepLooksNearTheView(Patern& pattern) {
    const float layerHeight = getContentSize().height;
    bool left = false;
    for (GameObject* object : pattern.objects)
        left = keepLooks(*object, worldPosition(*object).y, layerHeight) || left;
    if (left) engine::TextureCache::getInstance().release(peopleOf(pattern));
}

// True tells the caller that looks were given up and the pattern's pictures can be released. For
// an object 100 high in a layer 1000 high the reach is 120: looks load once y is 1620 or less and
// are unloaded below -120.
bool Gameplay::keepLooks(GameObject& object, float y, float layerHeight) {
    const float reach = object.getContentSize().height * 1.2f;
    if (y + reach < 0.f) return object.unloadLooks();
    // Half a view's height above the view: even the fastest scroll takes over a second from
    // there, and two decodes take milliseconds.
    if (y - reach <= 1.5f * layerHeight) object.loadLooks();
    return false;
}

void Gameplay::cullObjects(Patern& pattern) {
    const float layerHeight = getContentSize().height;
    bool left = false;
    for (GameObject* object : pattern.objects) {
        const engine::Vec2 q = worldPosition(*object);
        // Before the active check, so that an object which has been switched off still has its
        // looks handled.
        left = keepLooks(*object, q.y, layerHeight) || left;
        // A collected coin or energy is inactive; going on would make it visible again.
        if (!object->getIsActive()) continue;
        engine::Sprite* bodyNode = object->getBodyNode();
        engine::PhysicsBody* body = bodyNode ? bodyNode->getPhysicsBody() : nullptr;
        // Far above the view: out of sight and out of collision detection.
        if (q.y - object->getContentSize().height * 1.2f > layerHeight) {
            object->setVisible(false);
            if (body && body->isEnabled()) body->setEnabled(false);
        } else {
            object->setVisible(true);
            if (body && !body->isEnabled()) body->setEnabled(true);
        }
    }
    if (left) engine::TextureCache::getInstance().release(peopleOf(pattern));
}

// `index` must be valid. The list holds plain pointers and the container's reference goes with
// removeFromParent, so `gone` keeps the pattern alive until its position and pictures have been
// read.
void Gameplay::recyclePattern(size_t index) {
    engine::RefPtr<Patern> gone = patterns[index];
    patterns.erase(patterns.begin() + static_cast<std::ptrdiff_t>(index));
    gone->removeFromParent();
    placeAbove(index, gone->getPositionY());

    // Its people's pictures go after the new pattern is made (which may show them again),
    // unless another pattern still shows them.
    std::vector<std::string> people = peopleOf(*gone);
    gone = nullptr;
    engine::TextureCache::getInstance().release(people);
}

// Expects the old pattern to be out of the list already: `index - 1` and back() are read from what
// remains. goneY serves when nothing remains.
void Gameplay::placeAbove(size_t index, float goneY) {
    // The one that preceded it, or the last one when it was first.
    Patern* reference = nullptr;
    if (index > 0) {
        reference = patterns[index - 1];
    } else if (!patterns.empty()) {
        reference = patterns.back();
    }
    const float referenceY = reference ? reference->getPositionY() : goneY;

    const auto type = static_cast<PATERN_TYPE>(engine::randomInt(PT_0, PT_24));
    // Lowered before use, so after a mega start at 0.8 the first recycled pattern gets 0.78. Once
    // the factor drops below 0.6 a random value from 0.58 to 0.62 replaces it, which keeps later
    // patterns near that height.
    patternHeightFactor -= megaLevels ? kMegaShrink : kShrink;
    if (patternHeightFactor < kLowestFactor)
        patternHeightFactor = engine::randomReal(kRandomFactorMin, kRandomFactorMax);

    const engine::Size size = container->getContentSize();
    auto pattern = Patern::createWithType(type, {size.width, patternHeightFactor * size.height});
    if (!pattern) return;
    container->addChild(pattern);
    // Centre-anchored: patterns of unequal height overlap by half the difference.
    pattern->setPosition(size.width * 0.5f, referenceY + pattern->getContentSize().height);
    patterns.push_back(pattern.get());
}

void Gameplay::colourScoreLabel() {
    if (!hud || !hud->getScoreLabel()) return;
    hud->getScoreLabel()->setColor(hud->getNewBest() ? kNewBestColor : engine::Color3B::white());
}

// Called from update when the player has left the view. `over` is set first, so a contact reported
// afterwards cannot end the run again or add points.
void Gameplay::endOffScreen() {
    over = true;
    unscheduleUpdate();
    // A crash has a real contact point; here the HUD gets a point far outside the view instead.
    crashPoint = {-1000.f, -1000.f};
    if (delegate) delegate->gameplay_gameover(score);
    SoundDirector::stopBgMusic();
    SoundDirector::playSound(SND_CRASH);
    disable_speed_mode();
    colourScoreLabel();
    if (hud) hud->animateGameOver(crashPoint);
    player->stop_hoverboard();
    player->stop_recording();
}

// Called from a physics contact, with the place of impact for the HUD. Unscheduling update here
// also keeps the off-screen check from ending the same run a second time.
void Gameplay::endByCrash(const engine::Vec2& point) {
    over = true;
    crashPoint = point;
    crashed = true;
    colourScoreLabel();
    unscheduleUpdate();
    if (delegate) delegate->gameplay_gameover(score);
    SoundDirector::stopBgMusic();
    SoundDirector::playSound(SND_CRASH);
    if (hud) hud->animateGameOver(crashPoint);
    player->stop_hoverboard();
    player->stop_recording();
    disable_speed_mode();
}

// The category pair decides what kind of meeting it is, and the tag then finds the object to act
// on. Touching a character with the player's body ends the run, while touching it with the camera
// field films it.
bool Gameplay::onContactBegin(engine::PhysicsContact& contact) {
    if (!started) return false;
    // The end was reported once with its score; what still touches afterwards changes nothing.
    if (over) return true;

    engine::PhysicsShape* shapeA = contact.getShapeA();
    engine::PhysicsShape* shapeB = contact.getShapeB();
    if (!shapeA || !shapeB) return true;
    const uint32_t cA = shapeA->getCategoryBitmask();
    const uint32_t cB = shapeB->getCategoryBitmask();
    engine::Node* oA = objectOf(shapeA);
    engine::Node* oB = objectOf(shapeB);

    if (isPair(cA, cB, CATEGORY_PLAYER, CATEGORY_COIN)) {
        if (GameObject* coin = taggedObject(oA, oB, TAG_COIN)) collectCoin(*coin);
        return true;
    }

    if (isPair(cA, cB, CATEGORY_PLAYER, CATEGORY_ENERGY)) {
        if (GameObject* energy = taggedObject(oA, oB, TAG_ENERGY)) collectEnergy(*energy);
    }

    GameObject* candidate = taggedObject(oA, oB, TAG_CHARACTER);

    if ((isPair(cA, cB, CATEGORY_PLAYER, CATEGORY_OBSTACLE) ||
         isPair(cA, cB, CATEGORY_PLAYER, CATEGORY_CHARACTER)) &&
        !crashed) {
        endByCrash(contact.getPoint(0));
        return true;
    }

    if (isPair(cA, cB, CATEGORY_CAMERA_FIELD, CATEGORY_CHARACTER) && candidate) filmCharacter(*candidate);
    return true;
}

void Gameplay::collectCoin(GameObject& coin) {
    Game::addCoins(1);
    coin.setIsActive(false);
    coin.setVisible(false);
    // A coin can meet the player again before its body is out of the way. Without the coin tag
    // taggedObject no longer finds it, so it pays once; its category is unchanged, so it does not
    // count as an obstacle either.
    coin.setTag(TAG_OBSTACLE);

    if (hud) {
        // Decoration for the HUD; the coin is already counted, so a missing HUD or animation costs
        // nothing.
        auto animation =
            SpaceDirector::getInstance()->get_spine_skeleton_animation("spine/coin/", "coin", 1.f);
        if (animation) {
            animation->clearTracks();
            animation->update(0.f);
            animation->setTimeScale(1.f);
            const engine::Vec2 position = hud->convertToNodeSpace(worldPosition(coin));
            hud->addChild(animation);
            animation->setPosition(position);
            animation->setAnimation(0, "fly2", false);
            const float width = animation->getBoundingBox().size.width;
            const float scale = fitScale(container->getContentSize().width * 0.0825f, width);
            hud->flyCoins(position, 1, true, animation, nullptr, scale);
        }
        hud->refresh_coins(1.5f);
    }
    SoundDirector::playSound(SND_COIN_TOUCH);
    ringEffect(coin);
}

void Gameplay::collectEnergy(GameObject& energy) {
    energy.setIsActive(false);
    energy.setVisible(false);
    // As with coins, the changed tag keeps a second contact from restarting the boost.
    energy.setTag(TAG_OBSTACLE);
    enable_speed_mode();
    SoundDirector::playSound(SND_COIN_TOUCH);
    ringEffect(energy);
}

void Gameplay::filmCharacter(GameObject& character) {
    character.highlight_on();
    // A character scores once, however often the camera field touches it. The check also means the
    // scale below is not read in the middle of an earlier bounce, which would leave the character
    // at the wrong size.
    if (character.getIsSnapshoted()) return;

    // Both axes, so a mirrored character stays mirrored.
    const float sx = character.getScaleX();
    const float sy = character.getScaleY();
    character.runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, sx * 0.955f, sy * 0.955f),
         engine::EaseElasticOut::create(engine::ScaleTo::create(0.2f, sx, sy), 0.8f)}));

    character.snapshot();

    const int points = speedMode ? 3 : 1;
    score += points;
    bool newBest = false;
    // The best is stored at once, not at the end of the run. With a best of 10 and a score of 9, a
    // triple gives 12 and stores it; each later gain in the run is then a new best too.
    if (score > Game::getScore(DISCIPLINE_MAIN)) {
        Game::setScore(score, DISCIPLINE_MAIN);
        newBest = true;
    }
    if (hud) hud->setScore(score, true, newBest);
    showPoints(character, points);
}

void Gameplay::showPoints(GameObject& character, int points) {
    const float ch = container->getContentSize().height;
    auto label = engine::Label::createWithTTF(
        format("+%i", points), kLabelFont, ch * (speedMode ? kSpeedPointsFontSize : kPointsFontSize),
        engine::Size::zero(), engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (!label) return;
    label->setColor(engine::Color3B::black());
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(container->convertToNodeSpace(worldPosition(character)));
    label->setOpacity(0);
    container->addChild(label);
    const float rise = getContentSize().height * 0.1f;
    // The fades take 0.25 + 1.25 seconds, as long as the rise, so the label is invisible when it
    // stops. It is removed a second later.
    label->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveBy::create(1.5f, {0.f, rise}),
                                engine::Sequence::create(
                                    {engine::FadeTo::create(0.25f, 200), engine::FadeTo::create(1.25f, 0)})}),
         engine::DelayTime::create(1.f), engine::RemoveSelf::create()}));
}

void Gameplay::ringEffect(GameObject& object) {
    auto ring = engine::Sprite::create(kRingImage);
    if (!ring) return;
    const float ringWidth = ring->getContentSize().width;
    const float objectWidth = object.getContentSize().width;
    ring->setColor(kRingColor);
    ring->setScale(fitScale(objectWidth * 0.5f, ringWidth));
    // The ring is a child of this layer, not of the container, so its position is converted to the
    // layer's space.
    ring->setPosition(convertToNodeSpace(worldPosition(object)));
    addChild(ring, kRingZ);
    // Grows from half to three times the object's width in 0.3 seconds and fades during the second
    // half of that time.
    ring->runAction(engine::Sequence::create(
        {engine::Spawn::create(
             {engine::EaseOut::create(engine::ScaleTo::create(0.3f, fitScale(objectWidth * 3.f, ringWidth)),
                                      2.f),
              engine::Sequence::create(
                  {engine::DelayTime::create(0.15f), engine::FadeTo::create(0.15f, 0)})}),
         engine::RemoveSelf::create()}));
}

// A second pickup does not stack: it restores the full boost and the four seconds. The tag check
// avoids starting another tint while one is still running.
void Gameplay::enable_speed_mode() {
    speedBoost = kSpeedBoost;
    speedModeTimer = kSpeedModeSeconds;
    speedMode = true;
    if (shadow && !shadow->getActionByTag(kShadowSpeedActionTag)) {
        auto tint = engine::Spawn::create(
            {engine::TintTo::create(0.65f, kShadowSpeedColor), engine::FadeTo::create(0.65f, 255)});
        tint->setTag(kShadowSpeedActionTag);
        shadow->runAction(tint);
    }
}

void Gameplay::disable_speed_mode() {
    // update calls this on each frame without a boost; returning here keeps the ramp from being
    // reset and the shadow's fade from being restarted.
    if (!speedMode) return;
    speedMode = false;
    speedRamp = 0.f;
    if (!shadow) return;
    // Stops a darkening tint that may still be running, which would otherwise compete with the
    // return to the normal colour.
    shadow->stopAllActions();
    shadow->runAction(engine::Spawn::create(
        {engine::TintTo::create(0.5f, kShadowColor), engine::FadeTo::create(0.5f, kShadowOpacity)}));
}

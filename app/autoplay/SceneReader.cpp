/*
 * Copies the live node tree into plain values that can be simulated without touching the game.
 * Every shape passes through one routine that places it with a transform and grows a bounding box
 * on the way. Objects are placed in the container's space, while the two bodies the player carries
 * are also taken back through the player's pose, so that they can be set down again at any
 * simulated pose. The player's parent node serves as the container, so a player outside the tree
 * gives an empty scene.
 */
#include "app/autoplay/SceneReader.h"

#include <cmath>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "game/world/GameObject.h"
#include "game/world/Gameplay.h"
#include "game/world/Patern.h"
#include "game/world/PhysicsCategories.h"
#include "game/world/Player.h"

namespace autoplay {

namespace {

using engine::AffineTransform;
using engine::Vec2;

// Body space (origin at the anchor point) to the container's space.
AffineTransform bodyToContainer(const engine::Node& node, const engine::Node& container) {
    // The chain reads from right to left: a point is shifted by the anchor, taken to the world,
    // then into the container. Changing the order would apply the shift in the wrong space.
    AffineTransform t = container.getWorldToNodeTransform().concat(node.getNodeToWorldTransform());
    if (!node.isIgnoreAnchorPointForPosition()) {
        const Vec2 anchor = node.getAnchorPointInPoints();
        t = t.concat(AffineTransform::translation(anchor.x, anchor.y));
    }
    return t;
}

// The body's pieces through `t`, their bounds added to `bounds`.
std::vector<BodyPiece> piecesOf(const engine::PhysicsBody& body, const AffineTransform& t, Bounds& bounds) {
    std::vector<BodyPiece> pieces;
    // The square root of the area factor serves as the circle's scale: 2 by 2 gives 2. Uneven
    // scaling, such as 1 by 4, also gives 2, since the piece has to remain a circle.
    const float scale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    for (const auto& shape : body.getShapes()) {
        if (shape->getType() == engine::PhysicsShapeType::Circle) {
            const auto& circle = static_cast<const engine::PhysicsShapeCircle&>(*shape);
            const Vec2 centre = t.apply(circle.getOffset());
            const float radius = circle.getRadius() * scale;
            bounds.add(centre.x - radius, centre.y - radius);
            bounds.add(centre.x + radius, centre.y + radius);
            pieces.push_back(BodyPiece::fromCircle(centre, radius));
            continue;
        }
        // Whatever is not a circle is taken for a polygon without a check, so a further shape type
        // needs its own branch above. One polygon shape may yield several convex pieces.
        const auto& polygon = static_cast<const engine::PhysicsShapePolygon&>(*shape);
        for (const auto& outline : polygon.getPieces()) {
            std::vector<Vec2> placed;
            placed.reserve(outline.size());
            for (const Vec2& p : outline) {
                placed.push_back(t.apply(p));
                bounds.add(placed.back().x, placed.back().y);
            }
            // A mirroring transform turns the winding over; Box2D wants it counter-clockwise.
            if (t.a * t.d - t.b * t.c < 0.f) std::reverse(placed.begin(), placed.end());
            pieces.push_back(BodyPiece::fromPoints(placed));
        }
    }
    return pieces;
}

// A body the player carries, in the player's frame at rotation 0.
CarriedBody carried(const engine::Node* node, const Player& player, const engine::Node& container) {
    CarriedBody out;
    // Without a node or a body the result has no pieces, and a body with no pieces touches nothing
    // in the planner.
    if (!node || !node->getPhysicsBody()) return out;
    // Undo the player's pose: container = position + R(-rotation) * local.
    const float r = player.getRotation() * 0.017453292f;
    const Vec2 at = player.getPosition();
    // Rotation is clockwise, so this matrix turns counter-clockwise by the same angle. At rotation
    // 90 the heading (1, 0) comes back as (0, 1), the +y that a carried body expects. The
    // translation joined on next acts first, bringing the player to the origin before the turn.
    AffineTransform undo{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0.f, 0.f};
    undo = undo.concat(AffineTransform::translation(-at.x, -at.y));
    Bounds bounds;
    out.pieces = piecesOf(*node->getPhysicsBody(), undo.concat(bodyToContainer(*node, container)), bounds);
    out.fit();
    return out;
}

// Matches the whole category value, so a mask with a further bit set counts as unknown. On false
// `kind` is left as it was and the caller drops the object.
bool kindOf(uint32_t category, ThingKind& kind) {
    switch (category) {
        case CATEGORY_CHARACTER:
            kind = ThingKind::Character;
            return true;
        case CATEGORY_OBSTACLE:
            kind = ThingKind::Obstacle;
            return true;
        case CATEGORY_COIN:
            kind = ThingKind::Coin;
            return true;
        case CATEGORY_ENERGY:
            kind = ThingKind::Energy;
            return true;
        default:
            return false;
    }
}

}  // namespace

PlayScene SceneReader::read(const Gameplay& gameplay) {
    PlayScene scene;
    const Player* player = gameplay.getPlayer();
    // The scene returned here has zero sizes and no things. The planner divides by width and
    // height, so a caller should have a placed player before it plans.
    if (!player || !player->getParent()) return scene;
    const engine::Node& container = *player->getParent();
    scene.width = gameplay.getContentSize().width;
    scene.height = gameplay.getContentSize().height;
    scene.containerHeight = container.getContentSize().height;
    scene.playerWidth = player->getContentSize().width;

    PlayerState& s = scene.player;
    s.position = player->getPosition();
    s.rotation = player->getRotation();
    s.clockwise = gameplay.getTurnDirection();
    s.speedBoost = gameplay.getSpeedBoost();
    s.speedModeTimer = gameplay.getSpeedModeTimer();
    s.speedRamp = gameplay.getSpeedRamp();
    s.speedMode = gameplay.getSpeedMode();
    s.viewBottom = gameplay.viewBottom();
    s.scrolling = gameplay.getScrolling();

    // The skin decides crashes and pickups, the camera field decides filming; both are read in the
    // same pose that is undone for them.
    scene.body = carried(player->getSkin(), *player, container);
    scene.field = carried(player->getCameraField(), *player, container);

    for (const Patern* pattern : gameplay.getPatterns()) {
        for (const GameObject* object : pattern->objects) {
            if (!object->getIsActive()) continue;
            const engine::Sprite* node = object->getBodyNode();
            const engine::PhysicsBody* body = node ? node->getPhysicsBody() : nullptr;
            // An object with no shapes would have empty bounds and could never be touched, so it
            // is left out.
            if (!body || body->getShapes().empty()) continue;
            Thing thing;
            if (!kindOf(body->getCategoryBitmask(), thing.kind)) continue;
            thing.filmed = object->getIsSnapshoted();
            // The pieces and their bounds come from the same pass, so the box that the planner
            // tests first always fits the shapes it tests afterwards.
            thing.pieces = piecesOf(*body, bodyToContainer(*node, container), thing.bounds);
            scene.things.push_back(std::move(thing));
        }
    }
    return scene;
}

}  // namespace autoplay

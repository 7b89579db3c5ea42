#pragma once
// What the bot sees of a run, as plain data: the player's pose and turn, the view's scroll and
// the bodies of the objects ahead. Everything is in the play container's coordinates (the
// world the player moves in; y up), so the objects stand still while the view climbs.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <vector>

#include "engine/base/Types.h"

namespace autoplay {

// One convex piece of a body: a polygon of at most eight points or a circle.
struct BodyPiece {
    bool circle = false;
    b2PolygonShape polygon;
    b2CircleShape round;
    const b2Shape& shape() const {
        return circle ? static_cast<const b2Shape&>(round) : static_cast<const b2Shape&>(polygon);
    }
    static BodyPiece fromPoints(const std::vector<engine::Vec2>& points);
    static BodyPiece fromCircle(engine::Vec2 centre, float radius);
};

// Axis-aligned bounds; empty until something is added.
struct Bounds {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void add(float x, float y);
    void add(const Bounds& other);
    bool overlaps(const Bounds& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    Bounds moved(float dx, float dy) const { return {minX + dx, minY + dy, maxX + dx, maxY + dy}; }
    bool empty() const { return minX > maxX; }
};

enum class ThingKind { Obstacle, Character, Coin, Energy };

// An object of the office, its body placed in the container.
struct Thing {
    ThingKind kind = ThingKind::Obstacle;
    bool filmed = false;  // a character filmed already scores nothing more
    std::vector<BodyPiece> pieces;
    Bounds bounds;
};

// A body carried by the player, in the player's own frame: origin at the player's position,
// heading along +y, as at rotation 0.
struct CarriedBody {
    std::vector<BodyPiece> pieces;
    // A circle holding every piece, found by fit(): what the planner tests first.
    engine::Vec2 centre;
    float radius = 0.f;
    void fit();
    // The farthest the body reaches from the player's position.
    float reach() const { return centre.length() + radius; }
};

// The player's motion state, the values the play loop steps every frame.
struct PlayerState {
    engine::Vec2 position;
    float rotation = 0.f;  // degrees, clockwise
    bool clockwise = false;
    float speedBoost = 0.f;
    float speedModeTimer = 0.f;
    float speedRamp = 0.f;
    bool speedMode = false;
    float viewBottom = 0.f;  // the view's bottom edge, container y
    bool scrolling = false;
};

struct PlayScene {
    float width = 0.f;            // the layer (screen) width
    float height = 0.f;           // the layer (screen) height
    float containerHeight = 0.f;  // the unit of the per-frame motion
    float playerWidth = 0.f;
    PlayerState player;
    CarriedBody body;   // what crashes and picks up
    CarriedBody field;  // what films
    std::vector<Thing> things;
};

}  // namespace autoplay

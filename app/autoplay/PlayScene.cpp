/*
 * Turns outlines and circles into Box2D shapes, and folds them into boxes and enclosing circles
 * that can rule out a contact before the exact shape test.
 */
#include "app/autoplay/PlayScene.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

BodyPiece BodyPiece::fromPoints(const std::vector<engine::Vec2>& points) {
    BodyPiece piece;
    b2Vec2 vertices[b2_maxPolygonVertices];
    // Points past Box2D's vertex limit are dropped, which keeps the writes inside the array; Set
    // itself needs at least three.
    const int count = std::min(static_cast<int>(points.size()), b2_maxPolygonVertices);
    for (int i = 0; i < count; ++i) vertices[i].Set(points[i].x, points[i].y);
    piece.polygon.Set(vertices, count);
    return piece;
}

BodyPiece BodyPiece::fromCircle(engine::Vec2 centre, float radius) {
    BodyPiece piece;
    piece.circle = true;
    piece.round.m_p.Set(centre.x, centre.y);
    piece.round.m_radius = radius;
    return piece;
}

void CarriedBody::fit() {
    Bounds box;
    for (const BodyPiece& piece : pieces) {
        if (piece.circle) {
            box.add(piece.round.m_p.x - piece.round.m_radius, piece.round.m_p.y - piece.round.m_radius);
            box.add(piece.round.m_p.x + piece.round.m_radius, piece.round.m_p.y + piece.round.m_radius);
        } else {
            for (int i = 0; i < piece.polygon.m_count; ++i)
                box.add(piece.polygon.m_vertices[i].x, piece.polygon.m_vertices[i].y);
        }
    }
    if (box.empty()) {
        centre = {};
        radius = 0.f;
        return;
    }
    // The circle encloses the box rather than the pieces, so it may be larger than needed but
    // still holds them all: a 3 by 4 box gives radius 2.5.
    centre = {0.5f * (box.minX + box.maxX), 0.5f * (box.minY + box.maxY)};
    radius = 0.5f * std::hypot(box.maxX - box.minX, box.maxY - box.minY);
}

void Bounds::add(float x, float y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

void Bounds::add(const Bounds& other) {
    // An empty box holds its limits the wrong way round (1e30 and -1e30), and adding them as
    // corners would stretch this one over everything.
    if (other.empty()) return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

}  // namespace autoplay

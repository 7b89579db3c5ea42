/*
 * Turns body-editor property lists into named BodyDef records and builds physics bodies from them.
 * A load checks the scale and the format, then walks bodies, fixtures and points, dividing lengths
 * by the scale and storing each definition under its name. Building runs the other way: a name
 * finds a definition, and its fixtures become shapes on a new body. The two halves meet only in
 * the bodyDefs map, so a file has to be loaded before its names can be built.
 */
#include "game/world/PhysicsShapeCache.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/PointString.h"
#include "game/world/BodyDef.h"
#include "game/world/FixtureData.h"
#include "game/world/Polygon.h"

namespace {

// Has static lifetime because valueAt hands out references to it; a local null value would leave
// callers with a dangling reference.
const engine::Value kNone;

// Never fails on a missing key: the shared null value comes back, so lookups can be nested as in
// isFormatOne without a check at each level. The reference otherwise points into `dict`, which
// must outlive it.
const engine::Value& valueAt(const engine::ValueMap& dict, const std::string& key) {
    const engine::Value* value = dict.find(key);
    return value ? *value : kNone;
}

float floatAt(const engine::ValueMap& dict, const std::string& key) {
    return valueAt(dict, key).asFloat();
}

// Masks may be written as -1 or as 4294967295; both mean all bits.
int32_t maskAt(const engine::ValueMap& dict, const std::string& key) {
    // Read as a double because 4294967295 does not fit a signed 32-bit integer.
    const double d = valueAt(dict, key).asDouble();
    // Casting NaN or a double too large for the target integer is undefined, so such values skip
    // the casts below and take the plain integer reading.
    if (!std::isfinite(d) || d < -2147483648.0 || d > 4294967295.0) return valueAt(dict, key).asInt();
    // The 64-bit step matters: casting a negative double straight to unsigned is undefined.
    // 4294967295 becomes 0xFFFFFFFF and then -1; -1 becomes 0xFFFFFFFF and then -1 again, so both
    // spellings store the same mask.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
}

std::optional<engine::Vec2> pointAt(const engine::Value& value) {
    return engine::parsePointString(value.asString());
}

}  // namespace

PhysicsShapeCache* PhysicsShapeCache::getInstance() {
    static PhysicsShapeCache instance;
    return &instance;
}

// A missing metadata block or format entry counts as a mismatch. The comparison is made on
// doubles, so 1.5 is refused rather than cut down to 1.
bool PhysicsShapeCache::isFormatOne(const engine::ValueMap& root) {
    const engine::Value& format = valueAt(valueAt(root, "metadata").asValueMap(), "format");
    return !format.isNull() && format.asDouble() == 1.0;
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& file) {
    return addShapesWithFile(file, engine::Director::getInstance()->getContentScaleFactor());
}

bool PhysicsShapeCache::addShapesWithFile(const std::string& file, float scale) {
    // readFixture divides by the scale, so zero or NaN would spoil each coordinate. The test comes
    // before the file is opened, which leaves the cache as it was.
    if (!std::isfinite(scale) || scale <= 0.f) {
        engine::log("PhysicsShapeCache: load scale %g for %s is not a positive number", scale, file.c_str());
        return false;
    }
    // Owns the parsed tree for the whole load; the maps and values used below are references into
    // it.
    const engine::ValueMap root = engine::FileUtils::getInstance().getValueMapFromFile(file);
    if (root.empty()) return false;
    if (!isFormatOne(root)) {
        engine::log("PhysicsShapeCache: %s is not a format 1 body file", file.c_str());
        return false;
    }
    for (const auto& [name, body] : valueAt(root, "bodies").asValueMap()) {
        auto def = engine::make<BodyDef>();
        // Stored before it is read, so a body that stops the load stays in the map with whatever
        // was filled in up to that point, in place of any earlier definition of that name.
        bodyDefs[name] = def;
        if (readBody(body.asValueMap(), *def, scale) == ReadResult::Stop) {
            engine::log("PhysicsShapeCache: %s stops at body %s", file.c_str(), name.c_str());
            return false;
        }
    }
    return true;
}

PhysicsShapeCache::ReadResult PhysicsShapeCache::readBody(const engine::ValueMap& dict, BodyDef& def,
                                                          float scale) {
    // The anchor is optional: without the key the BodyDef keeps its initial anchor, while a key
    // with an unreadable point stops the load.
    if (const engine::Value* anchor = dict.find("anchorpoint")) {
        auto point = pointAt(*anchor);
        if (!point) return ReadResult::Stop;
        def.anchorPoint = *point;
    }
    def.isDynamic = valueAt(dict, "is_dynamic").asBool();
    def.affectedByGravity = valueAt(dict, "affected_by_gravity").asBool();
    def.allowsRotation = valueAt(dict, "allows_rotation").asBool();
    def.linearDamping = floatAt(dict, "linear_damping");
    def.angularDamping = floatAt(dict, "angular_damping");
    def.velocityLimit = floatAt(dict, "velocity_limit");
    def.angularVelocityLimit = floatAt(dict, "angular_velocity_limit");

    for (const engine::Value& entry : valueAt(dict, "fixtures").asValueVector()) {
        auto fixture = engine::make<FixtureData>();
        // Attached before it is read, like the body in the map: a fixture that stops the load
        // remains with the outlines completed so far.
        def.fixtures.push_back(fixture);
        if (readFixture(entry.asValueMap(), *fixture, scale) == ReadResult::Stop) return ReadResult::Stop;
    }
    return ReadResult::Ok;
}

PhysicsShapeCache::ReadResult PhysicsShapeCache::readFixture(const engine::ValueMap& dict,
                                                             FixtureData& fixture, float scale) {
    fixture.density = floatAt(dict, "density");
    fixture.restitution = floatAt(dict, "restitution");
    fixture.friction = floatAt(dict, "friction");
    fixture.tag = valueAt(dict, "tag").asInt();
    fixture.group = valueAt(dict, "group").asInt();
    fixture.categoryMask = maskAt(dict, "category_mask");
    fixture.collisionMask = maskAt(dict, "collision_mask");
    fixture.contactTestMask = maskAt(dict, "contact_test_mask");

    const std::string type = valueAt(dict, "fixture_type").asString();
    if (type == "POLYGON") {
        fixture.fixtureType = FixtureData::POLYGON;
        for (const engine::Value& outline : valueAt(dict, "polygons").asValueVector()) {
            // An outline with a bad point is left out whole: part of it would be another shape.
            auto polygon = engine::make<Polygon>();
            for (const engine::Value& text : outline.asValueVector()) {
                auto point = pointAt(text);
                if (!point) {
                    engine::log("PhysicsShapeCache: malformed point \"%s\"", text.asString().c_str());
                    return ReadResult::Stop;
                }
                // Only geometry is scaled; density, damping and velocity limits are taken as
                // written. With a scale of 2 the point (100, 50) is stored as (50, 25).
                polygon->vertices.push_back(*point / scale);
            }
            // Must match the vector's size, because createBodyWithName passes a raw vertex pointer
            // together with this count.
            polygon->numVertices = static_cast<int>(polygon->vertices.size());
            fixture.polygons.push_back(polygon);
        }
        return ReadResult::Ok;
    }
    if (type == "CIRCLE") {
        fixture.fixtureType = FixtureData::CIRCLE;
        const engine::ValueMap& circle = valueAt(dict, "circle").asValueMap();
        fixture.radius = floatAt(circle, "radius") / scale;
        auto position = pointAt(valueAt(circle, "position"));
        if (!position) {
            engine::log("PhysicsShapeCache: malformed circle position");
            return ReadResult::Stop;
        }
        // The centre is written for circles alone; a polygon fixture keeps its initial centre,
        // which createBodyWithName still passes as the offset of its shapes.
        fixture.center = *position / scale;
        return ReadResult::Ok;
    }
    engine::log("PhysicsShapeCache: unknown fixture type \"%s\"", type.c_str());
    return ReadResult::Stop;
}

// Reads the file again to learn the names, since the map does not record where a definition came
// from. A same-named definition loaded from another file is therefore erased too.
bool PhysicsShapeCache::removeShapesWithFile(const std::string& file) {
    const engine::ValueMap root = engine::FileUtils::getInstance().getValueMapFromFile(file);
    if (root.empty() || !isFormatOne(root)) return false;
    for (const auto& [name, body] : valueAt(root, "bodies").asValueMap()) bodyDefs.erase(name);
    return true;
}

bool PhysicsShapeCache::removeAllShapes() {
    bodyDefs.clear();
    return true;
}

// The pointer is borrowed: removing the definition or loading another under its name drops the
// cache's reference, so don't keep it across those calls.
BodyDef* PhysicsShapeCache::getBodyDef(const std::string& name) const {
    auto it = bodyDefs.find(name);
    if (it != bodyDefs.end() && it->second) return it->second.get();
    // Cuts at the last dot only, so "a.b.png" is retried as "a.b". The exact name was tried first,
    // so a definition whose own name contains a dot wins over the shortened one.
    const size_t dot = name.rfind('.');
    it = bodyDefs.find(dot == std::string::npos ? name : name.substr(0, dot));
    return it != bodyDefs.end() ? it->second.get() : nullptr;
}

// Makes one shape for a circle fixture and one for each outline of a polygon fixture, so a fixture
// with three outlines adds three shapes sharing its material, masks, group and tag.
engine::RefPtr<engine::PhysicsBody> PhysicsShapeCache::createBodyWithName(const std::string& name) const {
    const BodyDef* def = getBodyDef(name);
    if (!def) return nullptr;
    auto body = engine::PhysicsBody::create();
    setBodyProperties(body, def);
    for (const auto& fixture : def->fixtures) {
        const engine::PhysicsMaterial material(fixture->density, fixture->restitution, fixture->friction);
        auto add = [&](engine::PhysicsShape* shape) {
            // Degenerate geometry was already logged by the shape; the body goes on without it.
            if (!shape) return;
            // The filter values are set before the shape joins the body, so it never sits there
            // with default masks.
            setShapeProperties(shape, fixture.get());
            body->addShape(shape, true);
        };
        if (fixture->fixtureType == FixtureData::CIRCLE) {
            add(engine::PhysicsShapeCircle::create(fixture->radius, material, fixture->center));
            continue;
        }
        for (const auto& polygon : fixture->polygons) {
            add(engine::PhysicsShapePolygon::create(polygon->vertices.data(), polygon->numVertices, material,
                                                    fixture->center));
        }
    }
    return body;
}

bool PhysicsShapeCache::setBodyOnSprite(const std::string& name, engine::Sprite* sprite) const {
    if (!sprite) return false;
    // Looked up here as well as in createBodyWithName because the anchor lives in the definition,
    // not in the body. Checking first keeps the sprite untouched when the name is unknown.
    const BodyDef* def = getBodyDef(name);
    if (!def) return false;
    auto body = createBodyWithName(name);
    sprite->setPhysicsBody(body);
    sprite->setAnchorPoint(def->anchorPoint);
    return true;
}

void PhysicsShapeCache::setBodyProperties(engine::PhysicsBody* body, const BodyDef* def) const {
    body->setGravityEnable(def->affectedByGravity);
    body->setDynamic(def->isDynamic);
    body->setRotationEnable(def->allowsRotation);
    body->setLinearDamping(def->linearDamping);
    body->setAngularDamping(def->angularDamping);
    body->setVelocityLimit(def->velocityLimit);
    body->setAngularVelocityLimit(def->angularVelocityLimit);
}

void PhysicsShapeCache::setShapeProperties(engine::PhysicsShape* shape, const FixtureData* fixture) const {
    shape->setGroup(fixture->group);
    // Masks are stored signed, so -1 turns back into 0xFFFFFFFF here, with all bits set.
    shape->setCategoryBitmask(static_cast<uint32_t>(fixture->categoryMask));
    shape->setCollisionBitmask(static_cast<uint32_t>(fixture->collisionMask));
    shape->setContactTestBitmask(static_cast<uint32_t>(fixture->contactTestMask));
    shape->setTag(fixture->tag);
}

#pragma once
// Named physics body definitions loaded from body-editor property lists (format 1), and fresh
// bodies built from them on request. Lengths in a file are in the largest art class's pixels;
// the load scale turns them into node units (see SpaceDirector::getPhysicsParserPtmFactor).

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/storage/Value.h"

namespace engine {
class PhysicsBody;
class PhysicsShape;
class Sprite;
}  // namespace engine

class BodyDef;
class FixtureData;

class PhysicsShapeCache {
  public:
    // The process-wide cache, created on first use.
    static PhysicsShapeCache* getInstance();

    // Loads every body of the file, replacing definitions of the same name. False for an
    // unreadable or empty file or a format other than 1 (cache unchanged), and for an unknown
    // fixture type or a malformed point, which stop the load keeping what was read before.
    bool addShapesWithFile(const std::string& file, float scale);
    // The same with the Director's content scale factor as the load scale.
    bool addShapesWithFile(const std::string& file);
    // Drops every body the file names; true when the file was readable and of format 1.
    bool removeShapesWithFile(const std::string& file);
    bool removeAllShapes();

    // The definition of `name`, else of `name` without its extension ("man_1.png" finds
    // "man_1"); none when neither exists. The cache keeps ownership.
    BodyDef* getBodyDef(const std::string& name) const;
    // A new body, or none when there is no such definition.
    engine::RefPtr<engine::PhysicsBody> createBodyWithName(const std::string& name) const;
    // Replaces the sprite's body and sets its anchor to the definition's; false (sprite
    // untouched) when there is no such definition.
    bool setBodyOnSprite(const std::string& name, engine::Sprite* sprite) const;

    void setBodyProperties(engine::PhysicsBody* body, const BodyDef* def) const;
    void setShapeProperties(engine::PhysicsShape* shape, const FixtureData* fixture) const;

  private:
    PhysicsShapeCache() = default;

    enum class ReadResult { Ok, Stop };
    ReadResult readBody(const engine::ValueMap& dict, BodyDef& def, float scale);
    ReadResult readFixture(const engine::ValueMap& dict, FixtureData& fixture, float scale);
    static bool isFormatOne(const engine::ValueMap& root);

    std::unordered_map<std::string, engine::RefPtr<BodyDef>> bodyDefs;
};

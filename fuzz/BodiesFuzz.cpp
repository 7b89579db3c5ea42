// A body-editor file as the game loads it, then every body it defines built, placed in one
// physics scene and stepped, so contacts between whatever shapes it holds are computed.

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/PlistReader.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryFileSystem.h"
#include "game/world/PhysicsShapeCache.h"

namespace {

std::vector<std::string> bodyNames(std::string_view text) {
    engine::Value root;
    std::string error;
    std::vector<std::string> names;
    if (!engine::PlistReader::parse(text, root, error) || root.getType() != engine::Value::Type::Map)
        return names;
    const engine::Value* bodies = root.asValueMap().find("bodies");
    if (!bodies || bodies->getType() != engine::Value::Type::Map) return names;
    for (const auto& [name, body] : bodies->asValueMap()) names.push_back(name);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    fuzz::MemoryFileSystem& files = fuzz::memoryScratchFolder();
    const std::string file = fuzz::scratchFolder() + "bodies.plist";
    files.put(file, text);

    auto* cache = PhysicsShapeCache::getInstance();
    cache->removeAllShapes();
    // The scale of the smallest art class, where rounding bites hardest.
    if (cache->addShapesWithFile(file, 0.25f)) {
        auto scene = engine::Scene::createWithPhysics();
        float x = 0.f;
        for (const auto& name : bodyNames(text)) {
            auto body = cache->createBodyWithName(name);
            if (!body) continue;
            auto sprite = engine::Sprite::create();
            sprite->setContentSize({40.f, 40.f});
            // Close enough that neighbours overlap.
            sprite->setPosition(x, 0.f);
            x += 15.f;
            sprite->setPhysicsBody(body);
            scene->addChild(sprite);
        }
        for (int frame = 0; frame < 3; ++frame) scene->getPhysicsWorld()->step(1.f / 60.f);
    }
    cache->removeAllShapes();
    files.remove(file);
    return 0;
}

// One physics step of a play field: 300 bodies (circles, boxes and convex polygons, some of
// more than eight points) on tilted objects in a scrolled container, 20 of them moving each
// step. The goal is at most 50 us per step on one core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// The caller passes i % 4, so circles, boxes, six-point and twelve-point outlines each take a
// quarter of the field. For a side of 100 the circle has radius 40, the box is 80 by 60, and the
// outline lies on an ellipse 90 wide and 70 high.
RefPtr<PhysicsBody> makeBody(int kind, float side) {
    switch (kind) {
        case 0:
            return PhysicsBody::createCircle(side * 0.4f);
        case 1:
            return PhysicsBody::createBox({side * 0.8f, side * 0.6f});
        default: {
            // 6 to 12 points: the twelve-point outlines are split in two pieces.
            int n = kind == 2 ? 6 : 12;
            std::vector<Vec2> outline;
            for (int i = 0; i < n; ++i) {
                // The angle stops one step short of a full turn, so the first point is not
                // repeated: six points end at 300 degrees.
                float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
                outline.push_back({side * 0.45f * std::cos(a), side * 0.35f * std::sin(a)});
            }
            return PhysicsBody::createPolygon(outline.data(), n);
        }
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int moving = static_cast<int>(state.range(1));
    Director* director = Director::getInstance();
    director->setRenderer(nullptr);
    // The library may call this function several times with different iteration counts; seeding
    // here gives each call the same field.
    Random::shared().seed(7);
    auto scene = Scene::createWithPhysics();
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity({0, 0});
    world->setSpeed(8.f);
    world->setSubsteps(8);
    int64_t contacts = 0;
    world->onContactBegin = [&](PhysicsContact&) {
        ++contacts;
        return true;
    };
    auto layer = Node::create();
    layer->setPosition({0, -400});
    scene->addChild(layer);
    auto container = Node::create();
    layer->addChild(container);

    // These are plain pointers; the node tree under the scene keeps the objects alive.
    std::vector<Node*> objects;
    for (int i = 0; i < count; ++i) {
        float side = randomReal(40.f, 110.f);
        auto object = Node::create();
        object->setContentSize({side, side});
        object->setAnchorPoint({0.5f, 0.5f});
        object->setPosition(randomReal(0.f, 1080.f), randomReal(0.f, 3 * 1920.f));
        object->setRotation(randomReal(-20.f, 20.f));
        auto mainNode = Node::create();
        mainNode->setContentSize({side, side});
        mainNode->setAnchorPoint({0.5f, 0.5f});
        // The centre anchor at half the side puts the middle of this node on the middle of its
        // parent, so the body turns in place when the object rotates.
        mainNode->setPosition({side * 0.5f, side * 0.5f});
        auto body = makeBody(i % 4, side);
        body->setDynamic(false);
        // Every third body gets bit 8, the others bits 16 and 2. Shape repeats every four bodies
        // and category every three, so all combinations occur within twelve.
        body->setCategoryBitmask(i % 3 == 0 ? 8u : 18u);
        body->setContactTestBitmask(0xffffffffu);
        mainNode->setPhysicsBody(body);
        object->addChild(mainNode);
        container->addChild(object);
        objects.push_back(object.get());
    }
    director->runWithScene(scene);
    director->mainLoopStep();

    std::vector<Vec2> origins;
    // The movers are the first objects made, so the second argument must not exceed the first.
    for (int i = 0; i < moving; ++i) origins.push_back(objects[static_cast<size_t>(i)]->getPosition());
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Each mover drifts and turns a little every step, as the player and pop animations do.
        for (int i = 0; i < moving; ++i) {
            // Neighbouring movers are 17 * 0.05 = 0.85 radians apart. In frame 1, mover 2 has t =
            // 35 * 0.05 = 1.75, an offset of about (118, -14).
            float t = static_cast<float>(frame + i * 17) * 0.05f;
            Node* object = objects[static_cast<size_t>(i)];
            // Offsets are added to the stored origin, not to the last position, so a mover stays
            // within 120 by 80 of its start however long the loop runs.
            object->setPosition(origins[static_cast<size_t>(i)] +
                                Vec2(std::sin(t) * 120.f, std::cos(t) * 80.f));
            object->setRotation(static_cast<float>(frame % 360));
        }
        world->step(Director::kFrameTime);
    }
    state.counters["bodies"] = static_cast<double>(world->getBodyCount());
    state.counters["begins/step"] =
        benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
    Director::destroyInstance();
}

BENCHMARK(BM_PhysicsStep)->Args({300, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

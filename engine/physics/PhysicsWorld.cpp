/*
 * Finds shapes of different bodies that start to touch and hands them to onContactBegin. A step
 * runs as a pipeline: walk refreshes the body records, sweep and purge drop the ones not met,
 * findNewPairs queries the tree around moved records, updatePairs tests the pairs and deliver
 * calls the handler. Each stage uses what earlier ones left in moved, pairs and begun, so their
 * order matters. The step stamp links them, marking which entries were seen and which records
 * changed. Between steps the lookup methods read the same pairs.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cassert>
#include <tuple>
#include <unordered_map>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/ShapeProxy.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

// Design: the world keeps its own record of every body taking part (retaining it, so nothing the
// broad phase points at can die mid-step) and finds them again each step by walking the scene;
// a body not met drops out. The broad phase is Box2D's dynamic tree with fat bounds: a pair of
// shapes is tracked while their fat bounds overlap, and only pairs with a shape that changed this
// step are tested again, so standing bodies cost nothing but the walk.
struct PhysicsWorld::Impl {
    struct BodyEntry;

    // The world's record of one shape. The tree holds a raw pointer to it as user data, so it must
    // stay at one address until purge destroys its tree proxy.
    struct ProxyRecord {
        ProxyRecord(PhysicsShape* shape, BodyEntry* owner, size_t index)
            : geometry(shape), entry(owner), shapeIndex(index) {}
        ShapeProxy geometry;
        BodyEntry* entry;
        size_t shapeIndex;
        int32 treeId = b2_nullNode;
        uint32_t changed = 0;  // stamp of the step that last moved it or changed its filter
        bool dead = false;
    };

    struct BodyEntry {
        RefPtr<PhysicsBody> body;
        uint64_t serial = 0;  // order of joining: fixes the delivery order
        // Stamp of the last step whose walk met the body; sweep removes entries with an older one.
        uint32_t seen = 0;
        // Copies of the body's counters as last handled; a difference tells visitBody what to
        // redo.
        uint32_t shapesVersion = 0;
        uint32_t filterVersion = 0;
        bool placed = false;
        AffineTransform transform;
        std::vector<std::unique_ptr<ProxyRecord>> proxies;
    };

    struct Pair {
        ProxyRecord* a = nullptr;  // of the body that joined first
        ProxyRecord* b = nullptr;
        bool fresh = true;
        // Set when a begin is accepted, not on mere overlap: shapes whose masks refuse each other
        // stay false here.
        bool touching = false;
        PhysicsContact contact;
    };

    // A node's world transform, worked out only if a body below needs it.
    struct Frame {
        const Node* node;
        Frame* parent;
        AffineTransform world;
        bool ready = false;

        const AffineTransform& worldTransform() {
            // Climbs to the nearest ancestor already worked out and caches the product in each
            // frame on the way, so siblings share their parent's result. The parent pointers are
            // good because each frame lives in a walk call that encloses its children's.
            if (!ready) {
                world = parent ? parent->worldTransform().concat(node->getNodeToParentTransform())
                               : node->getNodeToParentTransform();
                ready = true;
            }
            return world;
        }
    };

    explicit Impl(PhysicsWorld& owner) : world(owner) {}
    ~Impl() {
        // The entries release their bodies after this, and a body's destructor asserts that no
        // world holds it.
        for (auto& entry : entries) entry->body->world_ = nullptr;
    }

    // The same key for both orders: ids 7 and 3 give 3 in the high half and 7 in the low half
    // either way.
    static uint64_t keyOf(int32 x, int32 y) {
        auto lo = static_cast<uint32_t>(std::min(x, y)), hi = static_cast<uint32_t>(std::max(x, y));
        return (static_cast<uint64_t>(lo) << 32) | hi;
    }

    void walk(Node* node, Frame* parent);
    void visitBody(PhysicsBody& body, const AffineTransform& bodyToWorld);
    BodyEntry* entryFor(PhysicsBody& body);
    void buildProxies(BodyEntry& entry);
    void place(BodyEntry& entry, const AffineTransform& t);
    void bury(BodyEntry& entry);
    void removeEntry(size_t slot);
    void sweep();
    void purge();
    void findNewPairs();
    void updatePairs();
    void deliver();
    bool takesPart(const PhysicsBody& body, const PhysicsShape& shape) const;
    const Pair* pairOf(const PhysicsShape* a, const PhysicsShape* b) const;
    int32 treeIdOf(const PhysicsShape* shape) const;

    // The query callback of b2DynamicTree::Query.
    bool QueryCallback(int32 otherId);

    PhysicsWorld& world;
    b2DynamicTree tree;
    std::vector<std::unique_ptr<BodyEntry>> entries;
    std::unordered_map<uint64_t, Pair> pairs;
    // Records whose fat bounds are new or changed this step; only these can form new pairs.
    std::vector<ProxyRecord*> moved;
    std::vector<std::unique_ptr<ProxyRecord>> graveyard;
    // Pointers into pairs, which unordered_map keeps valid while other elements come and go.
    std::vector<Pair*> begun;
    ProxyRecord* querying = nullptr;
    uint32_t stamp = 0;
    uint64_t nextSerial = 0;
    bool stepping = false;
};

void PhysicsWorld::Impl::walk(Node* node, Frame* parent) {
    // Cuts off the whole subtree; bodies below it go unseen and sweep drops them.
    if (!node->isRunning()) return;
    Frame frame{node, parent, {}, false};
    PhysicsBody* body = node->getPhysicsBody();
    if (body && body->isEnabled() && body->getNode() == node && !body->getShapes().empty()) {
        // The body's origin is the node's anchor point: where the node sits in its parent.
        AffineTransform t = frame.worldTransform();
        if (!node->isIgnoreAnchorPointForPosition()) {
            Vec2 anchor = node->getAnchorPointInPoints();
            // The shift applies in the node's own space, before its transform: with an anchor at
            // (50,25) points, body point (0,0) lands on node point (50,25).
            t = t.concat(AffineTransform::translation(anchor.x, anchor.y));
        }
        visitBody(*body, t);
    }
    for (const auto& child : node->getChildren()) walk(child.get(), &frame);
}

PhysicsWorld::Impl::BodyEntry* PhysicsWorld::Impl::entryFor(PhysicsBody& body) {
    // worldSlot_ must match the entry's index; removeEntry keeps it so when it moves an entry.
    if (body.world_ == &world) return entries[body.worldSlot_].get();
    if (PhysicsWorld* other = body.world_) {
        // The node moved to this world's scene; a world in the middle of delivering keeps its
        // records until it is done.
        if (other->impl_->stepping) return nullptr;
        other->impl_->removeEntry(body.worldSlot_);
        other->impl_->purge();
    }
    auto entry = std::make_unique<BodyEntry>();
    entry->body = &body;
    entry->serial = nextSerial++;
    body.world_ = &world;
    body.worldSlot_ = entries.size();
    entries.push_back(std::move(entry));
    BodyEntry* e = entries.back().get();
    // The records keep a raw pointer to the entry; it stays good as the vector grows because the
    // entry has its own allocation.
    buildProxies(*e);
    return e;
}

void PhysicsWorld::Impl::buildProxies(BodyEntry& entry) {
    // Old records are only marked dead here, as pairs and the tree may still point at them until
    // purge.
    bury(entry);
    const auto& shapes = entry.body->getShapes();
    entry.proxies.reserve(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i)
        entry.proxies.push_back(std::make_unique<ProxyRecord>(shapes[i].get(), &entry, i));
    entry.shapesVersion = entry.body->getShapesVersion();
    entry.filterVersion = entry.body->getFilterVersion();
    // Makes visitBody place the new records even if the node has not moved.
    entry.placed = false;
}

void PhysicsWorld::Impl::visitBody(PhysicsBody& body, const AffineTransform& t) {
    BodyEntry* entry = entryFor(body);
    if (!entry) return;
    entry->seen = stamp;
    if (entry->shapesVersion != body.getShapesVersion()) buildProxies(*entry);
    if (!entry->placed || !(entry->transform == t)) {
        place(*entry, t);
    } else if (entry->filterVersion != body.getFilterVersion()) {
        for (auto& record : entry->proxies) record->changed = stamp;
    }
    entry->filterVersion = body.getFilterVersion();
}

void PhysicsWorld::Impl::place(BodyEntry& entry, const AffineTransform& t) {
    b2Vec2 displacement(0.f, 0.f);
    // Box2D stretches the fat bounds along this movement: going from x 10 to x 14 passes 4. It
    // stays zero for records placed for the first time.
    if (entry.placed) displacement.Set(t.tx - entry.transform.tx, t.ty - entry.transform.ty);
    entry.transform = t;
    entry.placed = true;
    for (auto& record : entry.proxies) {
        record->changed = stamp;
        // A squashed shape keeps its old place in the tree; it touches nothing meanwhile.
        if (!record->geometry.place(t)) continue;
        if (record->treeId == b2_nullNode) {
            record->treeId = tree.CreateProxy(record->geometry.getBounds(), record.get());
            moved.push_back(record.get());
        } else if (tree.MoveProxy(record->treeId, record->geometry.getBounds(), displacement)) {
            moved.push_back(record.get());
        }
    }
}

void PhysicsWorld::Impl::bury(BodyEntry& entry) {
    for (auto& record : entry.proxies) {
        record->dead = true;
        graveyard.push_back(std::move(record));
    }
    entry.proxies.clear();
}

void PhysicsWorld::Impl::removeEntry(size_t slot) {
    bury(*entries[slot]);
    // Cleared before pop_back, which may release the last reference to the body.
    entries[slot]->body->world_ = nullptr;
    if (slot + 1 != entries.size()) {
        // Fills the gap with the last entry: removing slot 0 of three moves slot 2 to 0. Only the
        // owning pointers swap, so the entry pointers in records stay good.
        std::swap(entries[slot], entries.back());
        entries[slot]->body->worldSlot_ = slot;
    }
    entries.pop_back();
}

void PhysicsWorld::Impl::sweep() {
    // Runs backwards because removeEntry moves the last entry into the gap, and that one has
    // already been checked.
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i]->seen != stamp) removeEntry(i);
}

// Drops the pairs of dead records before their tree ids can be handed out again.
void PhysicsWorld::Impl::purge() {
    if (graveyard.empty()) return;
    std::erase_if(moved, [](const ProxyRecord* r) { return r->dead; });
    std::erase_if(pairs, [](const auto& item) { return item.second.a->dead || item.second.b->dead; });
    for (auto& record : graveyard)
        if (record->treeId != b2_nullNode) tree.DestroyProxy(record->treeId);
    graveyard.clear();
}

bool PhysicsWorld::Impl::QueryCallback(int32 otherId) {
    // Returning true tells the tree to go on with the query, so each skip below only passes over
    // one candidate.
    if (otherId == querying->treeId) return true;
    auto* other = static_cast<ProxyRecord*>(tree.GetUserData(otherId));
    if (other->entry == querying->entry) return true;
    uint64_t key = keyOf(querying->treeId, otherId);
    // Already tracked, or found a moment ago from the other side when both records moved.
    if (pairs.contains(key)) return true;
    // Serials are unique within the world, so the body that joined first becomes shape A whichever
    // record was querying.
    bool queryFirst = std::tie(querying->entry->serial, querying->shapeIndex) <
                      std::tie(other->entry->serial, other->shapeIndex);
    Pair& pair = pairs[key];
    pair.a = queryFirst ? querying : other;
    pair.b = queryFirst ? other : querying;
    return true;
}

// Must run after purge: a dead record still in the tree would point to an entry that may be gone.
void PhysicsWorld::Impl::findNewPairs() {
    for (ProxyRecord* record : moved) {
        querying = record;
        tree.Query(this, tree.GetFatAABB(record->treeId));
    }
    querying = nullptr;
}

void PhysicsWorld::Impl::updatePairs() {
    for (auto it = pairs.begin(); it != pairs.end();) {
        Pair& pair = it->second;
        // Nothing about either shape changed, so the earlier answer still holds.
        if (!pair.fresh && pair.a->changed != stamp && pair.b->changed != stamp) {
            ++it;
            continue;
        }
        pair.fresh = false;
        // Safe to forget: for the fat bounds to meet again one of them has to change, which puts
        // its record in moved and makes the pair anew.
        if (!b2TestOverlap(tree.GetFatAABB(pair.a->treeId), tree.GetFatAABB(pair.b->treeId))) {
            it = pairs.erase(it);
            continue;
        }
        bool touching = pair.a->geometry.touches(pair.b->geometry);
        if (!touching) {
            // Separation is not reported, but it allows a new begin at the next touch.
            pair.touching = false;
        } else if (!pair.touching && PhysicsShape::masksAllowContact(*pair.a->geometry.getShape(),
                                                                     *pair.b->geometry.getShape())) {
            pair.touching = true;
            pair.contact = PhysicsContact(pair.a->geometry.getShape(), pair.b->geometry.getShape());
            pair.a->geometry.fillContact(pair.b->geometry, pair.contact);
            begun.push_back(&pair);
        }
        ++it;
    }
}

// Checks the links in both directions, because an earlier handler may have disabled the body,
// removed the shape, or moved or stopped the node.
bool PhysicsWorld::Impl::takesPart(const PhysicsBody& body, const PhysicsShape& shape) const {
    const Node* node = body.getNode();
    return body.world_ == &world && body.isEnabled() && shape.getBody() == &body && node &&
           node->getPhysicsBody() == &body && node->isRunning() && node->getScene() == &world.scene_;
}

void PhysicsWorld::Impl::deliver() {
    auto order = [](const Pair* p) {
        return std::tie(p->a->entry->serial, p->a->shapeIndex, p->b->entry->serial, p->b->shapeIndex);
    };
    // The map's iteration order is unspecified; sorting by joining order and shape index makes
    // handler calls repeatable.
    std::sort(begun.begin(), begun.end(), [&](const Pair* x, const Pair* y) { return order(x) < order(y); });
    for (Pair* pair : begun) {
        // Records and bodies stay alive through the delivery (the entries retain the bodies);
        // what an earlier handler did is read from the bodies and nodes themselves.
        PhysicsShape& a = *pair->a->geometry.getShape();
        PhysicsShape& b = *pair->b->geometry.getShape();
        if (!takesPart(*pair->a->entry->body, a) || !takesPart(*pair->b->entry->body, b)) {
            // The begin was not reported, so the pair must not count as touching in
            // getTouchingCount and findContact.
            pair->touching = false;
            continue;
        }
        // A copy: the handler may replace itself.
        auto handler = world.onContactBegin;
        if (handler) pair->contact.setResult(handler(pair->contact));
    }
    begun.clear();
}

// Null id for a shape without a body, a body held by another world, or a shape added since the
// last step, which has no record yet.
int32 PhysicsWorld::Impl::treeIdOf(const PhysicsShape* shape) const {
    if (!shape) return b2_nullNode;
    const PhysicsBody* body = shape->getBody();
    if (!body || body->world_ != &world) return b2_nullNode;
    for (const auto& record : entries[body->worldSlot_]->proxies)
        if (record->geometry.getShape() == shape) return record->treeId;
    return b2_nullNode;
}

const PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::pairOf(const PhysicsShape* a,
                                                           const PhysicsShape* b) const {
    int32 ia = treeIdOf(a), ib = treeIdOf(b);
    if (ia == b2_nullNode || ib == b2_nullNode) return nullptr;
    auto it = pairs.find(keyOf(ia, ib));
    return it == pairs.end() ? nullptr : &it->second;
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

// Defined here because destroying impl_ needs the complete Impl.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float) {
    Impl& m = *impl_;
    // Ignores a step requested from inside a handler, which would change pairs while deliver is
    // still going through begun.
    if (m.stepping) return;
    m.stepping = true;
    // Raised before the walk so that stamps from earlier steps no longer match; the first step
    // uses 1, which differs from the initial 0 in new records.
    ++m.stamp;
    m.moved.clear();
    m.walk(&scene_, nullptr);
    m.sweep();
    m.purge();
    m.findNewPairs();
    m.updatePairs();
    m.deliver();
    m.stepping = false;
}

size_t PhysicsWorld::getBodyCount() const {
    return impl_->entries.size();
}

size_t PhysicsWorld::getTouchingCount() const {
    return static_cast<size_t>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(),
                                             [](const auto& item) { return item.second.touching; }));
}

// Takes the shapes in either order, though the contact's own A is the one whose body joined first.
// The pointer leads into the pair and dies with it, so do not keep it across steps.
const PhysicsContact* PhysicsWorld::findContact(const PhysicsShape* a, const PhysicsShape* b) const {
    const Impl::Pair* pair = impl_->pairOf(a, b);
    return pair && pair->touching ? &pair->contact : nullptr;
}

}  // namespace engine

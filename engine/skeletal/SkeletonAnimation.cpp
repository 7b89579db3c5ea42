/*
 * Connects a skeleton instance to the scene graph. Each update advances the instance, which
 * rebuilds its quads, and requests a redraw only if they differ from the previous ones and the
 * node may show changes. Drawing moves those quads through the node's transform, tints them and
 * pairs each with its atlas page's texture, loaded on first use. The track and time scale calls
 * just forward to the instance, so they show after the next update.
 */
#include "engine/skeletal/SkeletonAnimation.h"

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {

uint8_t mul(uint8_t a, unsigned b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

}  // namespace

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    auto node = make<SkeletonAnimation>(std::move(data));
    if (!node->init()) return nullptr;
    return node;
}

RefPtr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(const std::string& jsonPath,
                                                                const std::string& atlasPath, float scale) {
    return createWithData(SkeletonData::createFromFiles(jsonPath, atlasPath, scale));
}

// The instance poses itself while it is constructed, so bounds and quads exist before the first
// update.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data) : instance_(std::move(data)) {}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::init() {
    if (!Node::init()) return false;
    scheduleUpdate();
    return true;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return instance_.setAnimation(track, name, loop);
}

void SkeletonAnimation::clearTracks() {
    instance_.clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    instance_.clearTrack(track);
}

void SkeletonAnimation::setTimeScale(float scale) {
    instance_.setTimeScale(scale);
}

float SkeletonAnimation::getTimeScale() const {
    return instance_.getTimeScale();
}

namespace {
bool sameQuads(const std::vector<SkeletonQuad>& a, const std::vector<SkeletonQuad>& b) {
    // Passing both ends makes a different number of quads count as a change, without reading past
    // the shorter list.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const SkeletonQuad& x, const SkeletonQuad& y) {
                          return x.positions == y.positions && x.uvs == y.uvs && x.color == y.color &&
                                 x.pageIndex == y.pageIndex;
                      });
}
}  // namespace

void SkeletonAnimation::update(float dt) {
    // A held pose (an ended animation, a one-key idle) leaves a still screen still, and so does
    // a pose nobody can see (a hidden effect, a faded one).
    previousQuads_ = instance_.getQuads();
    // The old quads must be copied before this call, since it clears and rebuilds the instance's
    // list in place.
    instance_.advance(dt);
    if (mayShowChanges() && !sameQuads(previousQuads_, instance_.getQuads()))
        Director::getInstance()->setNeedsRedraw();
}

Rect SkeletonAnimation::getBoundingBox() const {
    Rect bounds = instance_.getBoundingBox();
    // Transforming an empty rectangle would give one at the node's position, so nothing shown is
    // answered separately.
    if (instance_.getQuads().empty()) return {};
    return getNodeToParentTransform().applyToRect(bounds);
}

const Texture* SkeletonAnimation::pageTexture(size_t page) {
    if (!texturesLoaded_) {
        texturesLoaded_ = true;
        // The cache logs a page that cannot be loaded; the node asks only once.
        for (const auto& p : instance_.getPages()) {
            // One entry is added per page, even for a failed load, so the position in this list
            // stays equal to a quad's `pageIndex`.
            pageTextures_.emplace_back(TextureCache::getInstance().addImage(p.texturePath));
        }
    }
    return page < pageTextures_.size() ? pageTextures_[page].get() : nullptr;
}

void SkeletonAnimation::draw(Renderer& renderer, const DrawState& state) {
    for (const SkeletonQuad& q : instance_.getQuads()) {
        const Texture* texture = pageTexture(static_cast<size_t>(q.pageIndex));
        if (!texture) continue;  // logged when the page failed to load; a blank box would mislead
        std::array<Vec2, 4> corners;
        for (size_t i = 0; i < 4; ++i) corners[i] = state.transform.apply(q.positions[i]);
        // The node's colour tints the three colour channels and its opacity scales alpha: quad
        // alpha 128 at opacity 128 draws with 64.
        Color4B color(mul(q.color.r, state.color.r), mul(q.color.g, state.color.g),
                      mul(q.color.b, state.color.b), mul(q.color.a, state.opacity));
        renderer.drawQuad(texture, corners, q.uvs, color, BlendMode::Alpha);
    }
}

}  // namespace engine

#pragma once
// The scene-graph node that shows a skeleton: it advances its animation tracks every frame and
// draws the region attachments with the slot colours, tinted by the node's colour and opacity.
//
// The skeleton's origin sits at the node's anchor point in the parent (the content size stays
// zero); the skeleton's own units are node units, y up.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/skeletal/SkeletonInstance.h"

namespace engine {

class Texture;

class SkeletonAnimation : public Node {
  public:
    // On shared data, which the node keeps alive but does not change. Null data shows nothing.
    static RefPtr<SkeletonAnimation> createWithData(std::shared_ptr<const SkeletonData> data);
    // Loads its own data from full paths; a missing or malformed file logs one line and gives a
    // node with empty bounds.
    static RefPtr<SkeletonAnimation> createWithJsonFile(const std::string& jsonPath,
                                                        const std::string& atlasPath, float scale = 1.f);

    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);
    ~SkeletonAnimation() override;
    bool init() override;

    // Takes effect at the next update; update(0) shows it at once.
    bool setAnimation(int track, const std::string& name, bool loop);
    void clearTracks();
    void clearTrack(int track = 0);
    void setTimeScale(float scale);
    float getTimeScale() const;

    // Advances the tracks by dt seconds times the time scale and poses the skeleton. Scheduled
    // every frame; calling update(0) applies the setup pose and the current track times.
    void update(float dt) override;
    bool reportsOwnChanges() const override { return true; }

    // The current pose's bounds in the parent's space (the node's transform applied), as the
    // sizing of props and pop-ups expects; zero when nothing shows.
    Rect getBoundingBox() const override;
    // The same in the skeleton's own space.
    Rect getSkeletonBounds() const { return instance_.getBoundingBox(); }

    void draw(Renderer& renderer, const DrawState& state) override;

    const SkeletonInstance& getInstance() const { return instance_; }
    SkeletonInstance& getInstance() { return instance_; }

  private:
    const Texture* pageTexture(size_t page);

    SkeletonInstance instance_;
    std::vector<SkeletonQuad> previousQuads_;  // kept to reuse its storage every frame
    // From the texture cache on first draw, one per atlas page; none for a page that failed.
    // Held so a cache purge cannot pull a texture from under a live node.
    std::vector<RefPtr<Texture>> pageTextures_;
    bool texturesLoaded_ = false;
};

}  // namespace engine

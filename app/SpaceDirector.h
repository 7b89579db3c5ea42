#pragma once
// Turns the view's frame size into the numbers the game sizes itself by: the size class
// (1 small, 2 medium, 3 large), the art and font scales, the physics-file scale, the art
// folder and a portrait 9:16 box. Also caches skeletal animation data by name and plays the
// white flash shown when a share starts.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class SkeletonAnimation;
class SkeletonData;
}  // namespace engine

class SpaceDirector {
  public:
    static std::shared_ptr<SpaceDirector> getInstance();
    // Forgets the instance so the next getInstance() reads the view again (tests only).
    static void destroyInstance();

    // The view's frame size, read once.
    engine::Size getDeviceSize();
    const engine::Size& getFHDAspectSize() const { return fhdAspectSize; }
    // Short side over long side, at most 1.
    float getAspectRatio();
    bool isAspectRatio4to3();
    int getDeviceSizeType();
    float getContentScaleFactor();
    float getFontScaleFactor();
    float getScaledFontSize(float size);
    float getPhysicsParserPtmFactor();
    std::vector<std::string> getResourceSearchPaths();

    // folder ends with "/", as in "spine/chair/".
    std::string get_full_json_path(const std::string& folder, const std::string& name);
    std::string get_full_atlas_path(const std::string& folder, const std::string& name);
    void preload_spine_json_data(const std::string& folder, const std::string& name);
    std::shared_ptr<const engine::SkeletonData> get_spine_data_from_cache(const std::string& name) const;
    // `scale` is accepted for the callers' sake and not used.
    engine::RefPtr<engine::SkeletonAnimation> get_spine_skeleton_animation(const std::string& folder,
                                                                           const std::string& name,
                                                                           float scale);

    void flashScreen(std::function<void()> callback);

    SpaceDirector();

  private:
    static std::string scaleFolderForClass(int sizeClass);

    engine::Size deviceSize;
    engine::Size fhdAspectSize;
    // Ordered by name; an entry is added once and kept for the life of the process.
    std::map<std::string, std::shared_ptr<const engine::SkeletonData>> spineCache;
};

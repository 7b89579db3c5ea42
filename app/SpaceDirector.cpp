/*
 * Derives the game's sizing numbers from the screen and keeps loaded skeleton data for reuse. Most
 * of the scale methods branch on the size class, which comes from the frame size remembered by
 * getDeviceSize(), while the 9:16 box is computed once in the constructor from the director's
 * visible size. Skeletons go through a cache keyed by name: preloading fills it, and creating an
 * animation tries it before reading files. The screen flash is separate from both and works on
 * whatever scene is running.
 */
#include "app/SpaceDirector.h"

#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "sp/SPScreenClass.h"

namespace {
std::shared_ptr<SpaceDirector>& sharedInstance() {
    static std::shared_ptr<SpaceDirector> instance;
    return instance;
}
}  // namespace

std::shared_ptr<SpaceDirector> SpaceDirector::getInstance() {
    auto& instance = sharedInstance();
    if (!instance) instance = std::make_shared<SpaceDirector>();
    return instance;
}

void SpaceDirector::destroyInstance() {
    sharedInstance().reset();
}

SpaceDirector::SpaceDirector() {
    engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The height follows the width in both cases, also when the width is cut to fit.
    float height = 1.77f * visible.width;
    // Keeps the full width when a box 1.77 times as high fits. Otherwise the width comes from the
    // height: a visible size of 1536 x 2048 would need 2718.72, so the width becomes 0.5625 * 2048
    // = 1152.
    float width = height <= visible.height ? visible.width : 0.5625f * visible.height;
    fhdAspectSize = {width, height};
}

engine::Size SpaceDirector::getDeviceSize() {
    // A size of 0 x 0 means not read yet, so the director is asked again until it reports a real
    // size. From then on a change of the frame goes unnoticed.
    if (deviceSize.width == 0.f && deviceSize.height == 0.f)
        deviceSize = engine::Director::getInstance()->getFrameSize();
    return deviceSize;
}

float SpaceDirector::getAspectRatio() {
    engine::Size s = getDeviceSize();
    // A size without area has no ratio, and returning 1 avoids dividing by zero. Otherwise
    // orientation makes no difference: 1080 x 1920 and 1920 x 1080 both give 0.5625.
    if (s.width <= 0.f || s.height <= 0.f) return 1.f;
    return s.width / s.height > 1.f ? s.height / s.width : s.width / s.height;
}

bool SpaceDirector::isAspectRatio4to3() {
    // 1536 x 2048 gives exactly 0.75 and counts. So does the fallback ratio of 1 for a size
    // without area.
    return getAspectRatio() >= 0.75f;
}

int SpaceDirector::getDeviceSizeType() {
    return screenSizeClass(getDeviceSize());
}

// Relates a reference width for the class to the real frame width. In class 2 a width of 768 gives
// 768 / 614.4 = 1.25; in the largest class a width of 3072 gives 0.5.
float SpaceDirector::getContentScaleFactor() {
    float w = getDeviceSize().width;
    switch (getDeviceSizeType()) {
        case 1:
            return 320.f / (0.8f * w);
        case 2:
            return 768.f / (0.8f * w);
        default:
            return 1536.f / w;
    }
}

float SpaceDirector::getFontScaleFactor() {
    return fontScaleForClass(getDeviceSizeType());
}

float SpaceDirector::getScaledFontSize(float size) {
    // Divides by the director's current content scale, not by getContentScaleFactor() above. Size
    // 40 with a font scale of 0.5 and a content scale of 0.25 becomes 80.
    return size * getFontScaleFactor() / engine::Director::getInstance()->getContentScaleFactor();
}

// The multipliers 4 and 2 are the inverses of the 0.25 and 0.5 art folders of the same classes.
float SpaceDirector::getPhysicsParserPtmFactor() {
    float factor = engine::Director::getInstance()->getContentScaleFactor();
    switch (getDeviceSizeType()) {
        case 1:
            return factor * 4.f;
        case 2:
            return factor * 2.f;
        default:
            return factor;
    }
}

std::vector<std::string> SpaceDirector::getResourceSearchPaths() {
    switch (getDeviceSizeType()) {
        case 1:
            return {"SD"};
        case 2:
            return {"HD"};
        default:
            return {"HDR"};
    }
}

std::string SpaceDirector::scaleFolderForClass(int sizeClass) {
    switch (sizeClass) {
        case 1:
            return "0.25/";
        case 2:
            return "0.5/";
        case 3:
            return "1/";
        default:
            return "";
    }
}

// The JSON is shared by all size classes; only the atlas path below depends on the class.
std::string SpaceDirector::get_full_json_path(const std::string& folder, const std::string& name) {
    return engine::FileUtils::getInstance().fullPathForFilename(folder + name + ".json");
}

// In class 2, "spine/chair/" with "chair" asks for "spine/chair/0.5/chair.atlas".
std::string SpaceDirector::get_full_atlas_path(const std::string& folder, const std::string& name) {
    return engine::FileUtils::getInstance().fullPathForFilename(
        folder + scaleFolderForClass(getDeviceSizeType()) + name + ".atlas");
}

void SpaceDirector::preload_spine_json_data(const std::string& folder, const std::string& name) {
    // The folder is not part of the key, so a known name returns here even when it comes with
    // another folder.
    if (spineCache.contains(name)) return;
    spineCache.emplace(name, engine::SkeletonData::createFromFiles(get_full_json_path(folder, name),
                                                                   get_full_atlas_path(folder, name)));
}

std::shared_ptr<const engine::SkeletonData> SpaceDirector::get_spine_data_from_cache(
    const std::string& name) const {
    auto it = spineCache.find(name);
    return it == spineCache.end() ? nullptr : it->second;
}

engine::RefPtr<engine::SkeletonAnimation> SpaceDirector::get_spine_skeleton_animation(
    const std::string& folder, const std::string& name, float /*scale*/) {
    // On a hit the folder is ignored. A miss reads the files for this one animation and does not
    // add them to the cache.
    if (auto data = get_spine_data_from_cache(name)) return engine::SkeletonAnimation::createWithData(data);
    return engine::SkeletonAnimation::createWithJsonFile(get_full_json_path(folder, name),
                                                         get_full_atlas_path(folder, name), 1.f);
}

void SpaceDirector::flashScreen(std::function<void()> callback) {
    using namespace engine;
    Scene* scene = Director::getInstance()->getRunningScene();
    // With no scene to draw on, the callback runs at once, so the caller's next step still
    // happens.
    if (!scene) {
        if (callback) callback();
        return;
    }
    auto flash = Sprite::create();
    flash->setTextureRect(Rect(Vec2(), scene->getContentSize()));
    flash->setAnchorPoint({0.f, 0.f});
    flash->setPosition(0.f, 0.f);
    flash->setOpacity(100);
    // The order of 101 puts the flash in front of every sibling with a lower one.
    scene->addChild(flash, 101);
    // The callback runs after 0.02 + 0.1 + 0.4 = 0.52 seconds, once the flash has faded out and
    // just before its sprite is removed.
    flash->runAction(Sequence::create({FadeIn::create(0.02f), DelayTime::create(0.1f), FadeOut::create(0.4f),
                                       CallFunc::create([callback] {
                                           if (callback) callback();
                                       }),
                                       RemoveSelf::create()}));
}

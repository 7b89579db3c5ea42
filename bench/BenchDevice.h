/*
 * Keeps the engine's and game's process-wide singletons ready for as long as one object lives. The
 * constructor points them at the content directory and a fresh temporary folder, then fills the
 * shape, skeleton and texture caches; the destructor takes the singletons down and deletes the
 * folder. Since this state is global, two devices alive at once would share it, and the first to
 * die would pull it from under the other. Failed loads are gathered in a flag, so a benchmark asks
 * ok() before it measures.
 */
#pragma once
// A 1080 × 1920 device for benchmarks, loaded as start-up loads it (body files, skeletons and
// their atlas pages, every office character's poses), with its stores in a temporary folder
// and silent audio. Everything is torn down again at the end.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/SkeletonCatalogue.h"
#include "app/SoundDirector.h"
#include "app/SpaceDirector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/hub/Game.h"
#include "game/shop/ShopManager.h"
#include "game/world/PhysicsShapeCache.h"
#include "game/world/Shop.h"
#include "sp/SPUserDefault.h"

class BenchDevice {
  public:
    BenchDevice() {
        // mkdtemp overwrites the six X's in place, hence a writable string. On failure it returns
        // null, folder_ stays empty and ok() reports false.
        std::string pattern = (std::filesystem::temp_directory_path() / "poseling_bench_XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) folder_ = std::string(made) + "/";

        auto* director = engine::Director::getInstance();
        director->setRenderer(nullptr);
        director->setFrameSize({1080.f, 1920.f});
        auto space = SpaceDirector::getInstance();
        director->setContentScaleFactor(space->getContentScaleFactor());
        auto& files = engine::FileUtils::getInstance();
        files.setContentRoot(POSELING_BENCH_CONTENT_DIR);
        files.setSearchPaths(space->getResourceSearchPaths());
        files.setWritablePath(folder_);
        engine::AudioEngine::setInstance(
            std::make_unique<engine::AudioEngine>(std::make_unique<engine::SilentAudioBackend>()));

        auto* bodies = PhysicsShapeCache::getInstance();
        ok_ = bodies->addShapesWithFile("physics/camera_fields.plist", space->getPhysicsParserPtmFactor()) &&
              bodies->addShapesWithFile("physics/chars.plist", space->getPhysicsParserPtmFactor());
        auto& textures = engine::TextureCache::getInstance();
        preloadGameSkeletons();
        // An entry with no cached skeleton is passed over and does not affect ok_.
        for (const SkeletonEntry& entry : gameSkeletons()) {
            if (auto data = space->get_spine_data_from_cache(entry.name)) {
                for (const auto& page : data->getPages()) textures.addImage(page.texturePath);
            }
        }
        // Any office character may be unlocked, so all of their poses.
        for (GAME_OBJECT_TYPE type : Shop::getItems(GOTC_OFFICE_CHARACTERS, -1)) {
            // addImage stands left of && so that the remaining poses are still loaded after one
            // has failed; the other way round, a false ok_ would skip them.
            for (GAME_OBJECT_FRAME frame : {GOF_A, GOF_B})
                ok_ = textures.addImage(Shop::getItemImgPath(type, frame)) && ok_;
        }
        ShopManager::getInstance();  // reads and writes the shop file once
    }

    ~BenchDevice() {
        ShopManager::destroyInstance();
        SPUserDefault::destroyInstance();
        engine::UserDefault::destroyInstance();
        SpaceDirector::destroyInstance();
        SoundDirector::destroyInstance();
        Game::destroyInstance();
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::TextureCache::getInstance().removeAllTextures();
        PhysicsShapeCache::getInstance()->removeAllShapes();
        // The folder goes last, once the stores pointed at it are gone. The error code keeps a
        // failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    bool ok() const { return ok_ && !folder_.empty(); }

  private:
    // Ends in a slash; empty if the folder could not be made.
    std::string folder_;
    bool ok_ = false;
};

/*
 * Forwards ad requests to PlatformManager and routes the host's video reports back to a delegate.
 * One shared instance is made on first use and registered as the video callback; showing a video
 * registers it again. The type last asked for is remembered until the report arrives, because the
 * host sends back only a tag and a state.
 */
#include "platform/AdManager.h"

#include "engine/audio/AudioEngine.h"
#include "platform/PlatformManager.h"

namespace platform {
namespace {
std::shared_ptr<AdManager>& instanceSlot() {
    static std::shared_ptr<AdManager> instance;
    return instance;
}

// The registered callback holds the instance weakly: the bridge's slot outlives a test's
// destroyInstance(), and a late report must not reach a dropped manager.
PlatformManager::VideoCallback videoCallbackOf(const std::shared_ptr<AdManager>& manager) {
    return [weak = std::weak_ptr<AdManager>(manager)](const std::string& tag, int state) {
        if (auto m = weak.lock()) m->video_callback(tag, state);
    };
}
}  // namespace

std::shared_ptr<AdManager> AdManager::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<AdManager>();
        PlatformManager::setCallBack(videoCallbackOf(slot));
    }
    return slot;
}

void AdManager::destroyInstance() {
    instanceSlot().reset();
}

void AdManager::show_BannerAd() {
    PlatformManager::showAd();
}

void AdManager::hide_BannerAd() {
    PlatformManager::hideAd();
}

void AdManager::fetch_InterstitialAd() {
    PlatformManager::preloadInterstisial();
}

void AdManager::show_InterstitialAd() {
    PlatformManager::showInterstisial();
    // Counts requests, since the host call returns nothing to tell whether an ad appeared.
    interstitialShowCount_ += 1;
}

bool AdManager::is_available_VideoAd() {
    return PlatformManager::isHeyzapAvalaible();
}

// With a video already available nothing is fetched and the remembered type stays as it was.
void AdManager::fetch_VideoAd(WATCH_VIDEO_TYPE type) {
    if (is_available_VideoAd()) return;
    currentVideoType_ = type;
    PlatformManager::fetchVideoAds();
}

void AdManager::show_VideoAd(WATCH_VIDEO_TYPE type) {
    currentVideoType_ = type;
    if (is_available_VideoAd()) {
        auto& audio = engine::AudioEngine::getInstance();
        audio.pauseBackgroundMusic();
        audio.pauseAllEffects();
    }
    // If no shared_ptr owns this manager, lock() gives null and the registered callback does
    // nothing.
    PlatformManager::showVideoAds(videoCallbackOf(weak_from_this().lock()));
}

void AdManager::video_callback(const std::string&, int state) {
    if (state == WVS_COMPLETED) {
        auto& audio = engine::AudioEngine::getInstance();
        audio.resumeBackgroundMusic();
        audio.resumeAllEffects();
        // The type is read when the report arrives, so a later show_VideoAd or fetch_VideoAd may
        // have changed it.
        if (delegate_) delegate_->ad_video_didchange_state(currentVideoType_, WVS_COMPLETED);
    } else if (state == 5) {
        if (delegate_)
            delegate_->ad_video_didchange_state(currentVideoType_, static_cast<WATCH_VIDEO_STATE>(5));
    }
}

}  // namespace platform

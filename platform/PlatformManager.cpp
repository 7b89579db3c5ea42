/*
 * Turns each game-level request into a host method name and hands it to NativeHelper. No state is
 * kept here: callbacks go straight into NativeHelper's slots. The names are looked up by the host
 * at run time, so a misspelt one compiles and simply calls nothing.
 */
#include "platform/PlatformManager.h"

#include "platform/NativeHelper.h"

namespace platform {

void PlatformManager::share(const std::string& path, const std::string& text) {
    NativeHelper::callFuncStr("showShareImageWithText", text, path);
}

void PlatformManager::setShareDidFinishCallBack(ShareFinished f) {
    NativeHelper::setShareCallback(std::move(f));
}

bool PlatformManager::isInternetConnection() {
    return NativeHelper::getBoolFromFunc("checkForInternetConnection");
}

void PlatformManager::morrowbyPromotionLoad() {
    NativeHelper::callFunc("morrowbyPromotionLoad");
}

void PlatformManager::fetchVideoAds() {
    NativeHelper::callFunc("fetchHeyzapVideoAd");
}

// Also false when the host has no such method, which callers cannot tell from having no video
// ready.
bool PlatformManager::isHeyzapAvalaible() {
    return NativeHelper::getBoolFromFunc("isHeyzapAvailable");
}

void PlatformManager::showVideoAds(VideoCallback f) {
    NativeHelper::callFuncForHeyzapWithCallback("showHeyzapVideoAdWithCallBack", std::move(f));
}

// Registers without starting a video; a later showVideoAds replaces this callback with its own.
void PlatformManager::setCallBack(VideoCallback f) {
    NativeHelper::setHeyzapCallback(std::move(f));
}

void PlatformManager::showAd() {
    NativeHelper::callFunc("showAd");
}

void PlatformManager::hideAd() {
    NativeHelper::callFunc("hideAd");
}

void PlatformManager::showInterstisial() {
    NativeHelper::callFunc("showInterstitial");
}

void PlatformManager::preloadInterstisial() {
    NativeHelper::callFunc("preloadInterstitial");
}

}  // namespace platform

#pragma once
// The game's facade to the host activity: share sheet, network check, banner, interstitial
// and rewarded-video ads, and the publisher's promotion. Each operation is one host call
// through NativeHelper.

#include <functional>
#include <string>

namespace platform {

class PlatformManager {
  public:
    using ShareFinished = std::function<void(bool)>;
    // The host reports a rewarded video's (tag, state).
    using VideoCallback = std::function<void(const std::string&, int)>;

    // NOTE: the host method takes the text first, then the image path.
    static void share(const std::string& path, const std::string& text);
    static void setShareDidFinishCallBack(ShareFinished f);
    static bool isInternetConnection();
    static void morrowbyPromotionLoad();

    static void fetchVideoAds();
    static bool isHeyzapAvalaible();
    static void showVideoAds(VideoCallback f);
    static void setCallBack(VideoCallback f);

    static void showAd();
    static void hideAd();
    static void showInterstisial();
    static void preloadInterstisial();

    // The social buttons open nothing in this build.
    static void open_facebook() {}
    static void open_twitter() {}
};

}  // namespace platform

#pragma once
// Banner, interstitial and rewarded-video ads on top of PlatformManager. Remembers what the
// rewarded video is for, pauses the sound while one plays and tells its delegate (the hub
// scene) how it went.

#include <memory>
#include <string>

namespace platform {

enum WATCH_VIDEO_TYPE : int {
    WVT_NONE = 0,
    WVT_GAMEOVER = 1,
};

// What the host reports for a video. 5 reaches the delegate as well; every other value
// than these two is ignored.
enum WATCH_VIDEO_STATE : int {
    WVS_COMPLETED = 0,
};

class AdManagerDelegate {
  public:
    virtual ~AdManagerDelegate() = default;
    virtual void ad_video_didchange_state(WATCH_VIDEO_TYPE, WATCH_VIDEO_STATE) {}
};

class AdManager : public std::enable_shared_from_this<AdManager> {
  public:
    // The first call also registers the instance's video callback with the host bridge.
    static std::shared_ptr<AdManager> getInstance();
    // Drops the instance (tests); the next getInstance() makes and registers a new one.
    static void destroyInstance();

    AdManager() = default;
    virtual ~AdManager() = default;

    virtual bool getVideoAdAvailable() const { return videoAdAvailable_; }
    virtual void setVideoAdAvailable(bool value) { videoAdAvailable_ = value; }
    virtual int getInterstitialShowCount() const { return interstitialShowCount_; }
    virtual void setInterstitialShowCount(int value) { interstitialShowCount_ = value; }
    // The delegate is not owned; whoever sets it clears it before it goes away.
    virtual AdManagerDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(AdManagerDelegate* value) { delegate_ = value; }

    void show_BannerAd();
    void hide_BannerAd();
    void fetch_BannerAd() {}

    void fetch_InterstitialAd();
    void show_InterstitialAd();

    bool is_available_VideoAd();
    void fetch_VideoAd(WATCH_VIDEO_TYPE type);
    void show_VideoAd(WATCH_VIDEO_TYPE type);

    // What the host reports for the video that was shown (the tag is not used).
    void video_callback(const std::string& tag, int state);

    WATCH_VIDEO_TYPE getCurrentVideoType() const { return currentVideoType_; }

    // Games ended since the last interstitial; the hub scene counts, tests and clears it.
    int gameOverCount = 0;
    // Cleared together with gameOverCount when a video pays; nothing reads them.
    int videoGameOverCount = 0;
    int videoShowCount = 0;

  private:
    WATCH_VIDEO_TYPE currentVideoType_ = WVT_NONE;
    bool videoAdAvailable_ = false;
    int interstitialShowCount_ = 0;
    AdManagerDelegate* delegate_ = nullptr;
};

}  // namespace platform

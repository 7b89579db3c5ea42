#pragma once
// The game-services plug-in (sign-in and leaderboards). Called on the main thread; the game
// relies on no result but the sign-in state reported to the listener.

#include <string>

namespace platform {

// Connection status the plug-in reports when the player has signed in.
constexpr int kGameServicesConnected = 1000;

// Events of the plug-in; every operation does nothing unless overridden.
class GameServicesListener {
  public:
    virtual ~GameServicesListener() = default;
    virtual void onConnectionStatusChanged(int status) { (void)status; }
    virtual void onScoreSubmitted(const std::string& leaderboard, long score) {
        (void)leaderboard;
        (void)score;
    }
    virtual void onAchievementUnlocked(const std::string& achievement) { (void)achievement; }
    virtual void onIncrementalAchievementStep(const std::string& achievement, int step) {
        (void)achievement;
        (void)step;
    }
    virtual void onIncrementalAchievementUnlocked(const std::string& achievement) { (void)achievement; }
};

class GameServicesPlugin {
  public:
    virtual ~GameServicesPlugin() = default;
    virtual void init() = 0;
    virtual void signIn() = 0;
    virtual bool isSignedIn() const = 0;
    virtual void showAllLeaderboards() = 0;
    virtual void submitScore(const std::string& leaderboard, long score) = 0;
    // The listener is not owned; pass nullptr before it goes away.
    virtual void setListener(GameServicesListener* listener) = 0;
    virtual GameServicesListener* getListener() const = 0;
};

}  // namespace platform

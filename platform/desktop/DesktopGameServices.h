#pragma once
// Game services on the desktop: sign-in always succeeds (reported to the listener on the
// next frame, as a real plug-in reports from its own callback), and the leaderboards are
// kept in "leaderboard.json" in the writable folder: the best score of each board.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/WorkerThread.h"
#include "platform/GameServicesPlugin.h"

namespace platform {

class DesktopGameServices : public GameServicesPlugin {
  public:
    static constexpr const char* kFileName = "leaderboard.json";

    DesktopGameServices();
    ~DesktopGameServices() override;

    void init() override;
    void signIn() override;
    bool isSignedIn() const override { return signedIn_; }
    void showAllLeaderboards() override;
    void submitScore(const std::string& leaderboard, long score) override;
    void setListener(GameServicesListener* listener) override { listener_ = listener; }
    GameServicesListener* getListener() const override { return listener_; }

    // Best score of each board, as stored. An unreadable file (or a member that is not a score)
    // is logged once and kept aside at the next write.
    std::map<std::string, long> readBoards();
    std::string filePath() const;

  private:
    void writeBoards(const std::map<std::string, long>& boards);
    void report(const std::vector<std::string>& problems);

    // The board file is written here, off the frame (an fsync takes milliseconds); reads wait
    // for it first. Joined, after its last write, on destruction.
    mutable engine::WorkerThread writer_;
    bool signedIn_ = false;
    bool damaged_ = false;               // the file on disk holds something unread
    std::vector<std::string> reported_;  // the problems last logged
    GameServicesListener* listener_ = nullptr;
    // Lets a posted sign-in report find out that the plug-in has gone.
    std::shared_ptr<DesktopGameServices*> alive_;
};

}  // namespace platform

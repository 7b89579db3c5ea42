#pragma once
// What the desktop's game services show for "show all leaderboards": the local boards and
// their best scores on a dimmed sheet over the running scene, as a store's services would
// show their own screen. Like an activity in front of the game it takes every touch and the
// back key while it shows (a tap or the back key closes it), and the game under it holds
// still.

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TreePause.h"

namespace engine {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace engine

namespace platform {

class LeaderboardOverlay : public engine::LayerColor {
  public:
    static constexpr const char* kName = "leaderboard_overlay";
    static constexpr int kZOrder = 100000;

    // Replaces an overlay already open on the running scene; none without a running scene.
    static LeaderboardOverlay* showOnRunningScene(const std::map<std::string, long>& boards);
    static engine::RefPtr<LeaderboardOverlay> create(const std::map<std::string, long>& boards);
    ~LeaderboardOverlay() override;

    bool initWithBoards(const std::map<std::string, long>& boards);
    void close();
    // One line per board ("name: best"), or a line saying there are no scores yet.
    static std::string boardText(const std::map<std::string, long>& boards);

    void onEnter() override;
    void onExit() override;

  private:
    // Fixed priority: ahead of every listener of the scene, buttons and pop-ups included.
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    engine::TreePause sceneUnder_;
};

}  // namespace platform

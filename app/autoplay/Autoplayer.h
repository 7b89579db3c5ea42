#pragma once
// The bot: plays the game through a player's own input (taps at frame pixels, the back key,
// leaving for the background and coming back), deciding from what the screen shows. In a run
// it plans taps with TapPlanner; between runs it restarts, and now and then buys a character
// in the shop, collects the gift, watches the game over's video, shares, pauses and resumes,
// and leaves for the background. Its taps in a run land 0 to `lateness` frames late, drawn
// from its own seeded helper (the game's draws stay as they would be without it).

#include <cstdint>
#include <optional>

#include "app/autoplay/AutoplayReport.h"
#include "app/autoplay/ScreenReader.h"
#include "app/autoplay/TapPlanner.h"
#include "engine/base/Random.h"
#include "engine/base/Types.h"

namespace engine {
class AppHost;
}

namespace autoplay {

struct AutoplayOptions {
    int lateness = 0;
    int minGap = 8;     // frames between two taps of a run
    long runLimit = 0;  // frames of a run after which the bot stops tapping (0: never)
    uint64_t seed = 1;
};

class Autoplayer {
  public:
    Autoplayer(engine::AppHost& host, AutoplayOptions options);
    // Looks at the screen and acts; called once before each frame with the frame's number.
    void update(long frame);
    const AutoplayReport& report() const { return report_; }

  private:
    void play(long frame, const Gameplay& gameplay);
    void menu(long frame);
    void gameOver(long frame);
    void shop(long frame);
    void gift(long frame);
    // A tap on something of the screens; one every few frames, as a person reads first.
    bool press(long frame, std::optional<engine::Vec2> place);
    void tap(long frame, engine::Vec2 pixel);
    void finishRun(const Gameplay& gameplay);
    void visit(long frame, const char* screen);

    engine::AppHost& host_;
    AutoplayOptions options_;
    engine::Random random_;
    TapPlanner planner_;
    ScreenReader screens_;
    AutoplayReport report_;

    Screen screen_ = Screen::Starting;
    long screenSince_ = 0;  // the frame the current screen came up
    long nextPress_ = 0;
    // A run's tap on its way (sent, not landed yet) and the last one that landed.
    long pendingTapAt_ = -1;
    long lastLanding_ = -1000;
    long lastTap_ = -1000;  // any tap, run or screen: every two are minGap frames apart at least
    long runStart_ = 0;
    const Gameplay* runSeen_ = nullptr;     // the play layer whose run is under way
    const Gameplay* runCounted_ = nullptr;  // the last play layer whose result is kept
    int coinsAtStart_ = 0;
    long backgroundUntil_ = -1;
    long lastEscape_ = -1;
    // Errands of the current visit to a screen.
    bool videoAsked_ = false;
    bool shared_ = false;
    bool shopTried_ = false;
    bool bought_ = false;
    bool paused_ = false;
    bool wentAway_ = false;
    int giftShareTaps_ = 0;
};

}  // namespace autoplay

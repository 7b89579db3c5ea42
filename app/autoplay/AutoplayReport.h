#pragma once
// What the bot did: the runs it played with their scores and coins, the screens it saw and
// the errands it ran between runs. Printed at exit and written into the state dump.

#include <set>
#include <string>
#include <vector>

namespace autoplay {

class AutoplayReport {
  public:
    struct Run {
        int score = 0;
        int coins = 0;  // picked up during the run
    };
    void addRun(int score, int coins) { runs_.push_back({score, coins}); }
    // True when this visit completes the tour: every screen of kTour seen at least once.
    bool visit(const std::string& screen);
    // The screens a whole tour of the game goes through.
    static const std::vector<std::string>& tour();
    void count(const std::string& errand) { errands_.push_back(errand); }
    void countTap() { ++taps_; }

    const std::vector<Run>& runs() const { return runs_; }
    int best() const;
    int coinsCollected() const;
    const std::set<std::string>& screens() const { return screens_; }
    int errandCount(const std::string& errand) const;
    long taps() const { return taps_; }

    std::vector<std::string> lines() const;
    std::string json() const;

  private:
    std::vector<Run> runs_;
    std::set<std::string> screens_;
    std::vector<std::string> errands_;
    long taps_ = 0;
};

}  // namespace autoplay

#pragma once
// Frame statistics for --stats: the logic step of every frame, and (where frames are drawn)
// the draw and present and the interval between presented frames. Wall time, read from the
// Director after each frame; nothing here feeds back into the game.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Director;
}

class FrameStats {
  public:
    // Takes the frame the Director just ran.
    void sample(const engine::Director& director);

    // One line each: "stats: logic step ...", and when anything was drawn "stats: draw and
    // present ..." and "stats: frame interval ...", then "stats: peak resident memory ...".
    std::vector<std::string> lines() const;
    // The same figures as a JSON object.
    std::string json() const;

    struct Summary {
        double median = 0, p99 = 0, worst = 0;
        size_t count = 0;
    };
    // Nearest-rank percentiles of `values`.
    static Summary summarise(std::vector<double> values);
    static long peakResidentKiB();

  private:
    std::vector<double> logicMicros_;
    std::vector<double> drawMillis_;
    std::vector<double> intervalMillis_;
    uint64_t draws_ = 0;
    double lastDrawEnd_ = 0.0;
};

#pragma once
// Frame statistics for --stats: the logic step of every frame, and (where frames are drawn)
// the draw and present and the interval between presented frames; the slowest frames with the
// screen and the named work that ran in them (a scene built, an image decoded, ...); the
// memory of the texture cache and of decoded sounds next to the peak resident memory. Wall
// time, read from the Director after each frame; nothing here feeds back into the game.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WorkMeter.h"

namespace engine {
class Director;
}

class FrameStats : public engine::WorkSink {
  public:
    // What the statistics ask of the running game; any may be empty.
    struct Probes {
        std::function<std::string()> screen;        // read only for frames among the slowest
        std::function<size_t()> textureBytes;       // the texture cache's pixels
        std::function<size_t()> audioDecodedBytes;  // sounds decoded in memory
    };
    explicit FrameStats(Probes probes = {});
    // Work is counted from the calling thread (the main thread) while the statistics live.
    void listenOnThisThread();
    ~FrameStats() override;
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Takes the frame the Director just ran; `frame` counts from 1 at launch.
    void sample(const engine::Director& director, uint64_t frame);
    // The logic part of sample(), on its own (tests).
    void sampleLogic(uint64_t frame, double logicSeconds, double logicCpuSeconds = 0.0);
    void noteWork(engine::Work work, double seconds) override;

    // One line each: "stats: logic step ...", "stats: first hub frame ...", when anything
    // was drawn "stats: draw and present ..." and "stats: frame interval ...", then
    // "stats: peak resident memory ...", then one "stats: slow frame ..." per slowest frame.
    std::vector<std::string> lines() const;
    // The same figures as a JSON object.
    std::string json() const;

    struct Summary {
        double median = 0, p99 = 0, worst = 0;
        size_t count = 0;
    };
    // Nearest-rank percentiles of `values`.
    static Summary summarise(std::vector<double> values);
    // Any number of frames' times in fixed memory (an hour's frames kept one by one would
    // grow by 1.7 MiB): counts in bins 0.1 % apart on a log scale from 0.001 to 10^7, so a
    // percentile is within 0.1 % of summarise's (the worst and the count are exact).
    class Distribution {
      public:
        void add(double value);
        Summary summary() const;
        bool empty() const { return count_ == 0; }

      private:
        std::vector<uint32_t> bins_;  // sized at the first value
        size_t count_ = 0;
        double worst_ = 0.0;
    };
    static long peakResidentKiB();

    struct WorkTally {
        int count = 0;
        double seconds = 0.0;
    };
    using FrameWork = std::array<WorkTally, static_cast<size_t>(engine::Work::Count)>;
    struct SlowFrame {
        uint64_t frame = 0;
        double logicMicros = 0.0;
        double cpuMicros = 0.0;  // the main thread's processor time in it
        std::string screen;
        FrameWork work{};
    };
    static constexpr size_t kSlowestKept = 12;
    // Slowest first.
    const std::vector<SlowFrame>& slowest() const { return slowest_; }
    // The first frame that built a scene (the hub, after the splash), 0 before it.
    uint64_t firstSceneFrame() const { return firstSceneFrame_; }
    // The worst logic step after that frame, in µs, and the worst in processor time.
    double worstAfterStartMicros() const { return worstAfterStart_; }
    double worstCpuAfterStartMicros() const { return worstCpuAfterStart_; }
    // "scene built 1 (12.3 ms), texture decoded 4 (30.1 ms)" or "nothing named".
    static std::string describe(const FrameWork& work);

  private:
    Probes probes_;
    bool listening_ = false;
    Distribution logicMicros_;
    Distribution drawMillis_;
    Distribution intervalMillis_;
    uint64_t draws_ = 0;
    double lastDrawEnd_ = 0.0;
    FrameWork current_{};
    std::vector<SlowFrame> slowest_;
    uint64_t firstSceneFrame_ = 0;
    double firstSceneMicros_ = 0.0;
    double worstAfterStart_ = 0.0;
    double worstCpuAfterStart_ = 0.0;
    size_t peakTextureBytes_ = 0;
    size_t peakAudioBytes_ = 0;
};

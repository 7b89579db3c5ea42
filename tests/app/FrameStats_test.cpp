/*
 * Checks the frame timing statistics in three ways: percentiles against hand-worked numbers, the
 * incremental Distribution against the exact summary of the same values, and the list of slowest
 * frames kept by a live FrameStats. In the live case noteWork runs first and the sampleLogic call
 * that follows ties the noted work to its frame, so that order matters. Samples go in as seconds
 * and come out as microseconds.
 */
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Nearest rank returns a value that is in the sample, at rank ceil(p * n), with no interpolation.
// For 200 values the median is rank 100 and p99 is rank 198. For four values the ranks are 2 and
// ceil(3.96) = 4, so the median is 2, not 2.5.
TEST(FrameStatsTest, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> values;
        double median, p99, worst;
    } const cases[] = {
        {{}, 0, 0, 0},
        {{5}, 5, 5, 5},
        {{4, 1, 3, 2}, 2, 4, 4},
        {[] {
             // Filled from 200 down to 1, so a summary that took its ranks without sorting would
             // fail.
             std::vector<double> v;
             for (int i = 200; i >= 1; --i) v.push_back(i);
             return v;
         }(),
         100, 198, 200},
    };
    for (const Case& c : cases) {
        const auto s = FrameStats::summarise(c.values);
        EXPECT_EQ(s.count, c.values.size());
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.p99, c.p99);
        EXPECT_DOUBLE_EQ(s.worst, c.worst);

        // The same values go in one at a time. Median and p99 may be off by a thousandth, while
        // count and worst must be exact. For the empty case the tolerance is itself 0, so the
        // result has to be exactly 0.
        FrameStats::Distribution kept;
        for (double v : c.values) kept.add(v);
        const auto d = kept.summary();
        EXPECT_EQ(d.count, c.values.size());
        EXPECT_NEAR(d.median, c.median, c.median * 1e-3);
        EXPECT_NEAR(d.p99, c.p99, c.p99 * 1e-3);
        EXPECT_DOUBLE_EQ(d.worst, c.worst);
    }
}

TEST(FrameStatsTest, AnHoursDistributionIsWithinATenthOfAPercentOfTheExactOne) {
    // Logic steps as an hour gives them: mostly microseconds, a tail to tens of milliseconds,
    // and zeros (frames that ran nothing measurable).
    std::vector<double> values;
    uint64_t state = 12345;
    FrameStats::Distribution kept;
    for (int i = 0; i < 216000; ++i) {
        // A linear congruential step with a fixed start gives the same values in each run; the
        // unsigned product wraps modulo 2^64 by definition.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 53 bits, as many as a double holds exactly, and the divisor is 2^53, so
        // u lies in [0, 1).
        const double u = static_cast<double>(state >> 11) / 9007199254740992.0;
        // Cubing u keeps most values small: u = 0.5 gives about 15, while u close to 1 approaches
        // 5 * e^9, about 40,500.
        const double v = i % 1000 == 0 ? 0.0 : 5.0 * std::exp(9.0 * u * u * u);
        values.push_back(v);
        kept.add(v);
    }
    const auto exact = FrameStats::summarise(values);
    const auto d = kept.summary();
    EXPECT_EQ(d.count, exact.count);
    EXPECT_NEAR(d.median, exact.median, exact.median * 1e-3);
    EXPECT_NEAR(d.p99, exact.p99, exact.p99 * 1e-3);
    EXPECT_DOUBLE_EQ(d.worst, exact.worst);
}

}  // namespace

namespace {

TEST(FrameStatsTest, KeepsTheSlowestFramesWithTheirWorkAndTheWorstAfterTheFirstScene) {
    int screenReads = 0;
    FrameStats::Probes probes;
    probes.screen = [&] {
        ++screenReads;
        return std::string("menu");
    };
    FrameStats stats(std::move(probes));
    // Frame 3 builds the first scene; frame 5 decodes; the rest is quick.
    for (uint64_t frame = 1; frame <= 40; ++frame) {
        double seconds = 0.0001;
        if (frame == 3) {
            stats.noteWork(engine::Work::SceneBuilt, 0.02);
            seconds = 0.025;
        } else if (frame == 5) {
            stats.noteWork(engine::Work::TextureDecoded, 0.004);
            stats.noteWork(engine::Work::TextureDecoded, 0.003);
            seconds = 0.008;
        } else if (frame == 2) {
            seconds = 0.05;  // the splash, before the first scene: not "after start"
        }
        // The second time is the CPU share, set to half so that the two worst values can be told
        // apart.
        stats.sampleLogic(frame, seconds, seconds / 2);
    }
    EXPECT_EQ(stats.firstSceneFrame(), 3u);
    // Frame 5 sets this with 0.008 s. Frame 2 (0.05 s) and the scene-building frame 3 (0.025 s)
    // are both slower, so neither may count.
    EXPECT_DOUBLE_EQ(stats.worstAfterStartMicros(), 8000.0);
    EXPECT_DOUBLE_EQ(stats.worstCpuAfterStartMicros(), 4000.0);
    ASSERT_EQ(stats.slowest().size(), FrameStats::kSlowestKept);
    EXPECT_EQ(stats.slowest()[0].frame, 2u);
    EXPECT_EQ(stats.slowest()[1].frame, 3u);
    EXPECT_EQ(stats.slowest()[2].frame, 5u);
    // Two notes of the same kind in one frame merge into a count and a sum: 4 ms + 3 ms = 7.0 ms.
    EXPECT_EQ(FrameStats::describe(stats.slowest()[2].work), "texture decoded 2 (7.0 ms)");
    EXPECT_EQ(stats.slowest()[2].screen, "menu");
    EXPECT_EQ(FrameStats::describe(stats.slowest()[3].work), "nothing named");
    EXPECT_LT(screenReads, 40) << "the screen is read only for frames that make the list";
    EXPECT_NE(stats.json().find("\"worst_after_start\":8000.000"), std::string::npos) << stats.json();
}

}  // namespace

#include "app/FrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStatsTest, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> values;
        double median, p99, worst;
    } const cases[] = {
        {{}, 0, 0, 0},
        {{5}, 5, 5, 5},
        {{4, 1, 3, 2}, 2, 4, 4},
        {[] {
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
    }
}

}  // namespace

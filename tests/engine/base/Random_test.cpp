/*
 * Checks the ends of the integer and real ranges and that equal seeds give equal sequences, using
 * fixed seeds so that a run can be repeated exactly.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine::test {
namespace {

TEST(Random, IntegersIncludeBothEnds) {
    Random r;
    r.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.randomInt(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // Five distinct values, -2 to 2, mean that both ends came up; 2000 draws make missing one
    // practically impossible.
    EXPECT_EQ(seen.size(), 5u);
}

TEST(Random, RealsStayBelowTheUpperEnd) {
    Random r;
    r.seed(11);
    for (int i = 0; i < 5000; ++i) {
        float v = r.randomReal(1.f, 1.5f);
        ASSERT_GE(v, 1.f);
        ASSERT_LT(v, 1.5f);
    }
}

TEST(Random, TheSameSeedDrawsTheSameNumbers) {
    auto draw = [](uint64_t seed) {
        Random r;
        r.seed(seed);
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(r.randomInt(0, 1000));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

}  // namespace
}  // namespace engine::test

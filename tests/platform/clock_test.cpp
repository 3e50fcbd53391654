/*
 * Checks the range and seeding of the random numbers, then that the time reading moves on during a
 * real sleep.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

std::vector<int> draws(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(random15());
    return v;
}

TEST(Clock, RandomIsFifteenBitGranularInUnitRange) {
    seed(12345.9);
    for (int i = 0; i < 100000; ++i) {
        double r = random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        // Scaling by a power of two is exact, so equality holds only for whole multiples of
        // 1/32768.
        ASSERT_EQ(r * 32768, static_cast<int>(r * 32768));
    }
}

TEST(Clock, SeedUsesTheWholeSecondsOfTheReading) {
    seed(100.2);
    auto a = draws(8);
    seed(100.9);
    EXPECT_EQ(draws(8), a);
    seed(101.0);
    EXPECT_NE(draws(8), a);
}

TEST(Clock, AdvancesAcrossASleep) {
    double t0 = now();
    sleepMs(10);
    double t1 = now();
    // In seconds: half the 10 ms asked for.
    EXPECT_GT(t1 - t0, 0.005);
}

}  // namespace
}  // namespace platform

// The Windows build's own K-weighting against what is published of it: its coefficients at
// 48 kHz and its gain at chosen frequencies.
#include "tests/loudness/k_weighting.h"

#include <gtest/gtest.h>

namespace {

constexpr double RATE = 44100;

TEST(KWeighting, TheWeightingAt48kHzHasThePublishedCoefficients) {
    const loudness::KWeighting k = loudness::kWeighting(48000);
    const double tolerance = 1e-9;
    EXPECT_NEAR(k.shelf.b0, 1.53512485958697, tolerance);
    EXPECT_NEAR(k.shelf.b1, -2.69169618940638, tolerance);
    EXPECT_NEAR(k.shelf.b2, 1.19839281085285, tolerance);
    EXPECT_NEAR(k.shelf.a1, -1.69065929318241, tolerance);
    EXPECT_NEAR(k.shelf.a2, 0.73248077421585, tolerance);
    EXPECT_NEAR(k.highPass.a1, -1.99004745483398, tolerance);
    EXPECT_NEAR(k.highPass.a2, 0.99007225036621, tolerance);
}

TEST(KWeighting, TheWeightingLiftsTheTrebleAndCutsTheDeepBass) {
    const loudness::KWeighting k = loudness::kWeighting(RATE);
    struct Case {
        double hz, db, tolerance;
    };
    const Case cases[] = {
        {1000, 0.69, 0.02},  // a little above the shelf's foot
        {10000, 4.0, 0.15},  // the shelf's top
        // The high-pass has Q 0.5: at its corner the gain is Q itself, and two octaves under
        // it (f/f0)^2 / sqrt((1 - (f/f0)^2)^2 + (f/f0/Q)^2); the shelf adds a trace.
        {38.13547, -6.02, 0.1},
        {10, -23.8, 0.1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(loudness::kWeightingGainDb(k, c.hz, RATE), c.db, c.tolerance) << c.hz << " Hz";
}

}  // namespace

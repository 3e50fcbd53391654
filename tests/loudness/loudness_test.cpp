// The loudness meter against what is known of the weighting: its published coefficients at
// 48 kHz, its gain at 1 kHz, sines of known level, and what each gate leaves out.
#include "tests/loudness/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double RATE = 44100;

// `seconds` of a sine at `hz` with peak `amplitude` (1 = full scale) on every channel.
std::vector<int16_t> sine(double hz, double amplitude, double seconds, int channels = 1) {
    const size_t frames = static_cast<size_t>(seconds * RATE);
    std::vector<int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<int16_t>(
                std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * double(i) / RATE)));
    return out;
}

std::vector<int16_t> joined(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double measure(const std::vector<int16_t>& s, int channels = 1) {
    return loudness::integrated(s.data(), s.size() / channels, channels, RATE);
}

TEST(Loudness, TheWeightingAt48kHzHasThePublishedCoefficients) {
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

TEST(Loudness, TheWeightingLiftsTheTrebleAndCutsTheDeepBass) {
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

TEST(Loudness, SinesMeasureAtTheirMeanSquarePlusTheWeighting) {
    struct Case {
        double hz, amplitude;
        int channels;
        double lufs;
    };
    const double gain1k = loudness::kWeightingGainDb(loudness::kWeighting(RATE), 1000, RATE);
    const Case cases[] = {
        // 10 log10(A^2 / 2) - 0.691 + the weighting's gain at the sine's frequency
        {1000, 1.0, 1, -3.0103 - 0.691 + gain1k},
        {1000, 0.5, 1, -9.0309 - 0.691 + gain1k},
        {1000, 0.1, 1, -23.0103 - 0.691 + gain1k},
        // two channels carry twice the energy: 3 dB more
        {1000, 0.5, 2, -6.0206 - 0.691 + gain1k},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(measure(sine(c.hz, c.amplitude, 5.0, c.channels), c.channels), c.lufs, 0.02)
            << c.amplitude << " x " << c.channels;
    // The 1 kHz shortcut: about -3.01 dB + 20 log10(A).
    EXPECT_NEAR(measure(sine(1000, 0.5, 5.0)), -3.01 - 6.02, 0.05);
}

TEST(Loudness, TheGatesLeaveOutSilenceAndMuchQuieterPassages) {
    const std::vector<int16_t> loud = sine(1000, 0.5, 10.0);
    const double alone = measure(loud);
    const std::vector<int16_t> silence(size_t(10 * RATE), 0);
    // Ten seconds of tone fill 97 blocks; three more straddle its end and hold 3/4, 1/2 and 1/4
    // of a block's energy. They pass both gates, so the level is that of 100 blocks holding the
    // energy of 98.5.
    const double withEdge = alone + 10 * std::log10(98.5 / 100);
    // Under the absolute gate: silence does not pull the level down.
    EXPECT_NEAR(measure(joined(loud, silence)), withEdge, 0.005);
    // 30 dB under: below the relative gate, left out.
    EXPECT_NEAR(measure(joined(loud, sine(1000, 0.5 / 31.62, 10.0))), withEdge, 0.005);
    // 6 dB under: above the relative gate, so the two halves' energies are averaged.
    const double averaged = alone + 10 * std::log10((1.0 + 0.25) / 2);
    EXPECT_NEAR(measure(joined(loud, sine(1000, 0.25, 10.0))), averaged, 0.05);
}

TEST(Loudness, SoundTooShortOrTooQuietMeasuresAsSilent) {
    EXPECT_EQ(measure(sine(1000, 0.5, 0.3)), loudness::SILENT);
    EXPECT_EQ(measure(std::vector<int16_t>(size_t(3 * RATE), 0)), loudness::SILENT);
    EXPECT_EQ(measure(sine(1000, 0.0002, 3.0)), loudness::SILENT);  // about -77 LUFS
}

}  // namespace

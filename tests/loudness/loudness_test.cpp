// The loudness measure against sines of known level, what each gate leaves out, and the published
// test signals of the loudness standard.
#include "tests/loudness/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

TEST(Loudness, SinesMeasureAtTheirMeanSquare) {
    struct Case {
        double hz, amplitude;
        int channels;
        double lufs;
    };
    // 10 log10(A^2 / 2): the -0.691 in the definition cancels the weighting's gain at 1 kHz.
    const Case cases[] = {
        {1000, 1.0, 1, -3.0103},
        {1000, 0.5, 1, -9.0309},
        {1000, 0.1, 1, -23.0103},
        // two channels carry twice the energy: 3 dB more
        {1000, 0.5, 2, -6.0206},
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

// The published minimum test signals: 1 kHz sines on both channels at the levels given in dBFS
// (peak), for the durations given, each measuring -23 LUFS but for the second (-33), within
// 0.1 LU. They are specified at 48 kHz; the tunes and songs play at 44.1 kHz.
TEST(Loudness, ThePublishedTestSignalsMeasureWithinATenthOfAnLU) {
    struct Part {
        double dbfs, seconds;
    };
    struct Case {
        std::vector<Part> parts;
        double lufs;
    };
    const Case cases[] = {
        {{{-23, 20}}, -23},
        {{{-33, 20}}, -33},
        {{{-36, 10}, {-23, 60}, {-36, 10}}, -23},
        {{{-72, 10}, {-36, 10}, {-23, 60}, {-36, 10}, {-72, 10}}, -23},
        {{{-26, 20}, {-20, 20.1}, {-26, 20}}, -23},
    };
    for (const double rate : {48000.0, RATE})
        for (size_t c = 0; c < std::size(cases); ++c) {
            std::vector<int16_t> stereo;
            size_t n = 0;  // the sine runs on across the parts
            for (const Part& p : cases[c].parts) {
                const double amplitude = std::pow(10.0, p.dbfs / 20);
                for (const size_t end = n + size_t(std::lround(p.seconds * rate)); n < end; ++n) {
                    const auto v = static_cast<int16_t>(std::lround(
                        amplitude * 32767.0 * std::sin(2 * std::numbers::pi * 1000 * double(n) / rate)));
                    stereo.insert(stereo.end(), {v, v});
                }
            }
            EXPECT_NEAR(loudness::integrated(stereo.data(), n, 2, rate), cases[c].lufs, 0.1)
                << "signal " << c + 1 << " at " << rate << " Hz";
        }
}

}  // namespace

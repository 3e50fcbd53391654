// The Windows build's loudness meter: K-weighting designed from its analogue prototype for any
// sample rate, then block energies summed over 100 ms steps and gated twice.
#include "tests/loudness/loudness.h"

#include <cmath>
#include <vector>

#include "tests/loudness/k_weighting.h"

namespace loudness {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double BLOCK_SECONDS = 0.4;
constexpr int STEPS_PER_BLOCK = 4;  // 75% overlap
constexpr double ABSOLUTE_GATE = -70.0;
constexpr double RELATIVE_GATE = -10.0;
// Puts a 1 kHz sine of full-scale amplitude at -3.01 LUFS, the level of its mean square.
constexpr double OFFSET = -0.691;

// The prototype's parameters, as published with the weighting.
constexpr double SHELF_HZ = 1681.974450955533;
constexpr double SHELF_GAIN_DB = 3.999843853973347;
constexpr double SHELF_Q = 0.7071752369554196;
constexpr double SHELF_BAND_EXPONENT = 0.4996667741545416;
constexpr double HIGH_PASS_HZ = 38.13547087602444;
constexpr double HIGH_PASS_Q = 0.5003270373238773;

struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

double run(const Biquad& f, State& s, double x) {
    const double y = f.b0 * x + f.b1 * s.x1 + f.b2 * s.x2 - f.a1 * s.y1 - f.a2 * s.y2;
    s.x2 = s.x1, s.x1 = x, s.y2 = s.y1, s.y1 = y;
    return y;
}

double blockLoudness(double meanSquare) {
    return meanSquare > 0 ? OFFSET + 10.0 * std::log10(meanSquare) : SILENT;
}

}  // namespace

KWeighting kWeighting(double rate) {
    KWeighting k{};
    double t = std::tan(PI * SHELF_HZ / rate);
    const double vh = std::pow(10.0, SHELF_GAIN_DB / 20.0);
    const double vb = std::pow(vh, SHELF_BAND_EXPONENT);
    double a0 = 1.0 + t / SHELF_Q + t * t;
    k.shelf = {(vh + vb * t / SHELF_Q + t * t) / a0, 2.0 * (t * t - vh) / a0,
               (vh - vb * t / SHELF_Q + t * t) / a0, 2.0 * (t * t - 1.0) / a0,
               (1.0 - t / SHELF_Q + t * t) / a0};
    // The high-pass keeps its numerator unnormalised (1, -2, 1), as the weighting is defined.
    t = std::tan(PI * HIGH_PASS_HZ / rate);
    a0 = 1.0 + t / HIGH_PASS_Q + t * t;
    k.highPass = {1.0, -2.0, 1.0, 2.0 * (t * t - 1.0) / a0, (1.0 - t / HIGH_PASS_Q + t * t) / a0};
    return k;
}

double kWeightingGainDb(const KWeighting& k, double hz, double rate) {
    const double w = 2.0 * PI * hz / rate;
    double gain = 1.0;
    for (const Biquad& f : {k.shelf, k.highPass}) {
        // |H(e^jw)| from the real and imaginary parts of numerator and denominator.
        const double nr = f.b0 + f.b1 * std::cos(w) + f.b2 * std::cos(2 * w);
        const double ni = -f.b1 * std::sin(w) - f.b2 * std::sin(2 * w);
        const double dr = 1.0 + f.a1 * std::cos(w) + f.a2 * std::cos(2 * w);
        const double di = -f.a1 * std::sin(w) - f.a2 * std::sin(2 * w);
        gain *= std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    }
    return 20.0 * std::log10(gain);
}

double integrated(const int16_t* samples, size_t frames, int channels, double rate) {
    const KWeighting k = kWeighting(rate);
    const size_t step = static_cast<size_t>(std::lround(rate * BLOCK_SECONDS / STEPS_PER_BLOCK));
    const size_t steps = frames / step;
    if (steps < STEPS_PER_BLOCK) return SILENT;

    // Energy of the weighted sound in each 100 ms step, all channels summed.
    std::vector<double> stepEnergy(steps, 0.0);
    for (int c = 0; c < channels; ++c) {
        State shelf, highPass;
        for (size_t i = 0; i < steps * step; ++i) {
            const double x = samples[i * channels + c] / 32768.0;
            const double y = run(k.highPass, highPass, run(k.shelf, shelf, x));
            stepEnergy[i / step] += y * y;
        }
    }
    std::vector<double> blocks;  // mean square of each block that passes the absolute gate
    for (size_t b = 0; b + STEPS_PER_BLOCK <= steps; ++b) {
        double e = 0;
        for (int s = 0; s < STEPS_PER_BLOCK; ++s) e += stepEnergy[b + s];
        const double meanSquare = e / double(step * STEPS_PER_BLOCK);
        if (blockLoudness(meanSquare) > ABSOLUTE_GATE) blocks.push_back(meanSquare);
    }
    if (blocks.empty()) return SILENT;
    double sum = 0;
    for (double z : blocks) sum += z;
    const double gate = blockLoudness(sum / double(blocks.size())) + RELATIVE_GATE;
    double kept = 0;
    size_t count = 0;
    for (double z : blocks)
        if (blockLoudness(z) > gate) kept += z, ++count;
    return blockLoudness(kept / double(count));
}

}  // namespace loudness

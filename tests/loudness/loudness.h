// A loudness meter for the tests of the rendered tunes and songs: integrated loudness in LUFS,
// measured the way broadcast meters do (K-weighting, 400 ms blocks every 100 ms, an absolute gate
// at -70 LUFS and a relative gate 10 LU under the level of the blocks that pass it). Plain
// functions over sample buffers; full scale is 32768.
#pragma once
#include <cstddef>
#include <cstdint>

namespace loudness {

// One second-order section: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad {
    double b0, b1, b2, a1, a2;
};

// The two stages of the K-weighting at `rate` Hz: a high shelf of about +4 dB above 2 kHz that
// models the head, then a high-pass that leaves out the lowest bass.
struct KWeighting {
    Biquad shelf, highPass;
};
KWeighting kWeighting(double rate);

// The gain in dB of both stages together at `hz`, from their transfer functions.
double kWeightingGainDb(const KWeighting& k, double hz, double rate);

// Integrated loudness of `frames` frames of interleaved `channels`-channel sound at `rate` Hz
// (channels weighted alike). Sound shorter than one block, or quieter than the absolute gate
// throughout, gives SILENT.
constexpr double SILENT = -1000.0;
double integrated(const int16_t* samples, size_t frames, int channels, double rate);

}  // namespace loudness

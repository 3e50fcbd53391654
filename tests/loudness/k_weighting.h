// The K-weighting of the Windows build's own loudness meter (loudness.cpp), for the meter and its
// tests.
#pragma once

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

}  // namespace loudness

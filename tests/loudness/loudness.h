// The loudness the tests of the rendered tunes and songs measure: integrated loudness in LUFS, the
// way broadcast meters do (K-weighting, 400 ms blocks every 100 ms, an absolute gate at -70 LUFS
// and a relative gate 10 LU under the level of the blocks that pass it); full scale is 32768.
// On Linux libebur128 measures it (loudness_ebur128.cpp); the Windows build, for which Debian has
// no cross-built libebur128, measures with a meter of ours (loudness.cpp, k_weighting.h), which
// agrees with the library on the published test signals.
#pragma once
#include <cstddef>
#include <cstdint>

namespace loudness {

// Integrated loudness of `frames` frames of interleaved `channels`-channel sound at `rate` Hz
// (channels weighted alike). Sound shorter than one block, or quieter than the absolute gate
// throughout, gives SILENT.
constexpr double SILENT = -1000.0;
double integrated(const int16_t* samples, size_t frames, int channels, double rate);

}  // namespace loudness

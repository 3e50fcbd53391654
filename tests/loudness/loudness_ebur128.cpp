// Integrated loudness measured by libebur128, the reference implementation Debian ships.
#include <ebur128.h>

#include <cmath>

#include "tests/loudness/loudness.h"

namespace loudness {

double integrated(const int16_t* samples, size_t frames, int channels, double rate) {
    ebur128_state* state =
        ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                     EBUR128_MODE_I);
    double lufs = -HUGE_VAL;
    if (state && ebur128_add_frames_short(state, samples, frames) == EBUR128_SUCCESS)
        ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
    // The library gives minus infinity where no block passes the gates.
    return std::isfinite(lufs) ? lufs : SILENT;
}

}  // namespace loudness

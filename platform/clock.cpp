// The generator: a 32-bit linear congruential one whose bits 16..30 give the 15-bit values.
// Unseeded it starts from 1, so the star field laid out before seeding is the same on every run.
// The clock and sleeping belong to the backends. Main thread only.
#include "platform/clock.h"

#include <cstdint>

namespace platform {
namespace {

struct ClockState {
    uint32_t generator = 1;
};
ClockState state;

}  // namespace

int random15() {
    state.generator = state.generator * 214013u + 2531011u;
    return static_cast<int>((state.generator >> 16) & 0x7FFF);
}

void seed(double clockReading) {
    state.generator = static_cast<uint32_t>(static_cast<int64_t>(clockReading));
    random15();
}

double random() { return random15() / 32768.0; }

}  // namespace platform

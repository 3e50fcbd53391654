// Clock over the steady monotonic clock (seconds since boot); the generator is a 32-bit linear congruential one whose
// bits 16..30 give the 15-bit values. Unseeded it starts from 1, so the star field laid out before
// seeding is the same on every run.
#include "platform/clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace platform {
namespace {

struct ClockState {
    uint32_t generator = 1;
};
ClockState state;

}  // namespace

double now() {
    // The steady clock counts from boot, so runs started in different seconds seed differently.
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(t).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

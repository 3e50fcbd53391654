// The clock over the steady monotonic clock (seconds since boot) and sleeping through the
// standard library. Any thread.
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace platform {

double now() {
    // The steady clock counts from boot, so runs started in different seconds seed differently.
    auto t = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(t).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace platform

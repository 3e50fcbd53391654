// The clock over the performance counter (the millisecond tick count where there is none) and
// sleeping with the system's timer at its finest. Any thread.
#include "platform/clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace platform {
namespace {

struct Counter {
    bool available = false;
    double frequency = 0.0;
};

Counter readCounter() {
    LARGE_INTEGER f;
    if (!QueryPerformanceFrequency(&f) || f.QuadPart <= 0) return Counter{};
    return Counter{true, static_cast<double>(f.QuadPart)};
}

}  // namespace

double now() {
    // The frequency is taken once, at the first reading, on whichever thread reads first.
    static const Counter counter = readCounter();
    if (!counter.available) return GetTickCount() * 0.001;
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / counter.frequency;
}

void sleepMs(int ms) {
    // The system's timer ticks every 15.6 ms unless asked otherwise: a 1 ms sleep would last a
    // whole tick. The request holds for the rest of the run.
    [[maybe_unused]] static const MMRESULT fineTimer = timeBeginPeriod(1);
    Sleep(static_cast<DWORD>(ms < 0 ? 0 : ms));
}

}  // namespace platform

// The baseline every frame benchmark is weighed against: one plain copy of an 800 x 600 frame,
// timed in the calling thread's CPU time. Benchmarks time one copy per frame they measure, in
// turn with the work, so a busy machine slows both alike.
#pragma once
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/cpu_time.h"
#include "gfx/frame.h"

namespace bench {

struct FrameCopy {
    std::vector<uint32_t> source = std::vector<uint32_t>(gfx::FRAME_WORDS, 0x123456);
    std::vector<uint32_t> target = std::vector<uint32_t>(gfx::FRAME_WORDS);
    double seconds = 0;  // CPU time of every timed copy so far

    // Copies one frame and adds the time it took; returns that time.
    double timedCopy() {
        const double t0 = cpuSeconds();
        std::memcpy(target.data(), source.data(), gfx::FRAME_WORDS * 4);
        benchmark::ClobberMemory();
        const double t = cpuSeconds() - t0;
        seconds += t;
        return t;
    }
};

}  // namespace bench

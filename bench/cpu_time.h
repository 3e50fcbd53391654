// Processor time for the benchmarks: these machines are shared, so wall time would count other
// programs' work too. Benchmarks that time their own iterations register with UseManualTime(), so
// the library also runs them until 0.5 s of processor time has been measured.
#pragma once
#include <benchmark/benchmark.h>

#include <ctime>
#include <type_traits>

namespace bench {

// Seconds of processor time used so far by the calling thread (or by the clock's subject).
inline double cpuSeconds(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Runs one iteration's work, reports its processor time as the iteration's time and returns it.
// Work that returns a number returns the seconds of it that are not its own (a baseline timed
// inside it), which are left out.
template <typename Work>
double timedIteration(benchmark::State& state, Work work) {
    const double t0 = cpuSeconds();
    double excluded = 0;
    if constexpr (std::is_void_v<decltype(work())>)
        work();
    else
        excluded = work();
    benchmark::ClobberMemory();
    const double t = cpuSeconds() - t0 - excluded;
    state.SetIterationTime(t);
    return t;
}

}  // namespace bench

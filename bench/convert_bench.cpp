// Frame conversion and composition primitives against a plain copy of the same frame, measured in
// the same run: the counter "x_copy" is each benchmark's time over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "display/convert.h"
#include "gfx/frame.h"

namespace {

constexpr int W = 800, H = 600;

std::vector<uint32_t> randomFrame() {
    std::vector<uint32_t> f(W * H);
    std::mt19937 rng(7);
    for (auto& w : f) w = rng();
    return f;
}

// Seconds per plain 1.92 MB frame copy, measured once per process.
double copySeconds() {
    static double seconds = [] {
        auto src = randomFrame();
        std::vector<uint32_t> dst(W * H);
        constexpr int RUNS = 200;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < RUNS; ++i) {
            std::memcpy(dst.data(), src.data(), W * H * 4);
            benchmark::DoNotOptimize(dst.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / RUNS;
    }();
    return seconds;
}

void reportRatio(benchmark::State& state, double seconds) {
    state.counters["x_copy"] = seconds / copySeconds();
}

void BM_ConvertFrame(benchmark::State& state, display::RowConverter fn, int bytes) {
    auto src = randomFrame();
    std::vector<uint8_t> dst(static_cast<size_t>(W) * H * bytes);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int row = 0; row < H; ++row) fn(src.data() + row * W, dst.data() + row * W * bytes, W);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    reportRatio(state, total / static_cast<double>(state.iterations()));
}

BENCHMARK_CAPTURE(BM_ConvertFrame, CopyRow32, display::CopyRow32, 4);
BENCHMARK_CAPTURE(BM_ConvertFrame, SwapRow32, display::SwapRow32, 4);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24, display::PackRow24, 3);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24Swapped, display::PackRow24Swapped, 3);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565, display::PackRow565, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565Swapped, display::PackRow565Swapped, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555, display::PackRow555, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555Swapped, display::PackRow555Swapped, 2);

void BM_DrawBackground(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        gfx::DrawBackground();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    reportRatio(state, total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawBackground);

}  // namespace

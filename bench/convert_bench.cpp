// Frame conversion and the background copy against a plain copy of one frame, interleaved: the
// counter "x_copy" is each benchmark's time over the copy's.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/frame_copy.h"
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

// Each iteration copies one frame and then does the work, both timed in CPU time; the counter is
// the work's total over the copies'.
template <typename Work>
void againstCopy(benchmark::State& state, Work work) {
    bench::FrameCopy copy;
    double total = 0;
    for (auto _ : state) {
        copy.timedCopy();
        const double t0 = bench::cpuSeconds();
        work();
        benchmark::ClobberMemory();
        total += bench::cpuSeconds() - t0;
    }
    state.counters["x_copy"] = total / copy.seconds;
}

void BM_ConvertFrame(benchmark::State& state, display::RowConverter fn, int bytes) {
    auto src = randomFrame();
    std::vector<uint8_t> dst(static_cast<size_t>(W) * H * bytes);
    againstCopy(state, [&] {
        for (int row = 0; row < H; ++row) fn(src.data() + row * W, dst.data() + row * W * bytes, W);
    });
}

BENCHMARK_CAPTURE(BM_ConvertFrame, CopyRow32, display::CopyRow32, 4);
BENCHMARK_CAPTURE(BM_ConvertFrame, SwapRow32, display::SwapRow32, 4);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24, display::PackRow24, 3);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24Swapped, display::PackRow24Swapped, 3);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565, display::PackRow565, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565Swapped, display::PackRow565Swapped, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555, display::PackRow555, 2);
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555Swapped, display::PackRow555Swapped, 2);

void BM_DrawBackground(benchmark::State& state) { againstCopy(state, gfx::DrawBackground); }
BENCHMARK(BM_DrawBackground);

}  // namespace

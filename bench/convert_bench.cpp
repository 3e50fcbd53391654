// Frame conversion, presentation on the processor and the background copy against a plain copy of
// one frame, interleaved: the counter "x_copy" is each benchmark's time over the copy's.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/frame_copy.h"
#include "display/convert.h"
#include "gfx/frame.h"
#include "platform/sdl/presentation.h"
#include "platform/sharp_scale.h"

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
        total += bench::timedIteration(state, work);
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

BENCHMARK_CAPTURE(BM_ConvertFrame, CopyRow32, display::CopyRow32, 4)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, SwapRow32, display::SwapRow32, 4)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24, display::PackRow24, 3)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow24Swapped, display::PackRow24Swapped, 3)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565, display::PackRow565, 2)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow565Swapped, display::PackRow565Swapped, 2)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555, display::PackRow555, 2)->UseManualTime();
BENCHMARK_CAPTURE(BM_ConvertFrame, PackRow555Swapped, display::PackRow555Swapped, 2)
    ->UseManualTime();

// One frame presented where no renderer draws in hardware, up to the window system: converted
// straight into an 800 x 600 window's surface, or into a staging frame and scaled sharply into a
// 1920 x 1080 one (1440 x 1080 between bars). Sending the surface to the window system is left
// out: it is measured with the whole program (bench/reader_share.sh).
void BM_PresentFrame(benchmark::State& state) {
    const auto outputWidth = static_cast<int>(state.range(0));
    const auto outputHeight = static_cast<int>(state.range(1));
    const platform::Placement p = platform::letterbox(W, H, outputWidth, outputHeight);
    const int pitch = outputWidth * 4;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * outputHeight);
    uint8_t* picture = surface.data() + p.y * pitch + p.x * 4;
    const bool direct = p.width == W && p.height == H;
    std::vector<uint8_t> staging(direct ? 0 : W * H * 4);
    platform::SharpScale scale;
    if (!direct) platform::sharpScaleSetup(scale, W, H, p.width, p.height);
    uint8_t* target = direct ? picture : staging.data();
    const int targetPitch = direct ? pitch : W * 4;
    auto src = randomFrame();
    againstCopy(state, [&] {
        for (int row = 0; row < H; ++row)
            display::CopyRow32(src.data() + row * W, target + row * targetPitch, W);
        if (!direct) platform::sharpScale(scale, staging.data(), W * 4, picture, pitch);
    });
}
BENCHMARK(BM_PresentFrame)->Args({800, 600})->Args({1920, 1080})->UseManualTime();

void BM_DrawBackground(benchmark::State& state) { againstCopy(state, gfx::DrawBackground); }
BENCHMARK(BM_DrawBackground)->UseManualTime();

}  // namespace

// Mixing one 884-frame block (about 20 ms of sound) of a 32-channel song, ticks included, as a
// ratio of the block's own playing time: the counter "x_realtime" is the share of real time the
// output thread spends mixing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "module/memory_file.h"
#include "module/mixer.h"
#include "tests/module/fixture_songs.h"

namespace {

constexpr double BLOCK_SECONDS = double(XM_BLOCK_FRAMES) / XM_OUTPUT_RATE;

void BM_MixBlock32Channels(benchmark::State& state) {
    const std::vector<uint8_t> file = xmWrite(xmWideSong());
    XmSong* song = XmLoadSongFromMemory(file.data(), static_cast<int32_t>(file.size()));
    if (!song) {
        state.SkipWithError("fixture did not load");
        return;
    }
    MixRing ring;
    XmStartRing(ring, song);
    // Past row 32, where every channel has retriggered: 64 voices sound (32 fading out).
    while (song->row < 33) XmMixBlock(ring);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        XmMixBlock(ring);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(ring.output.data());
    }
    state.counters["x_realtime"] = total / state.iterations() / BLOCK_SECONDS;
    XmFreeSong(song);
}
BENCHMARK(BM_MixBlock32Channels)->Unit(benchmark::kMicrosecond);

}  // namespace

// Mixing one 884-frame block (about 20 ms of sound) of a 32-channel song, ticks included: the
// counter "cpu_share" is processor time over the sound's playing time (lower is better). A whole
// 60 s render per song: "x_realtime" is seconds of sound per second of processor time (higher is
// better). Switching to song 1 (stop, release, load, pre-fill of the ring): "x_goal" is its
// processor time over its 20 ms goal. The output thread while song 1 plays on a simulated device
// paced at real time: "cpu_share" again. Every time here is processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "bench/cpu_time.h"
#include "module/mixer.h"
#include "module/output.h"
#include "module/song_control.h"
#include "module/xm_loader.h"
#include "platform/wave_output.h"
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
        total += bench::timedIteration(state, [&] {
            XmMixBlock(ring);
            benchmark::DoNotOptimize(ring.output.data());
        });
    }
    state.counters["cpu_share"] = total / state.iterations() / BLOCK_SECONDS;
    XmFreeSong(song);
}
BENCHMARK(BM_MixBlock32Channels)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One voice mixed for a block, steady at full volume: argument 0 an ordinary one (a 4000-value
// sample in a forward loop at about the pitch of C-5 two octaves up), 1 the worst a ping-pong
// loop can do (two values at the highest step the engine makes, turning tens of thousands of
// times a frame), 2 the same two values at an ordinary step (turning on nearly every frame). The
// time is one block's.
void BM_MixOneVoice(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const uint32_t length = kind == 0 ? 4000 : 2;
    std::vector<int16_t> values(length + XM_SAMPLE_GUARD, 0);
    for (uint32_t i = 0; i < length; ++i)
        values[i] = static_cast<int16_t>(i * 7919 % 20000 - 10000);
    XmSample s;
    s.length = length;
    s.loopType = kind == 0 ? XM_LOOP_FORWARD : XM_LOOP_PINGPONG;
    s.loopStart = 0;
    s.loopLength = length;
    s.bits = 16;
    s.data = {values.data(), values.size()};
    values[length] = kind == 0 ? values[0] : values[length - 1];
    MixVoice v;
    v.sample = &s;
    v.step = kind == 1 ? (uint64_t{48695} << 32) + 0x9E3779B9 : (uint64_t{3} << 31) + 0x12345;
    v.leftTarget = v.lastLeftTarget = v.rightTarget = v.lastRightTarget = 255;
    v.currentLeftGain = v.currentRightGain = 255 << 8;
    std::vector<float> block(2 * XM_BLOCK_FRAMES, 0.0f);
    for (auto _ : state) {
        XmMixVoices(&v, 1, block.data(), XM_BLOCK_FRAMES);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BM_MixOneVoice)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

constexpr double RENDER_SECONDS = 60;

// The first 60 s of a module mixed block by block as the output ring would (ticks included).
void render60Seconds(benchmark::State& state, const uint8_t* module, uint32_t length) {
    XmSong* song = XmLoadSongFromMemory(module, static_cast<int32_t>(length));
    if (!song) {
        state.SkipWithError("song did not load");
        return;
    }
    const auto blocks =
        static_cast<long>(std::ceil(RENDER_SECONDS * XM_OUTPUT_RATE / XM_BLOCK_FRAMES));
    MixRing ring;
    double total = 0;
    for (auto _ : state) {
        total += bench::timedIteration(state, [&] {
            XmStartRing(ring, song);
            for (long b = 0; b < blocks; ++b) XmMixBlock(ring);
            benchmark::DoNotOptimize(ring.output.data());
        });
    }
    state.counters["x_realtime"] =
        blocks * BLOCK_SECONDS * static_cast<double>(state.iterations()) / total;
    state.counters["channels"] = song->channelCount;
    XmFreeSong(song);
}

// Argument 0 is the 32-channel fixture song, 1..4 the embedded songs.
void BM_Render60Seconds(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (n == 0) {
        const std::vector<uint8_t> fixture = xmWrite(xmWideSong());
        render60Seconds(state, fixture.data(), static_cast<uint32_t>(fixture.size()));
    } else {
        render60Seconds(state, assets::songModule(n), assets::songModuleLength(n));
    }
}
BENCHMARK(BM_Render60Seconds)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

// Real songs of 22 to 32 channels that Debian's game packages ship (tools/bench-packages.txt,
// installed by make bench); a file that is not there is left out of the run.
const char* const REAL_SONGS[] = {
    "/usr/share/games/frozen-bubble/snd/frozen-mainzik-2p.xm",
    "/usr/share/games/rafkill/music/song4.xm",
    "/usr/share/games/rafkill/music/song3.xm",
    "/usr/share/games/ri-li/Ri-li/Sounds/jeu1.xm",
    "/usr/share/games/rafkill/music/song5.xm",
    "/usr/share/games/criticalmass/lg-criti.xm",
    "/usr/share/games/rafkill/music/song2.xm",
    "/usr/share/games/ri-li/Ri-li/Sounds/jeu2.xm",
};

using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Null when the file is not there.
FileBytes readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

const bool REAL_SONGS_REGISTERED = [] {
    for (const char* path : REAL_SONGS) {
        const FileBytes bytes = readFile(path);
        if (!bytes) continue;
        // Named by game and file: the part of the path below /usr/share/games/.
        const std::filesystem::path p(path);
        const std::string name = "BM_Render60SecondsReal/" +
                                 p.lexically_relative("/usr/share/games").begin()->string() + "/" +
                                 p.filename().string();
        benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State& state) {
            render60Seconds(state, bytes->data(), static_cast<uint32_t>(bytes->size()));
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// The heaviest of them through each way of mixing the processor offers: what wider vectors gain.
const bool MIX_PATHS_REGISTERED = [] {
    const FileBytes bytes = readFile("/usr/share/games/rafkill/music/song2.xm");
    if (!bytes) return false;
    const std::vector<XmMixPath> paths = XmMixPathsAvailable();
    for (const XmMixPath path : paths) {
        const std::string name =
            std::string("BM_Render60SecondsPath/rafkill-song2/") + XmMixPathName(path);
        benchmark::RegisterBenchmark(name.c_str(), [bytes, path, paths](benchmark::State& state) {
            XmUseMixPath(path);
            render60Seconds(state, bytes->data(), static_cast<uint32_t>(bytes->size()));
            XmUseMixPath(paths.back());
        })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

constexpr double SWITCH_GOAL_SECONDS = 0.020;

// Without the output thread the stop has nothing to wait for: this is the switch's own work.
void BM_PlayModuleSong1(benchmark::State& state) {
    platform::waveOutSetSimulated(true);
    XmSetOutputThreadEnabled(false);
    double total = 0;
    for (auto _ : state)
        total += bench::timedIteration(state, [] { benchmark::DoNotOptimize(PlayModuleSong(1)); });
    state.counters["x_goal"] = total / state.iterations() / SWITCH_GOAL_SECONDS;
    XmFree();
    XmSetOutputThreadEnabled(true);
    platform::waveOutSetSimulated(false);
}
BENCHMARK(BM_PlayModuleSong1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One iteration is one step of the device: 5 ms of sleep, then the device is advanced by the time
// that has passed. What the process spends beyond this thread is the output thread's (the
// simulated device's completion thread only sleeps: the ring's buffer never completes), reported as
// the iteration's time; 1000 steps are 5 s of sound, some 250 of them with a block to mix.
void BM_OutputThreadCpuSong1(benchmark::State& state) {
    platform::waveOutSetSimulated(true);
    PlayModuleSong(1);
    double spent = 0;
    uint64_t played = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const double process0 = bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double own0 = bench::cpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<uint64_t>(elapsed * XM_OUTPUT_RATE);
        platform::waveOutAdvanceSimulated(static_cast<uint32_t>(due - played));
        played = due;
        const double own = bench::cpuSeconds() - own0;
        // The two clocks are read a moment apart: a step without mixing may come out below zero.
        const double thread =
            std::max(0.0, bench::cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0 - own);
        state.SetIterationTime(thread);
        spent += thread;
    }
    state.counters["cpu_share"] = spent * XM_OUTPUT_RATE / static_cast<double>(played);
    XmStop();
    XmFree();
    platform::waveOutSetSimulated(false);
}
BENCHMARK(BM_OutputThreadCpuSong1)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

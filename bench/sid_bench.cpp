// One refill of the intro's audio stream (8 play calls and 7056 samples, 160 ms of sound) as a
// fraction of the 160 ms it has to be ready in: the counter "cpu_share" is the refill's processor
// time over 160 ms (lower is better). A synthetic tune with a heavy play routine and every voice
// busy stands in when the build has no embedded tunes; each embedded tune is measured too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/cpu_time.h"
#include "sid/audio_stream.h"
#include "sid/cpu6502.h"
#include "sid/psid_player.h"

namespace {

constexpr double REFILL_SECONDS = 0.160;

// A play routine of about 1550 instructions (a 256-pass loop over a table, then voice writes), as
// heavy as the heaviest embedded ones; pulse, synced sawtooth with ring and noise through a
// resonant filter.
void loadSyntheticTune(sid::SidMachine& m) {
    sid::machineReset(m, sid::SAMPLE_RATE);
    const uint8_t play[] = {
        0xA2, 0x00,              // LDX #0
        0xBD, 0x00, 0x20,        // loop: LDA $2000,X
        0x18,                    // CLC
        0x69, 0x07,              // ADC #7
        0x9D, 0x00, 0x20,        // STA $2000,X
        0xCA,                    // DEX
        0xD0, 0xF5,              // BNE loop
        0xAD, 0x00, 0x20,        // LDA $2000
        0x8D, 0x01, 0xD4,        // STA $D401
        0xAD, 0x01, 0x20,        // LDA $2001
        0x8D, 0x08, 0xD4,        // STA $D408
        0x8D, 0x16, 0xD4,        // STA $D416
        0x60,                    // RTS
    };
    for (size_t i = 0; i < sizeof play; ++i) m.memory[0x1000 + i] = play[i];
    m.playAddress = 0x1000;
    const uint8_t registers[][2] = {
        {0x00, 0x00}, {0x01, 0x11}, {0x02, 0x00}, {0x03, 0x08}, {0x05, 0x09}, {0x06, 0xA5},
        {0x04, 0x41}, {0x07, 0x30}, {0x08, 0x22}, {0x0C, 0x22}, {0x0D, 0xC4}, {0x0B, 0x27},
        {0x0E, 0x00}, {0x0F, 0x35}, {0x13, 0x00}, {0x14, 0xF0}, {0x12, 0x81}, {0x15, 0x03},
        {0x16, 0x50}, {0x17, 0xF3}, {0x18, 0x3F},
    };
    for (const auto& r : registers) sid::memWrite(m, static_cast<uint16_t>(0xD400 + r[0]), r[1]);
}

void measureRefills(benchmark::State& state, sid::SidMachine& m) {
    static int16_t buffer[sid::BUFFER_BYTES / 2];
    double total = 0;
    for (auto _ : state) {
        total += bench::timedIteration(state, [&] {
            for (uint32_t k = 0; k < sid::FRAMES_PER_BUFFER; ++k)
                sid::renderFrame(m, buffer + k * sid::FRAME_SAMPLES, sid::FRAME_SAMPLES);
            benchmark::DoNotOptimize(buffer);
        });
    }
    state.counters["cpu_share"] = total / static_cast<double>(state.iterations()) / REFILL_SECONDS;
}

void BM_SidRefillSynthetic(benchmark::State& state) {
    auto m = std::make_unique<sid::SidMachine>();
    loadSyntheticTune(*m);
    measureRefills(state, *m);
}
BENCHMARK(BM_SidRefillSynthetic)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SidRefillTune(benchmark::State& state, uint32_t n) {
    const sid::TuneEntry* entry = sid::tuneEntry(n);
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, sid::SAMPLE_RATE);
    sid::psidLoad(*m, entry->image, entry->length);
    sid::tuneInit(*m, entry->song);
    measureRefills(state, *m);
}

// Only the tunes this build carries.
const bool TUNES_REGISTERED = [] {
    for (uint32_t n = 1; n <= 12; ++n)
        if (sid::tuneEntry(n)->image)
            benchmark::RegisterBenchmark(("BM_SidRefillTune/" + std::to_string(n)).c_str(),
                                         BM_SidRefillTune, n)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

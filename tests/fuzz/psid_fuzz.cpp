// Fuzz entry of the tune player: a PSID image loaded into a fresh machine, its init routine and a
// few play calls with synthesis, each routine ended by a step limit if it hangs. Most mutated
// images hang, so the limit is lowered to twice the longest routine of the embedded tunes: at the
// player's own it would cost most of the run's time and find nothing a shorter one does not.
// Linked into the libFuzzer target of a FUZZ build and into the replay program of make test.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sid/psid_player.h"

namespace {
constexpr int PLAY_CALLS = 4;
// A PSID's data fits in 64 KB: anything longer only repeats what the cut-off already covers.
constexpr size_t MAX_IMAGE_BYTES = 1 << 17;
constexpr uint32_t STEP_LIMIT = 100000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MAX_IMAGE_BYTES) return 0;
    // One machine for every input (64 KB of memory): machineReset clears all of it.
    static const std::unique_ptr<sid::SidMachine> machine = std::make_unique<sid::SidMachine>();
    sid::machineReset(*machine, sid::SAMPLE_RATE);
    machine->stepLimit = STEP_LIMIT;
    sid::psidLoad(*machine, data, static_cast<uint32_t>(size));
    sid::tuneInit(*machine, 0);
    int16_t tick[sid::FRAME_SAMPLES];
    for (int t = 0; t < PLAY_CALLS; ++t) sid::renderFrame(*machine, tick, sid::FRAME_SAMPLES);
    return 0;
}

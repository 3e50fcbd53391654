// The tune player: the tune table, PSID loading and the tick, on any machine. Nothing here
// touches the audio stream, so offline renderers link without the platform's sound output.
#include "sid/psid_player.h"

#include <array>
#include <cstring>

#include "assets/tunes/embedded_tunes.h"
#include "sid/cpu6502.h"

namespace sid {
namespace {

constexpr uint32_t TUNE_COUNT = 12;

// Every tune starts with its first song, whatever its header asks for.
std::array<TuneEntry, TUNE_COUNT> buildTuneTable() {
    std::array<TuneEntry, TUNE_COUNT> table{};
    for (uint32_t n = 1; n <= TUNE_COUNT; ++n) {
        int tune = static_cast<int>(n);
        table[n - 1] = TuneEntry{assets::tuneImage(tune), assets::tuneImageLength(tune), 0};
    }
    return table;
}

// The header fields the player reads: the data offset's low byte, init and play addresses.
constexpr uint32_t HEADER_BYTES = 14;

}  // namespace

const TuneEntry* tuneEntry(uint32_t n) {
    // Built on first use, so that callers from other files' static initialisers see it filled.
    static const std::array<TuneEntry, TUNE_COUNT> TUNE_TABLE = buildTuneTable();
    if (n < 1 || n > TUNE_COUNT) return nullptr;
    return &TUNE_TABLE[n - 1];
}

void machineReset(SidMachine& m, uint32_t rate) {
    m = SidMachine{};
    synthSetRate(m.chip, rate);
    std::memset(m.memory, 0, sizeof m.memory);
    cpuReset(m);
}

bool psidLoad(SidMachine& m, const uint8_t* image, uint32_t length) {
    std::memset(m.memory, 0, sizeof m.memory);
    m.loadAddress = m.initAddress = m.playAddress = 0;
    if (!image || length < HEADER_BYTES) return false;
    uint32_t dataOffset = image[7];
    if (length < dataOffset + 2) return false;
    m.initAddress = static_cast<uint16_t>(image[10] << 8 | image[11]);
    m.playAddress = static_cast<uint16_t>(image[12] << 8 | image[13]);
    // The load address is always the data's first two bytes, whatever the header says.
    m.loadAddress = static_cast<uint16_t>(image[dataOffset] | image[dataOffset + 1] << 8);
    uint32_t bytes = length - dataOffset - 2;
    uint32_t room = 0x10000 - m.loadAddress;
    std::memcpy(m.memory + m.loadAddress, image + dataOffset + 2, bytes < room ? bytes : room);
    // Without a play address the init routine installs its interrupt handler in the vector.
    if (m.playAddress == 0) {
        cpuRun(m, m.initAddress, 0);
        m.playAddress = static_cast<uint16_t>(m.memory[0x0314] | m.memory[0x0315] << 8);
    }
    return true;
}

void tuneInit(SidMachine& m, uint8_t song) {
    if (cpuRun(m, m.initAddress, song) >= m.stepLimit) m.initHung = true;
}

void renderFrame(SidMachine& m, int16_t* samples, uint32_t count) {
    if (!m.playHung && cpuRun(m, m.playAddress, 0) >= m.stepLimit) m.playHung = true;
    synthRender(m.chip, m.memory, samples, count);
}

}  // namespace sid

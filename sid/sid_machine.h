// The machine a tune runs on: the 6502's registers, 64 KB of memory, the sound chip and the tune's
// addresses. The interpreter (cpu6502.h) and the player (psid_player.h) both work on it; a test
// builds one of its own. Whoever renders owns the machine (see psid_player.h for the threads).
#pragma once
#include <cstdint>

#include "sid/sid_synth.h"

namespace sid {

struct Cpu6502 {
    uint8_t a = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t s = 0xFF;
    uint8_t p = 0;
    uint16_t pc = 0;
};

// A routine that has not returned after this many instructions has hung (the longest embedded
// routine takes about 50000); cpuRun then ends it as if it had returned. A machine may set a
// lower limit of its own (SidMachine::stepLimit).
constexpr uint32_t CPU_STEP_LIMIT = 3000000;

struct SidMachine {
    SidChip chip;
    Cpu6502 cpu;
    uint8_t memory[65536] = {};
    uint16_t loadAddress = 0;
    uint16_t initAddress = 0;
    uint16_t playAddress = 0;
    uint32_t stepLimit = CPU_STEP_LIMIT;
    // Set when a routine ran for the whole step limit. A play routine that did is not called
    // again: each call would cost the limit again, more than a tick's time, on the thread that
    // renders. The chip goes on sounding as the routine left it.
    bool initHung = false;
    bool playHung = false;
};

}  // namespace sid

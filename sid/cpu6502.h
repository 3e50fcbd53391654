// The 6502 interpreter that runs the tunes: the official NMOS instruction set over a flat 64 KB
// memory in the player's machine, with the sound chip's address range routed to the synthesis.
// No cycles, interrupts, timers or decimal mode. Runs on the caller's thread (see psid_player.h).
#pragma once
#include <cstdint>

#include "sid/sid_machine.h"

namespace sid {

// The RAM byte at address; reads have no side effects, also in the chip's range.
uint8_t memRead(const SidMachine& m, uint16_t address);

// Stores into RAM, except $D400-$D7FF, which goes to the chip (register address & $1F, and the
// sample channel above $D418) and leaves RAM unchanged.
void memWrite(SidMachine& m, uint16_t address, uint8_t value);

// A = X = Y = P = 0, S = $FF.
void cpuReset(SidMachine& m);

// Executes the instruction at PC. BRK sets PC to 0; bytes that are no official opcode are one-byte
// no-ops.
void cpuStep(SidMachine& m);

// Calls the routine at address with A = a and runs it until it returns (PC ends at 1), executes
// BRK or jumps to $0000/$0001 (PC ends at 0 or 1), or the machine's step limit of instructions
// has run (PC is then set to 1). Returns the number of instructions executed: the limit itself
// for a routine that was ended there.
uint32_t cpuRun(SidMachine& m, uint16_t address, uint8_t a);

}  // namespace sid

// The shell's clocks and flags that the intro and reader read: one record, written by the shell's
// loops (and the page wipes, the quit button), all on the main thread.
#pragma once
#include <cstdint>

namespace content {

// Units a second: of the reader clock, of the intro clock and of the intro's frame step.
constexpr double READER_CLOCK_RATE = 250;
constexpr double INTRO_CLOCK_RATE = 50;
constexpr double INTRO_STEP_RATE = 250;

struct ShellState {
    uint32_t currentTune = 1;     // SID tune of the intro, 1..12
    double introFrameStep = 0.0;  // last intro frame's duration in seconds x INTRO_STEP_RATE
    double introPhase = 0.0;      // intro clock, INTRO_CLOCK_RATE units per second
    double readerPhase = 0.0;     // reader clock, READER_CLOCK_RATE units per second
    int quitRequested = 0;        // 1 ends the reader loop
};

ShellState& shellState();

// Back to the start values.
void resetShellState();

}  // namespace content

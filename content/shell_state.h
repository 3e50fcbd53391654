// The shell's clocks and flags that the intro and reader read: one record, written by the shell's
// loops (and the page wipes, the quit button), all on the main thread.
#pragma once
#include <cstdint>

namespace content {

struct ShellState {
    uint32_t currentTune = 1;     // SID tune of the intro, 1..12
    double introFrameStep = 0.0;  // last intro frame's duration in seconds x 250
    double introPhase = 0.0;      // intro clock, 50 units per second
    double readerPhase = 0.0;     // reader clock, 250 units per second
    int quitRequested = 0;        // 1 ends the reader loop
};

ShellState& shellState();

// Back to the start values.
void resetShellState();

}  // namespace content

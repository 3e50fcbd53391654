// The intro's tune player: PSID loading into a machine (sid_machine.h), the twelve embedded tunes
// and their selection. selectTune runs on the main thread; renderFrame also runs on the audio
// completion thread while a stream plays (the stream keeps the two apart, see audio_stream.h).
#pragma once
#include <cstdint>

#include "sid/sid_machine.h"

namespace sid {

struct TuneEntry {
    const uint8_t* image = nullptr;  // null while the build has no such tune
    uint32_t length = 0;
    uint8_t song = 0;  // handed to the init routine in A
};

constexpr uint32_t SAMPLE_RATE = 44100;
constexpr uint32_t FRAME_SAMPLES = 882;  // one 50 Hz tick

// Tune n (1..12) of the table; null for any other n.
const TuneEntry* tuneEntry(uint32_t n);

// Stops the stream; then, for n in 1..12 with an image, rebuilds the machine for tune n and starts
// its stream. Any other n, or a tune without an image, only stops.
void selectTune(uint32_t n);

// Stops the stream, rebuilds the player's machine for the image (reset, load, init with song)
// and starts and resumes a new stream. selectTune's path for a tune of the table.
void playTune(const uint8_t* image, uint32_t length, uint8_t song);

// Clears the whole machine and sets the synthesis up for rate samples per second.
void machineReset(SidMachine& m, uint32_t rate);

// Loads a PSID image: clears memory, copies the data to the load address in its first two bytes
// (data past $FFFF is cut off) and takes the init and play addresses from the header; with play
// address 0, runs init once and takes the play address from $0314/$0315. An image too short for
// its header or its load address loads nothing, leaves every address 0 and returns false.
bool psidLoad(SidMachine& m, const uint8_t* image, uint32_t length);

// Runs the init routine with A = song. One that hangs is ended at the step limit and noted in
// initHung; the play routine is still called, as a tune may loop in init waiting for interrupts.
void tuneInit(SidMachine& m, uint8_t song);

// One tick: the play routine once (unless it has hung before), then count samples of synthesis.
void renderFrame(SidMachine& m, int16_t* samples, uint32_t count);

// The same on the player's own machine: what the stream renders.
void renderFrame(int16_t* samples, uint32_t count);

}  // namespace sid

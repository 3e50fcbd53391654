// The program's own tune player: its one SidMachine, which selectTune rebuilds on the main thread
// and renderFrame advances on whichever thread the stream renders on; the stream is stopped
// before the machine is touched here.
#include "sid/audio_stream.h"
#include "sid/psid_player.h"

namespace sid {
namespace {

SidMachine machine;

}  // namespace

void selectTune(uint32_t n) {
    const TuneEntry* entry = tuneEntry(n);
    if (entry && entry->image)
        playTune(entry->image, entry->length, entry->song);
    else
        streamStop();
}

void playTune(const uint8_t* image, uint32_t length, uint8_t song) {
    // The old stream is closed, and no refill of it runs, before the machine is touched.
    streamStop();
    machineReset(machine, SAMPLE_RATE);
    psidLoad(machine, image, length);
    tuneInit(machine, song);
    streamStart();
    streamResume();
}

void renderFrame(int16_t* samples, uint32_t count) {
    renderFrame(machine, samples, count);
}

}  // namespace sid

// Playback on the wave device: the ring of 100 mixed blocks in one looping buffer, kept filled by
// a time-critical output thread, and the song position of the block being heard. Start, stop and
// the position run on the main thread; the output thread only mixes.
#pragma once

#include "module/mixer.h"

struct XmSong;

// Stops any playback, puts the song at its start, opens the device, mixes all 100 blocks and
// starts the device and the output thread. False (nothing plays) without a song, without the
// five file callbacks or when the device does not open; the position history then stays until
// the next stop.
bool XmStartPlayback(XmSong* song);

// Stops whichever song plays: returns once no block is being mixed and the output thread has
// ended, with the device closed and the buffers released. False (and nothing done) without a song.
bool XmStopPlayback(XmSong* song);

// Song position of the block being heard; order 0, row 0 when no history exists.
PositionRecord XmAudiblePosition();

// Times since the program started that the device had played the whole ring before the mixer
// refilled it, so that old sound was heard; any thread.
uint32_t XmLateRings();

// Off: XmStartPlayback starts no output thread, and the caller drives the ring with XmPollOutput
// (offline tools over simulated devices). On at start; takes effect at the next start.
void XmSetOutputThreadEnabled(bool on);

// One pass of the output thread's work on the caller's thread: reads the device position and
// mixes every block the device has finished. Does nothing while nothing plays.
void XmPollOutput();

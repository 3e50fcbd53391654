// Small musical XM fixtures written with the tools' XM writer: rendered by the song tests through
// quilltool as a user would, and mixed by the benchmark.
#pragma once
#include "tools/xm_file.h"

// 8 channels, linear table: bass, drums, a lead with envelope and vibrato, chords with arpeggio.
XmFileSong xmChordSong();
// 4 channels, Amiga periods: glides, sample offsets, retriggers, a pattern break and a jump.
XmFileSong xmAmigaSong();
// 32 channels, every one sounding a looped note at its own pitch and panning.
XmFileSong xmWideSong();
// One sustained note of a seamlessly looped sine (forward or ping-pong), for click checks.
XmFileSong xmSineSong(bool pingPong);

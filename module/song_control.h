// The module player's face to the reader: load a module held in memory, play an embedded song,
// stop, start again, release, the channel count and the note a channel plays on the row being
// heard. Main thread.
#pragma once
#include <cstdint>

// Releases any current song, then loads the module at (address, length) through the memory file
// callbacks and makes it the current song. False, leaving no current song, when it does not load.
bool XmLoadModule(const uint8_t* address, int32_t length);

// Stops and releases the current song, loads embedded song n (1..4) and plays it from its start;
// returns its channel count (0 when n names no embedded song).
int PlayModuleSong(int n);

// Starts the current song from its beginning with fresh channels; false without a song or when
// the output does not start (no audio device: the song stays current and silent).
bool XmPlay();

// Stops playback of the current song; returns once the output thread has ended. False without a
// song.
bool XmStop();

// Stops and releases the current song; false without a song.
bool XmFree();

// Channel count of the current song; 0 without a song.
int XmChannelCount();

// Cell of channel c on the row being heard: note in the low byte (0 none, 1..96, 255 key-off),
// instrument in the high byte (0 none). 0 without a song or for c outside 0..channel count - 1.
uint16_t XmChannelNote(int c);

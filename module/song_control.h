// The module player's face to the reader: play an embedded song, stop, start again, release, and
// the note a channel plays on the row being heard. Main thread.
#pragma once
#include <cstdint>

// Stops and releases the song playing, loads embedded song n (1..4) and plays it from its start;
// returns its channel count.
int PlayModuleSong(int n);

// Starts the current song from its beginning; false without a song.
bool XmPlay();

// Stops playback of the current song; false without a song.
bool XmStop();

// Stops and releases the current song; false without a song.
bool XmFree();

// Channel count of the current song.
int XmChannelCount();

// Cell of channel c on the row being heard: note in the low byte, instrument in the high byte.
uint16_t XmChannelNote(int c);

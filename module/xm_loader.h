// The loader that turns an XM file read through a ModuleStream into an XmSong (xm_song.h), and
// frees it again. Loading runs on the caller's thread.
#pragma once
#include <cstdint>

#include "module/xm_song.h"

struct ModuleStream;

// Loads an XM file from the stream's current data; null when it is not a loadable module. The
// stream stays open. A returned song meets what playback relies on (see xm_loader.cpp).
XmSong* XmLoadSong(ModuleStream* stream);

// Releases the song and everything it owns; false for a null song. Never while it plays.
bool XmFreeSong(XmSong* song);

// Serves (address, length) through the memory callbacks and loads it: the song, or null when the
// data is not a loadable module. The stream is closed again before returning.
XmSong* XmLoadSongFromMemory(const uint8_t* address, int32_t length);

// The playback engine: song position, the 32 channel records and the 64 mixing voices, note and
// period arithmetic, envelopes, fadeout, auto-vibrato and the voice update. Everything here runs
// on the thread that mixes (the output thread, or the starting thread while it pre-fills); other
// threads read only pattern cells and position records.
#pragma once
#include <cstdint>

#include "module/channel.h"

// The module-level tables the engine and the mixer share.
XmChannel* XmChannels();  // 32 records
MixVoice* XmVoices();     // 64 records

// Zeroes the 64 voices, each with its index and direction XM_FORWARD. Before XmResetPlayback.
void XmResetVoices();

// Puts the song at order 0, row 0, tick 0 with its default speed and tempo and fresh channels.
void XmResetPlayback(XmSong* song);

// One tick: a new row on tick 0, the continuous effects on the others; updates the voices.
void XmTick(XmSong* song);

// Period of real note n with finetune f in the song's frequency table.
int32_t XmNotePeriod(const XmSong* song, int n, int f);

// Playback frequency in Hz of a period and period offset (period + offset not 0) in the song's
// table; a positive offset raises the pitch with the linear table and lowers it with Amiga periods.
int32_t XmFrequency(const XmSong* song, int32_t period, int32_t offset);

// One tick of the volume (panning false) or panning envelope of the instrument.
void XmEnvelopeStep(XmChannel* channel, const XmInstrument* instrument, bool panning);

// The instrument's auto-vibrato: adds to the period offset and flags pitch.
void XmAutoVibrato(XmChannel* channel, const XmInstrument* instrument);

// Applies the channel's update flags to its voice (trigger hands over to the partner voice).
void XmUpdateVoice(XmChannel* channel, XmSample* sample, const XmSong* song);

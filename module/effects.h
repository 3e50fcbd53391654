// The volume-column commands and the effect commands as the engine carries them out on tick 0 of
// a row and on its later ticks, with their parameter memories. Called only by playback.cpp, on the
// thread that mixes.
#pragma once
#include <cstdint>

#include "module/channel.h"

// Period, volume and panning of a channel before its row was processed (for note delay).
struct XmRowSnapshot {
    int32_t period = 0;
    int32_t volume = 0;
    int32_t panning = 0;
};

// What an effect works on: the song, the channel, its cell, and the instrument and sample the
// engine resolved for the channel on this tick.
struct XmEffectContext {
    XmSong* song = nullptr;
    XmChannel* channel = nullptr;
    const uint8_t* cell = nullptr;
    const XmInstrument* instrument = nullptr;
    XmSample* sample = nullptr;
};

// Volume-column byte b (not 0) on tick 0, and on the later ticks of its row.
void XmVolumeColumnTick0(XmChannel* channel, uint8_t b);
void XmVolumeColumnTick(XmChannel* channel, uint8_t b);

// The cell's effect on tick 0 (before: the channel as it was before the row), and later.
void XmEffectTick0(const XmEffectContext& e, const XmRowSnapshot& before);
void XmEffectTick(const XmEffectContext& e);

// Shared steps: glide towards the target; vibrato offset from the current position (the position
// is not moved); tremolo offset and position move; tremor on/off step.
void XmTonePortamento(XmChannel* channel);
void XmVibrato(XmChannel* channel);
void XmTremolo(XmChannel* channel);
void XmTremor(XmChannel* channel);

// The channel and voice records, and the steps the engine and the effects both take on them: the
// tempo, the Amiga period of a note and an instrument's fresh start. Runs on the thread that mixes
// (see playback.h).
#pragma once
#include <cstdint>

#include "module/xm_song.h"

constexpr int XM_OUTPUT_RATE = 44100;
constexpr int XM_VOICES = 2 * XM_MAX_CHANNELS;

// Update flags of a channel.
constexpr uint8_t XM_FLAG_PITCH = 1;
constexpr uint8_t XM_FLAG_VOLUME = 2;
constexpr uint8_t XM_FLAG_PANNING = 4;
constexpr uint8_t XM_FLAG_TRIGGER = 8;
constexpr uint8_t XM_FLAG_RESTART = 32;

// A voice's direction through its sample: ping-pong loops turn it round.
constexpr int32_t XM_FORWARD = 1;
constexpr int32_t XM_BACKWARD = 2;

// One sounding voice. Channel c owns voices c and c + 32 and uses them in turn.
struct MixVoice {
    int32_t index = 0;
    int32_t volume = 0;
    int32_t panning = 0;
    uint32_t startOffset = 0;
    const XmSample* sample = nullptr;  // null: silent
    int32_t leftTarget = 0, rightTarget = 0;
    uint64_t position = 0;  // 32.32 samples
    uint64_t step = 0;      // 32.32 samples per output frame
    int32_t direction = XM_FORWARD;
    int32_t lastLeftTarget = 0, lastRightTarget = 0;
    int32_t currentLeftGain = 0, currentRightGain = 0;  // 8.8
    float leftIncrement = 0, rightIncrement = 0;
    int32_t rampFramesLeft = 0;
};

// One pattern column's state.
struct XmEnvelopeState {
    int32_t tick = 0;
    int32_t nextPoint = 0;
    int32_t value16 = 0;  // 16.16
    int32_t value = 0;
    int32_t step16 = 0;   // 16.16
    uint8_t finished = 0;
};

struct XmChannel {
    uint8_t note = 0;  // 0-based
    uint8_t updateFlags = 0;
    MixVoice* voice = nullptr;
    XmSample* sample = nullptr;
    int32_t period = 0;
    int32_t volume = 0;
    int32_t panning = 0;
    int32_t volumeOffset = 0;
    int32_t periodOffset = 0;
    XmEnvelopeState volumeEnvelope;
    XmEnvelopeState panningEnvelope;
    int32_t fadeoutVolume = 0;  // 65536 = full
    int32_t autoVibratoPosition = 0;
    int32_t autoVibratoSweep = 0;
    uint8_t keyOff = 0;
    uint8_t instrument = 0;  // 0-based
    uint8_t realNote = 0;
    int32_t notePeriod = 0;
    uint8_t previousEffect = 0;
    int32_t sampleOffsetMemory = 0;
    uint8_t portaDownMemory = 0, portaUpMemory = 0;
    uint8_t extraFineDownMemory = 0, extraFineUpMemory = 0;
    uint8_t volumeSlideMemory = 0, panningSlideMemory = 0;
    uint8_t retriggerAction = 0, retriggerInterval = 0;
    int32_t tonePortaTarget = 0;
    uint8_t tonePortaSpeed = 0;
    int8_t vibratoPosition = 0;
    uint8_t vibratoSpeed = 0, vibratoDepth = 0;
    int8_t tremoloPosition = 0;
    uint8_t tremoloSpeed = 0, tremoloDepth = 0;
    uint8_t tremorCounter = 0, tremorOn = 0, tremorOff = 0;
    int32_t patternLoopRow = 0, patternLoopCounter = 0;
    uint8_t waveformControl = 0;
    uint8_t fineVolumeMemory = 0, finePortaUpMemory = 0, finePortaDownMemory = 0;
    // The voice step last worked out, and what it was worked out from: its exponential is the
    // dearest call of a tick, and most ticks leave the period as it was.
    bool stepKnown = false;
    int16_t stepSongFlags = 0;
    int32_t stepPeriod = 0, stepPeriodOffset = 0;
    uint64_t step = 0;
};

// Samples per tick for bpm: floor(44100 x 2.5 / bpm) for 1..255 (bpm below 1 counts as 1).
void XmSetTempo(XmSong* song, int bpm);

// Amiga period of real note n with finetune f (-128..127).
int32_t XmAmigaPeriod(int n, int f);

// Fresh volume, panning, envelopes, fadeout and wave positions for a new instrument.
void XmResetInstrument(XmChannel* channel, const XmSample* sample);

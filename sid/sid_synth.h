// The sound chip model: three voices with ADSR envelopes, the state-variable filter, the master
// volume and the 4-bit sample channel, all integer arithmetic at the output rate. A SidChip is a
// plain record inside the player's machine; the processor writes it, the player renders it. Which
// thread runs these depends on the caller (see psid_player.h); nothing here locks.
#pragma once
#include <cstdint>

namespace sid {

// What the program writes into the chip's registers, as written.
struct VoiceRegisters {
    uint16_t frequency = 0;
    uint16_t pulseWidth = 0;
    uint8_t control = 0;
    uint8_t attackDecay = 0;
    uint8_t sustainRelease = 0;
};

struct SidRegisters {
    VoiceRegisters voices[3];
    uint8_t cutoffLow = 0;
    uint8_t cutoffHigh = 0;
    uint8_t resonanceRouting = 0;
    uint8_t modeVolume = 0;
};

struct SidVoice {
    uint32_t frequencyStep = 0;
    uint32_t pulseThreshold = 0;
    uint8_t control = 0;
    uint8_t filtered = 0;
    int32_t attackStep = 0;
    int32_t decayStep = 0;
    int32_t sustain = 0;
    int32_t releaseStep = 0;
    uint32_t counter = 0;        // 28-bit phase accumulator
    int32_t level = 0;           // envelope, 0..$FFFFFF
    uint8_t envelopePhase = 0;   // 0 attack, 1 decay, 2 sustain, 3 release
    uint32_t noisePosition = 0;  // counter >> 23 when the noise register was last clocked
    uint32_t noiseRegister = 0;
    uint8_t noiseOutput = 0;
};

struct SidFilter {
    int32_t coefficient = 0;  // 16.16 fixed point, at most 1.0
    uint8_t lowPass = 0;
    uint8_t bandPass = 0;
    uint8_t highPass = 0;
    uint8_t voice3On = 0;
    int32_t volume = 0;
    int32_t damping = 0;
    int32_t high = 0;
    int32_t band = 0;
    int32_t low = 0;
};

// The extra registers above the chip's own that play 4-bit samples out of 6502 memory.
struct SampleChannel {
    uint32_t latchedPeriod = 0;
    uint32_t latchedOrder = 0;
    uint32_t latchedStart = 0;
    uint32_t latchedEnd = 0;
    uint32_t latchedRepeatCount = 0;
    uint32_t latchedRepeatAddress = 0;
    uint32_t active = 0;
    uint32_t position = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t repeatAddress = 0;
    uint32_t fraction = 0;
    uint32_t period = 0;
    uint32_t repeatCount = 0;
    uint32_t order = 0;
    int32_t nibble = 0;
    int32_t value = 0;  // the sample value being heard
};

struct SidChip {
    SidRegisters registers;
    SidVoice voices[3];
    SidFilter filter;
    uint32_t frequencyMultiplier = 0;
    uint32_t filterMultiplier = 0;
    uint32_t mixingRate = 0;
    int32_t attackSteps[16] = {};
    int32_t decayReleaseSteps[16] = {};
    SampleChannel sample;
};

// Sets the chip up for an output rate (samples per second, > 0): multipliers and rate tables;
// clears the registers, voices and filter, leaving every voice in attack at level 0.
void synthSetRate(SidChip& chip, uint32_t rate);

// A write to chip register 0..31 (25..31 are ignored). A control write gates the envelope at once;
// everything else reaches the sound at the next synthRender.
void sidWrite(SidChip& chip, uint32_t reg, uint8_t value);

// A write to the sample channel's registers at a full address ($D41D control, the latches at
// $D41E/F, $D43D-F, $D45D/E, $D47D-F); every other address is ignored.
void sampleWrite(SidChip& chip, uint32_t address, uint8_t value);

// Writes count samples; the sample channel reads its nibbles from memory (64 KB). The output is
// the low 16 bits of the mix: loud mixes wrap rather than clip.
void synthRender(SidChip& chip, const uint8_t* memory, int16_t* samples, uint32_t count);

}  // namespace sid

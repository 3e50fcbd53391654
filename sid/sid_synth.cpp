// The sound chip model: register writes, the per-sample voice, envelope and filter arithmetic,
// and the sample channel. State lives in the caller's SidChip; this file owns none. It runs on
// whichever thread renders (main thread while priming, audio completion thread while playing).
#include "sid/sid_synth.h"

namespace sid {
namespace {

// Envelope times per rate nibble, in seconds, from which the per-sample steps are built.
constexpr float ATTACK_TIMES[16] = {
    0.0022528607f, 0.008009958f, 0.015769605f, 0.023779562f, 0.037296366f, 0.05506846f,
    0.06683309f,   0.0783474f,   0.09812198f,  0.24455403f,  0.48910806f,  0.7824727f,
    0.97771543f,   2.933647f,    4.889078f,    7.822725f};
constexpr float DECAY_RELEASE_TIMES[16] = {
    0.008917777f, 0.024594052f, 0.04841859f, 0.07301167f, 0.11451247f, 0.16907835f,
    0.20519944f,  0.24055198f,  0.30126613f, 0.75085825f, 1.5017155f,  2.4024367f,
    3.001893f,    9.007214f,    15.010998f,  24.018211f};

constexpr uint32_t PHASE_MASK = 0x0FFFFFFF;
constexpr int32_t FULL_LEVEL = 0xFFFFFF;
constexpr int32_t RELEASE_FLOOR = 0x40000;  // a released voice keeps sounding at 1/64
constexpr uint32_t NOISE_SEED = 0xFFFFFF;
constexpr uint32_t PAL_CLOCK = 985248;  // Hz, the sample channel's period unit
// The oscillators count a frequency register r at a chip clock of 992 kHz, a round figure near the
// PAL clock, into a 28-bit counter: four bits finer than the chip's own 24, so one output sample
// adds r x 992000 x 16 / rate (15872000 / rate, rounded down once).
constexpr uint32_t CHIP_CLOCK = 992000;
constexpr int COUNTER_EXTRA_BITS = 4;

constexpr uint8_t GATE = 0x01, SYNC = 0x02, RING = 0x04, TEST = 0x08;
constexpr uint8_t TRIANGLE = 0x10, SAWTOOTH = 0x20, PULSE = 0x40, NOISE = 0x80;

// The filter's arithmetic is 32-bit two's complement that wraps; signed overflow is undefined in
// C++, so it goes through unsigned values.
int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

void refreshVoice(SidChip& chip, int v) {
    const VoiceRegisters& r = chip.registers.voices[v];
    SidVoice& voice = chip.voices[v];
    voice.frequencyStep = r.frequency * chip.frequencyMultiplier;
    voice.pulseThreshold = static_cast<uint32_t>(r.pulseWidth & 0xFFF) << 16;
    voice.control = r.control;
    voice.filtered = (chip.registers.resonanceRouting >> v) & 1;
    voice.attackStep = chip.attackSteps[r.attackDecay >> 4];
    voice.decayStep = chip.decayReleaseSteps[r.attackDecay & 15];
    voice.sustain = r.sustainRelease & 0xF0;
    voice.releaseStep = chip.decayReleaseSteps[r.sustainRelease & 15];
}

void refreshFilter(SidChip& chip) {
    const SidRegisters& r = chip.registers;
    SidFilter& f = chip.filter;
    uint32_t cutoff = (static_cast<uint32_t>(r.cutoffHigh) << 3) | (r.cutoffLow & 7);
    uint32_t coefficient = cutoff * chip.filterMultiplier;
    f.coefficient = static_cast<int32_t>(coefficient > 65536 ? 65536 : coefficient);
    f.lowPass = (r.modeVolume >> 4) & 1;
    f.bandPass = (r.modeVolume >> 5) & 1;
    f.highPass = (r.modeVolume >> 6) & 1;
    f.voice3On = (r.modeVolume & 0x80) ? 0 : 1;
    f.volume = r.modeVolume & 15;
    // 1.2 and 0.04 in 16.16: damping runs from 307 (resonance 0) to 153 (resonance 15).
    f.damping = (78643 - 2621 * (r.resonanceRouting >> 4)) >> 8;
}

void stepEnvelope(SidVoice& voice) {
    int32_t sustainLevel = voice.sustain << 16;
    switch (voice.envelopePhase) {
        case 0:
            voice.level += voice.attackStep;
            if (voice.level >= FULL_LEVEL) {
                voice.level = FULL_LEVEL;
                voice.envelopePhase = 1;
            }
            break;
        case 1:
            voice.level -= voice.decayStep;
            if (voice.level <= sustainLevel) {
                voice.level = sustainLevel;
                voice.envelopePhase = 2;
            }
            break;
        case 2:
            // A changed sustain level is met by the next decay step, upwards as well.
            if (voice.level != sustainLevel) voice.envelopePhase = 1;
            break;
        default:
            voice.level -= voice.releaseStep;
            if (voice.level < RELEASE_FLOOR) voice.level = RELEASE_FLOOR;
            break;
    }
}

void clockNoise(SidVoice& voice) {
    uint32_t position = voice.counter >> 23;
    if (position == voice.noisePosition) return;
    voice.noisePosition = position;
    uint32_t r = voice.noiseRegister;
    voice.noiseRegister = (r << 1) | (((r >> 22) ^ (r >> 17)) & 1);
    r = voice.noiseRegister;
    voice.noiseOutput = static_cast<uint8_t>(
        (((r >> 22) & 1) << 7) | (((r >> 20) & 1) << 6) | (((r >> 16) & 1) << 5) |
        (((r >> 13) & 1) << 4) | (((r >> 11) & 1) << 3) | (((r >> 7) & 1) << 2) |
        (((r >> 4) & 1) << 1) | ((r >> 2) & 1));
}

// One voice for one sample; returns its output, -512..507.
int32_t stepVoice(SidVoice& voice, const SidVoice& reference) {
    voice.counter = (voice.counter + voice.frequencyStep) & PHASE_MASK;
    if (voice.control & TEST) {
        voice.counter = 0;
        voice.noisePosition = 0;
        voice.noiseRegister = NOISE_SEED;
    }
    // The reference's counter is below its step exactly when it wrapped during this sample.
    if ((voice.control & SYNC) && reference.counter < reference.frequencyStep)
        voice.counter = (reference.counter * voice.frequencyStep) / reference.frequencyStep;

    uint32_t triangle = (voice.counter >> 19) & 0xFF;
    if (voice.counter & 0x08000000) triangle ^= 0xFF;
    uint32_t sawtooth = (voice.counter >> 20) & 0xFF;
    uint32_t pulse = voice.counter <= voice.pulseThreshold ? 0xFF : 0x00;
    clockNoise(voice);
    if ((voice.control & RING) && reference.counter < 0x08000000) triangle ^= 0xFF;

    uint32_t wave = 0xFF;
    if (voice.control & TRIANGLE) wave = triangle;
    if (voice.control & SAWTOOTH) wave &= sawtooth;
    if (voice.control & PULSE) wave &= pulse;
    if (voice.control & NOISE) wave &= voice.noiseOutput;

    stepEnvelope(voice);
    return (static_cast<int32_t>(wave) - 128) * voice.level >> 22;
}

int32_t filterStep(SidFilter& f, int32_t input) {
    f.high = wrapSub(wrapSub(wrapMul(input, 65536), wrapMul(f.band >> 8, f.damping)), f.low);
    f.band = wrapAdd(f.band, wrapMul(f.coefficient >> 8, f.high >> 8));
    f.low = wrapAdd(f.low, wrapMul(f.coefficient >> 8, f.band >> 8));
    int32_t out = 0;
    if (f.lowPass) out += f.low >> 16;
    if (f.bandPass) out += f.band >> 16;
    if (f.highPass) out += f.high >> 16;
    return out;
}

// Advances the sample channel by one nibble.
void stepNibble(SampleChannel& s) {
    if (s.order == 0) {
        if (++s.nibble == 2) {
            s.nibble = 0;
            ++s.position;
        }
    } else if (--s.nibble < 0) {
        s.nibble = 1;
        ++s.position;
    }
    // A sample with a repeat count loops from its repeat address that many more times.
    if (s.position >= s.end && s.repeatCount != 0) {
        --s.repeatCount;
        s.position = s.repeatAddress;
    }
}

int32_t sampleMix(SidChip& chip, const uint8_t* memory, int32_t x) {
    SampleChannel& s = chip.sample;
    // A period of 0 has no rate to step at: such a channel stays silent.
    if (!s.active || s.position >= s.end || s.position < s.start || s.period == 0) return x;
    int32_t result = wrapAdd(x, s.value);
    s.fraction += PAL_CLOCK / s.period;
    if (s.fraction > chip.mixingRate) {
        s.fraction %= chip.mixingRate;
        stepNibble(s);
        uint8_t byte = memory[s.position & 0xFFFF];
        s.value = (((s.nibble == 1 ? byte >> 4 : byte) & 15) - 7) * 1024;
    }
    return result;
}

}  // namespace

void synthSetRate(SidChip& chip, uint32_t rate) {
    chip.mixingRate = rate;
    chip.frequencyMultiplier = (CHIP_CLOCK << COUNTER_EXTRA_BITS) / rate;
    chip.filterMultiplier = 1411200 / rate;  // 21.533203125 in 16.16, per output rate
    chip.sample.fraction = 0;
    for (int i = 0; i < 16; ++i) {
        chip.attackSteps[i] =
            static_cast<int32_t>(16777216.0 / (static_cast<double>(ATTACK_TIMES[i]) * rate));
        chip.decayReleaseSteps[i] =
            static_cast<int32_t>(16777216.0 / (static_cast<double>(DECAY_RELEASE_TIMES[i]) * rate));
    }
    chip.registers = SidRegisters{};
    for (SidVoice& voice : chip.voices) voice = SidVoice{.noiseRegister = NOISE_SEED};
    chip.filter = SidFilter{};
}

void sidWrite(SidChip& chip, uint32_t reg, uint8_t value) {
    if (reg < 21) {
        VoiceRegisters& r = chip.registers.voices[reg / 7];
        SidVoice& voice = chip.voices[reg / 7];
        auto setLow = [value](uint16_t& f) { f = static_cast<uint16_t>((f & 0xFF00) | value); };
        auto setHigh = [value](uint16_t& f) { f = static_cast<uint16_t>((f & 0xFF) | value << 8); };
        switch (reg % 7) {
            case 0: setLow(r.frequency); break;
            case 1: setHigh(r.frequency); break;
            case 2: setLow(r.pulseWidth); break;
            case 3: setHigh(r.pulseWidth); break;
            case 4:
                r.control = value;
                // The gate acts at once: off releases from any phase, on restarts a released
                // voice from its current level and leaves a sounding one alone.
                if (!(value & GATE))
                    voice.envelopePhase = 3;
                else if (voice.envelopePhase == 3)
                    voice.envelopePhase = 0;
                break;
            case 5: r.attackDecay = value; break;
            default: r.sustainRelease = value; break;
        }
        return;
    }
    switch (reg) {
        case 21: chip.registers.cutoffLow = value; break;
        case 22: chip.registers.cutoffHigh = value; break;
        case 23: chip.registers.resonanceRouting = value; break;
        case 24: chip.registers.modeVolume = value; break;
        default: break;
    }
}

void sampleWrite(SidChip& chip, uint32_t address, uint8_t value) {
    SampleChannel& s = chip.sample;
    auto setLow = [value](uint32_t& field) { field = (field & 0xFF00) | value; };
    auto setHigh = [value](uint32_t& field) { field = (field & 0x00FF) | (value << 8); };
    switch (address) {
        case 0xD41E: setLow(s.latchedStart); break;
        case 0xD41F: setHigh(s.latchedStart); break;
        case 0xD43D: setLow(s.latchedEnd); break;
        case 0xD43E: setHigh(s.latchedEnd); break;
        case 0xD43F: s.latchedRepeatCount = value; break;
        case 0xD45D: setLow(s.latchedPeriod); break;
        case 0xD45E: setHigh(s.latchedPeriod); break;
        case 0xD47D: s.latchedOrder = value; break;
        case 0xD47E: setLow(s.latchedRepeatAddress); break;
        case 0xD47F: setHigh(s.latchedRepeatAddress); break;
        case 0xD41D:
            s.repeatCount = s.latchedRepeatCount;
            s.position = s.start = s.latchedStart;
            s.end = s.latchedEnd;
            s.repeatAddress = s.latchedRepeatAddress;
            s.period = s.latchedPeriod;
            s.order = s.latchedOrder;
            if (value == 0xFD) s.active = 0;
            if (value == 0xFE || value == 0xFF) s.active = 1;
            break;
        default: break;
    }
}

void synthRender(SidChip& chip, const uint8_t* memory, int16_t* samples, uint32_t count) {
    for (int v = 0; v < 3; ++v) refreshVoice(chip, v);
    refreshFilter(chip);
    SidFilter& f = chip.filter;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t direct = 0, filterInput = 0;
        // Each voice's reference is the one before it, cyclically: voice 1 sees voice 3's
        // counter from the previous sample, voices 2 and 3 see theirs already advanced.
        for (int v = 0; v < 3; ++v) {
            int32_t out = stepVoice(chip.voices[v], chip.voices[(v + 2) % 3]);
            if (v == 2 && !f.voice3On) continue;
            (chip.voices[v].filtered ? filterInput : direct) += out;
        }
        int32_t filtered = filterStep(f, filterInput);
        int32_t out = sampleMix(chip, memory, wrapMul(direct + filtered, f.volume));
        samples[i] = static_cast<int16_t>(static_cast<uint16_t>(out));
    }
}

}  // namespace sid

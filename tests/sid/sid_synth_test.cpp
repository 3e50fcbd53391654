// The sound chip model: rate tables, waveforms, envelopes, sync and ring, filter, volume, the
// 16-bit wrap and the sample channel, checked sample by sample on small register set-ups.
#include "sid/sid_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Synth {
    sid::SidChip chip;
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536);

    Synth() { sid::synthSetRate(chip, 44100); }

    // Writes registers as (register, value) pairs.
    void write(std::initializer_list<std::pair<uint32_t, uint8_t>> writes) {
        for (auto [reg, value] : writes) sid::sidWrite(chip, reg, value);
    }
    // After a reset every voice is in attack, so a voice without a waveform ramps up as a DC
    // byte of $FF; holding a voice in sustain at level 0 keeps it out of the mix.
    void silence(std::initializer_list<int> voices) {
        for (int v : voices) {
            chip.voices[v].envelopePhase = 2;
            chip.voices[v].level = 0;
        }
    }
    std::vector<int16_t> render(uint32_t count) {
        std::vector<int16_t> out(count);
        sid::synthRender(chip, memory.data(), out.data(), count);
        return out;
    }
};

// Voice registers: 7 x voice + field.
constexpr uint32_t FREQ_LO = 0, FREQ_HI = 1, PW_LO = 2, PW_HI = 3, CONTROL = 4, AD = 5, SR = 6;
constexpr uint32_t CUTOFF_LO = 21, CUTOFF_HI = 22, RES_ROUTING = 23, MODE_VOLUME = 24;

TEST(SidSynth, RateTablesAndMultipliersAt44100) {
    const int32_t attack[16] = {168867, 47495, 24124, 15998, 10200, 6908, 5692, 4855,
                                3877,   1555,  777,   486,   389,   129,  77,   48};
    const int32_t decay[16] = {42660, 15468, 7857, 5210, 3322, 2250, 1853, 1581,
                               1262,  506,   253,  158,  126,  42,   25,   15};
    Synth s;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(s.chip.attackSteps[i], attack[i]) << i;
        EXPECT_EQ(s.chip.decayReleaseSteps[i], decay[i]) << i;
    }
    EXPECT_EQ(s.chip.frequencyMultiplier, 359u);
    EXPECT_EQ(s.chip.filterMultiplier, 32u);
    for (const sid::SidVoice& v : s.chip.voices) {
        EXPECT_EQ(v.envelopePhase, 0);
        EXPECT_EQ(v.level, 0);
        EXPECT_EQ(v.noiseRegister, 0xFFFFFFu);
    }
}

TEST(SidSynth, FrequencyAndCutoffReachTheirLargestSteps) {
    Synth s;
    s.write({{FREQ_LO, 0xFF}, {FREQ_HI, 0xFF}, {CUTOFF_LO, 0x07}, {CUTOFF_HI, 0xFF}});
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].frequencyStep, 23527065u);
    EXPECT_EQ(s.chip.voices[0].counter, 23527065u);
    EXPECT_EQ(s.chip.filter.coefficient, 65504);
}

// One sample of voice 1 alone at volume 1, its counter and level preset: the waveform byte
// scaled by the level shows directly.
TEST(SidSynth, WaveformsTestBitAndRingModulation) {
    struct Case {
        const char* name;
        uint8_t control;
        uint32_t counter;          // voice 1 before the sample (frequency 0)
        uint32_t voice3Counter;    // ring modulation's reference
        int16_t expected;          // at level $FFFFFF
    };
    const Case cases[] = {
        {"no waveform gives $FF", 0x01, 0x0000000, 0, 507},
        {"sawtooth top", 0x21, 0xFFFFFFF, 0, (255 - 128) * 0xFFFFFF >> 22},
        {"sawtooth middle", 0x21, 0x8000000, 0, 0},
        {"triangle rising", 0x11, 0x4000000, 0, 0},
        {"triangle falls after bit 27", 0x11, 0x8000000, 0, (255 - 128) * 0xFFFFFF >> 22},
        {"pulse high up to the threshold", 0x41, 0x0800000, 0, 507},
        {"pulse low above it", 0x41, 0x0800001, 0, -512},
        {"saw AND pulse", 0x61, 0x0800000, 0, (8 - 128) * 0xFFFFFF >> 22},
        {"test bit: triangle 0", 0x19, 0x5000000, 0, -512},
        {"test bit: sawtooth 0", 0x29, 0x5000000, 0, -512},
        {"test bit: pulse $FF", 0x49, 0xF000000, 0, 507},
        {"ring inverts while reference bit 27 is clear", 0x15, 0x0000000, 0x7FFFFFF, 507},
        {"ring leaves it when bit 27 is set", 0x15, 0x0000000, 0x8000000, -512},
    };
    for (const Case& c : cases) {
        Synth s;
        s.silence({1, 2});
        s.write({{PW_LO, 0x80}, {CONTROL, c.control}, {MODE_VOLUME, 0x01}});
        s.chip.voices[0].counter = c.counter;
        s.chip.voices[2].counter = c.voice3Counter;
        s.chip.voices[0].level = 0xFFFFFF;  // attack keeps it there for this sample
        EXPECT_EQ(s.render(1)[0], c.expected) << c.name;
    }
}

TEST(SidSynth, TestBitResetsTheNoiseRegister) {
    Synth s;
    s.write({{FREQ_HI, 0x40}, {CONTROL, 0x81}});
    s.render(200);
    EXPECT_NE(s.chip.voices[0].noiseRegister, 0xFFFFFFu);
    s.write({{CONTROL, 0x89}});
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].counter, 0u);
    EXPECT_EQ(s.chip.voices[0].noiseRegister, 0xFFFFFFu);
}

TEST(SidSynth, NoiseClocksOncePerChangeOfTheCounterTop) {
    // Step 1470464: the counter's top bits change every 5.7 samples. The register starts at
    // $FFFFFF, so taps 22 and 17 shift in 0 until the zeros reach bit 17 at the 18th clock.
    struct Case {
        uint32_t samples, clocks, reg;
        uint8_t output;
    };
    const Case cases[] = {
        {5, 0, 0xFFFFFF, 0x00},
        {6, 1, 0x1FFFFFE, 0xFF},
        {18, 3, 0x7FFFFF8, 0xFE},
        {29, 5, 0x1FFFFFE0, 0xFC},
        {109, 19, 0xFFFFFFu << 19 | 1, 0xC0},
    };
    for (const Case& c : cases) {
        Synth s;
        s.write({{FREQ_HI, 0x10}, {CONTROL, 0x81}});
        s.render(c.samples);
        EXPECT_EQ(s.chip.voices[0].noisePosition, c.clocks) << c.samples;
        EXPECT_EQ(s.chip.voices[0].noiseRegister, c.reg) << c.samples;
        EXPECT_EQ(s.chip.voices[0].noiseOutput, c.output) << c.samples;
    }
}

TEST(SidSynth, HardSyncRestartsFromTheReferenceWrap) {
    Synth s;
    // Voice 2 (step 718) synced to voice 1 (step 359), which wraps during the sample to 258.
    s.write({{FREQ_LO, 1}, {7 + FREQ_LO, 2}, {7 + CONTROL, 0x02}});
    s.chip.voices[0].counter = 0x0FFFFFFF - 100;
    s.chip.voices[1].counter = 0x05000000;
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].counter, 258u);
    EXPECT_EQ(s.chip.voices[1].counter, 258u * 718 / 359);
    // Without a wrap the synced voice just runs on.
    s.render(1);
    EXPECT_EQ(s.chip.voices[1].counter, 516u + 718);
}

TEST(SidSynth, VoiceOneSyncsToVoiceThreesPreviousCounter) {
    Synth s;
    // Voice 3 wraps in the first sample, but voice 1 is computed before it and sees the wrap
    // only in the second sample.
    s.write({{14 + FREQ_HI, 0x10}, {FREQ_HI, 0x01}, {CONTROL, 0x02}});
    s.chip.voices[2].counter = 0x0FFFFFFF - 100;
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].counter, 91904u);
    s.render(1);
    // 1470363 x 91904 taken modulo 2^32, then divided by 1470464.
    EXPECT_EQ(s.chip.voices[0].counter, 1352u);
}

TEST(SidSynth, SawtoothAtSustainFifteenSwingsFullScale) {
    Synth s;
    s.write({{FREQ_HI, 0x01}, {CONTROL, 0x21}, {AD, 0x00}, {SR, 0xF0}, {MODE_VOLUME, 0x0F}});
    s.render(500);  // attack and decay done
    EXPECT_EQ(s.chip.voices[0].level, 0xF00000);
    auto out = s.render(10000);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -7200);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 7140);
}

TEST(SidSynth, AttackDecaySustainTimeline) {
    Synth s;
    s.write({{CONTROL, 0x01}, {AD, 0x00}, {SR, 0x80}});
    s.render(99);
    EXPECT_EQ(s.chip.voices[0].level, 99 * 168867);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 0);
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].level, 0xFFFFFF);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 1);
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].level, 0xFFFFFF - 42660);
    s.render(400);
    EXPECT_EQ(s.chip.voices[0].level, 0x800000);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 2);
    // Raising the sustain level: one sample back to decay, the next lifts the level to it.
    s.write({{SR, 0xC0}});
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 1);
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].level, 0xC00000);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 2);
}

TEST(SidSynth, GateRestartsAttackOnlyAfterRelease) {
    Synth s;
    s.write({{CONTROL, 0x01}, {AD, 0x0F}, {SR, 0x00}});
    s.render(150);
    ASSERT_EQ(s.chip.voices[0].envelopePhase, 1);
    int32_t decaying = s.chip.voices[0].level;
    s.write({{CONTROL, 0x21}});  // gate still on: keeps decaying
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 1);
    s.write({{CONTROL, 0x20}});
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 3);
    s.write({{CONTROL, 0x21}});
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 0);
    EXPECT_EQ(s.chip.voices[0].level, decaying);  // from the current level
    s.render(1);
    EXPECT_EQ(s.chip.voices[0].level, std::min(decaying + 168867, 0xFFFFFF));
}

TEST(SidSynth, ReleaseSettlesAtOneSixtyFourth) {
    Synth s;
    s.write({{CONTROL, 0x01}, {SR, 0xF0}});
    s.render(200);
    s.write({{CONTROL, 0x00}});
    s.render(44100);
    EXPECT_EQ(s.chip.voices[0].level, 0x40000);
    EXPECT_EQ(s.chip.voices[0].envelopePhase, 3);
    // A voice released below the floor is lifted to it at its next sample.
    Synth low;
    low.write({{CONTROL, 0x01}});
    low.render(1);
    low.write({{CONTROL, 0x00}});
    low.render(1);
    EXPECT_EQ(low.chip.voices[0].level, 0x40000);
}

// Voice 1 at $FF (no waveform), filtered, the level preset to $FFFFFF: input 507 into the filter.
// First-sample values worked by hand from the filter step with coefficient 65504, damping 307:
// high = 33226752, band = 33096960, low = 32967675.
TEST(SidSynth, FilterModesFirstSample) {
    struct Case {
        uint8_t mode;
        int16_t expected;
    };
    const Case cases[] = {{0x11, 503}, {0x21, 505}, {0x41, 507}, {0x71, 1515}, {0x01, 0}};
    for (const Case& c : cases) {
        Synth s;
        s.silence({1, 2});
        s.write({{CONTROL, 0x01}, {CUTOFF_LO, 7}, {CUTOFF_HI, 0xFF}, {RES_ROUTING, 0x01},
                 {MODE_VOLUME, c.mode}});
        s.chip.voices[0].level = 0xFFFFFF;
        EXPECT_EQ(s.render(1)[0], c.expected) << std::hex << int(c.mode);
    }
}

TEST(SidSynth, FilterSettlesLowPassPassesAndHighPassBlocksDc) {
    struct Case {
        uint8_t mode;
        int lowest, highest;
    };
    // The voice's DC at sustain 15 is 476, times volume 15.
    const Case cases[] = {{0x1F, 7100, 7160}, {0x4F, -15, 15}};
    for (const Case& c : cases) {
        Synth s;
        s.write({{CONTROL, 0x01}, {SR, 0xF0}, {CUTOFF_HI, 0x40}, {RES_ROUTING, 0x01},
                 {MODE_VOLUME, c.mode}});
        s.render(2000);
        auto out = s.render(100);
        for (int16_t v : out) {
            EXPECT_GE(v, c.lowest) << std::hex << int(c.mode);
            EXPECT_LE(v, c.highest) << std::hex << int(c.mode);
        }
    }
}

TEST(SidSynth, FilterRoutingAndVoiceThreeOff) {
    struct Case {
        const char* name;
        uint8_t routing, mode;
        bool silent;
    };
    const Case cases[] = {
        {"all filtered, no filter type", 0xF7, 0x0F, true},
        {"voice 3 off, unfiltered", 0x00, 0x8F, true},
        {"voice 3 off, filtered", 0x04, 0x9F, true},
        {"voice 3 on, filtered", 0x04, 0x1F, false},
        {"voice 3 on, unfiltered", 0x00, 0x0F, false},
    };
    for (const Case& c : cases) {
        Synth s;
        s.silence({0, 1});
        // Only voice 3 sounds: a DC byte of $FF.
        s.write({{14 + CONTROL, 0x01}, {14 + SR, 0xF0}, {CUTOFF_HI, 0x40},
                 {RES_ROUTING, c.routing}, {MODE_VOLUME, c.mode}});
        auto out = s.render(2000);
        bool silent = std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; });
        EXPECT_EQ(silent, c.silent) << c.name;
    }
}

TEST(SidSynth, VolumeScalesAndTheMixWrapsAt16Bits) {
    struct Case {
        uint8_t volume;
        int32_t filterLow;  // preset low-pass state; cutoff 0 keeps it constant
        int16_t expected;
    };
    const Case cases[] = {
        {15, 0, 7605},               // a DC voice at full level, no filter
        {1, 0, 507},
        {0, 0, 0},
        {15, 0x40000000, -16384 + 7605},  // (16384 + 507) x 15 = 253365: bit 15 set, wraps
    };
    for (const Case& c : cases) {
        Synth s;
        s.silence({1, 2});
        s.write({{CONTROL, 0x01}, {MODE_VOLUME, static_cast<uint8_t>(0x10 | c.volume)}});
        s.chip.voices[0].level = 0xFFFFFF;
        s.chip.filter.low = c.filterLow;
        EXPECT_EQ(s.render(1)[0], c.expected) << int(c.volume) << " " << c.filterLow;
    }
}

// The sample channel: nibbles from memory at full scale, after the master volume.
struct SampleSetup {
    uint16_t start, end, repeatAddress;
    uint8_t repeatCount;
    uint16_t period;
};

void startSample(Synth& s, const SampleSetup& p, uint8_t control = 0xFF) {
    const std::pair<uint32_t, uint8_t> writes[] = {
        {0xD41E, p.start & 0xFF},        {0xD41F, p.start >> 8},
        {0xD43D, p.end & 0xFF},          {0xD43E, p.end >> 8},
        {0xD43F, p.repeatCount},         {0xD45D, p.period & 0xFF},
        {0xD45E, p.period >> 8},         {0xD47E, p.repeatAddress & 0xFF},
        {0xD47F, p.repeatAddress >> 8},  {0xD41D, control},
    };
    for (auto [address, value] : writes) sid::sampleWrite(s.chip, address, value);
}

TEST(SidSynth, SampleChannelPlaysNibblesAtFullScale) {
    Synth s;
    s.memory[0x4000] = 0xF0;
    s.memory[0x4001] = 0x3C;
    s.memory[0x4002] = 0x87;
    startSample(s, {0x4000, 0x4003, 0, 0, 1});  // period 1: one nibble per sample
    auto out = s.render(6);
    // Each sample hears the nibble fetched at the one before: high of $4000, then low and high of
    // each following byte.
    const int16_t expected[] = {0, (15 - 7) * 1024, (12 - 7) * 1024, (3 - 7) * 1024,
                                (7 - 7) * 1024, (8 - 7) * 1024};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    // At its end the channel falls silent but stays active.
    EXPECT_EQ(s.render(4), std::vector<int16_t>(4, 0));
    EXPECT_EQ(s.chip.sample.active, 1u);
}

TEST(SidSynth, SampleChannelStopsAndHasNoRateAtPeriodZero) {
    Synth s;
    s.memory[0x4000] = 0xFF;
    startSample(s, {0x4000, 0x4100, 0, 0, 1});
    s.render(2);
    sid::sampleWrite(s.chip, 0xD41D, 0xFD);
    EXPECT_EQ(s.render(4), std::vector<int16_t>(4, 0));

    Synth zero;
    zero.memory[0x4000] = 0xFF;
    zero.chip.sample.value = 3072;  // a value that would sound if the channel ran
    startSample(zero, {0x4000, 0x4100, 0, 0, 0});
    EXPECT_EQ(zero.render(100), std::vector<int16_t>(100, 0));
    EXPECT_EQ(zero.chip.sample.position, 0x4000u);
}

TEST(SidSynth, SampleChannelRepeatsFromItsRepeatAddress) {
    Synth s;
    s.memory[0x4000] = 0x11;
    s.memory[0x4001] = 0x99;
    startSample(s, {0x4000, 0x4002, 0x4000, 2, 1});
    // The first pass hears the high nibble of $4000, the low and high of $4001; each repeat
    // starts at the repeat address's low nibble. Then the channel meets its end.
    const std::vector<int16_t> expected = {0,     -6144, 2048,  2048,  -6144, -6144, 2048,
                                           2048,  -6144, -6144, 2048,  2048,  0,     0};
    EXPECT_EQ(s.render(14), expected);
    EXPECT_EQ(s.chip.sample.repeatCount, 0u);
}

}  // namespace

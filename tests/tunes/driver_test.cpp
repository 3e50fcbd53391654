// The intro tunes' music driver, run on the real player with a probe score
// (driver_probe.score) that exercises one feature at a time: row timing, wave, pulse and filter
// programs, portamento, vibrato, gate lengths, resting voices and the restart of a struck note.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "sid/cpu6502.h"
#include "sid/psid_player.h"

namespace {

constexpr int PROBE_TICKS = 260;  // one round of the probe is 250 ticks

struct Tick {
    sid::SidRegisters registers;
    uint8_t phaseBefore[3];  // envelope phases just before the tick's play call
    uint8_t phaseAfter[3];   // and just after it, before any sound is rendered
};

const std::vector<Tick>& probe() {
    static std::vector<Tick> ticks;
    if (!ticks.empty()) return ticks;
    std::ifstream in(PROBE_SID_FILE, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, sid::SAMPLE_RATE);
    EXPECT_TRUE(sid::psidLoad(*m, image.data(), uint32_t(image.size())));
    sid::tuneInit(*m, 0);
    std::vector<int16_t> samples(sid::FRAME_SAMPLES);
    for (int t = 0; t < PROBE_TICKS; t++) {
        Tick tick;
        for (int v = 0; v < 3; v++) tick.phaseBefore[v] = m->chip.voices[v].envelopePhase;
        sid::cpuRun(*m, m->playAddress, 0);
        for (int v = 0; v < 3; v++) tick.phaseAfter[v] = m->chip.voices[v].envelopePhase;
        tick.registers = m->chip.registers;
        ticks.push_back(tick);
        sid::synthRender(m->chip, m->memory, samples.data(), sid::FRAME_SAMPLES);
    }
    return ticks;
}

const sid::VoiceRegisters& voice(int tick, int v) {
    return probe()[size_t(tick)].registers.voices[v];
}

double hertz(uint16_t frequency) {
    return frequency * 359.0 * 44100.0 / 268435456.0;
}

double semitones(uint16_t from, uint16_t to) {
    return 12 * std::log2(double(to) / double(from));
}

TEST(MusicDriver, NotesAreTunedToConcertPitch) {
    // The vibrato note is an A-4, held still for its four ticks of delay.
    EXPECT_NEAR(hertz(voice(50, 0).frequency), 440.0, 1.0);
    EXPECT_NEAR(hertz(voice(20, 0).frequency), 261.63, 0.6);  // C-4
}

TEST(MusicDriver, RowsAlternateBetweenTheTwoTempos) {
    std::set<int> onsets;
    for (int t = 3; t < 45; t++)
        if (voice(t, 2).frequency != voice(t - 1, 2).frequency) onsets.insert(t);
    EXPECT_EQ(onsets, (std::set<int>{10, 14, 20, 24, 30, 34}));
    // D E F G A B: whole, half, whole, whole, whole steps.
    const int steps[] = {2, 1, 2, 2, 2};
    const int at[] = {10, 14, 20, 24, 30, 34};
    for (int i = 0; i < 5; i++)
        EXPECT_NEAR(semitones(voice(at[i], 2).frequency, voice(at[i + 1], 2).frequency), steps[i],
                    0.02);
}

TEST(MusicDriver, WaveProgramsStepOnceATickAndLoop) {
    // +0 +4 +7, then back to the second row: +4 +7 +4 +7 ...
    const int offsets[] = {0, 4, 7, 4, 7, 4, 7, 4};
    uint16_t root = voice(0, 0).frequency;
    for (int t = 0; t < 8; t++)
        EXPECT_NEAR(semitones(root, voice(t, 0).frequency), offsets[t], 0.02) << t;
    for (int t = 0; t < 20; t++) EXPECT_EQ(voice(t, 0).control, 0x41) << t;
    // Control bytes of the program reach the chip with the gate added: sync, then ring.
    EXPECT_EQ(voice(0, 2).control, 0x23);
    EXPECT_EQ(voice(1, 2).control, 0x15);
    EXPECT_NEAR(semitones(voice(1, 2).frequency, voice(0, 2).frequency), 12, 0.02);
}

TEST(MusicDriver, PulseProgramsSetAndSweep) {
    for (int t = 0; t < 20; t++) EXPECT_EQ(voice(t, 0).pulseWidth, 0x100 + 16 * t) << t;
    EXPECT_EQ(voice(20, 0).pulseWidth, 0x800);  // the next instrument sets its own width
}

TEST(MusicDriver, PortamentoGlidesInEqualStepsAndStopsOnTheNote) {
    uint16_t from = voice(29, 0).frequency;
    uint16_t target = voice(0, 2).frequency;  // C-5, as the sync row played it
    EXPECT_NEAR(semitones(from, target), 12, 0.02);
    uint16_t previous = from;
    for (int t = 30; t < 50; t++) {
        uint16_t now = voice(t, 0).frequency;
        EXPECT_LE(now, target) << t;
        EXPECT_EQ(now - previous, std::min(400, target - previous)) << t;
        previous = now;
    }
    EXPECT_EQ(previous, target);
    for (int t = 30; t < 50; t++)
        EXPECT_EQ(voice(t, 0).control & 1, 1) << "a glide keeps the gate open";
}

TEST(MusicDriver, VibratoWaitsThenSwingsEvenlyAroundTheNote) {
    uint16_t note = voice(50, 0).frequency;
    for (int t = 50; t < 54; t++) EXPECT_EQ(voice(t, 0).frequency, note) << t;
    int low = 0, high = 0;
    for (int t = 54; t < 90; t++) {
        int offset = voice(t, 0).frequency - note;
        low = std::min(low, offset);
        high = std::max(high, offset);
        if (t + 8 < 90) {
            EXPECT_EQ(voice(t + 8, 0).frequency, voice(t, 0).frequency) << t;
        }
    }
    EXPECT_EQ(high, 2 * (note >> 6));  // depth 6: frequency / 64 per tick, for half of 4 ticks
    EXPECT_EQ(low, -high);
}

TEST(MusicDriver, GateLengthAndLongRests) {
    for (int t = 90; t < 93; t++) EXPECT_EQ(voice(t, 0).control, 0x11) << t;
    EXPECT_EQ(voice(93, 0).control, 0x10);
    // After a hundred ticks of rest the waveform goes too: the envelope never reaches zero here.
    EXPECT_EQ(voice(192, 0).control, 0x10);
    EXPECT_EQ(voice(193, 0).control, 0x00);
    EXPECT_EQ(voice(249, 0).control, 0x00);
    EXPECT_EQ(voice(250, 0).control, 0x41) << "the next round starts";
}

TEST(MusicDriver, FilterProgramsSweepWithoutWrapping) {
    const sid::SidRegisters& first = probe()[0].registers;
    EXPECT_EQ(first.cutoffHigh, 250) << "set and cut rows act in the note's first tick";
    EXPECT_EQ(first.resonanceRouting, 0x50 | 0x08 | 0x02);  // resonance 5, mute bit, voice 2
    EXPECT_EQ(first.modeVolume, 0x80 | 0x10 | 12);          // voice 3 off, low-pass, volume 12
    const int cutoff[] = {250, 253, 255, 255};
    for (int t = 0; t < 4; t++) EXPECT_EQ(probe()[size_t(t)].registers.cutoffHigh, cutoff[t]) << t;
    EXPECT_EQ(probe()[10].registers.cutoffHigh, 255);
    EXPECT_EQ(probe()[11].registers.cutoffHigh, 235);
    EXPECT_EQ(probe()[22].registers.cutoffHigh, 15);
    for (int t = 23; t < 80; t++) EXPECT_EQ(probe()[size_t(t)].registers.cutoffHigh, 0) << t;
}

TEST(MusicDriver, AStruckNoteRestartsItsEnvelope) {
    // Row 16 (tick 80) strikes the held pad note again: from sustain back to attack.
    EXPECT_EQ(probe()[80].phaseBefore[1], 2);
    EXPECT_EQ(probe()[80].phaseAfter[1], 0);
    EXPECT_EQ(voice(80, 1).control, 0x21);
    // A glide does not: the held note's envelope runs on.
    EXPECT_EQ(probe()[30].phaseBefore[0], 2);
    EXPECT_EQ(probe()[30].phaseAfter[0], 2);
}

}  // namespace

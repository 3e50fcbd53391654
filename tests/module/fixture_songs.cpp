// Fixture songs built from synthesised instruments: each sample is one period (or a decaying
// burst) computed here, so the files stay small and the rendered audio has known properties.
#include "tests/module/fixture_songs.h"

#include <cmath>
#include <random>

namespace {

// The eight harmonics of saw() below peak together at about 1.67, which its factor 0.55 brings to
// 0.92; mellow() stays under 0.95, so neither goes beyond the amplitude asked for.
constexpr double PI = 3.14159265358979323846;

// Cell notes.
constexpr uint8_t C = 1, D = 3, E = 5, F = 6, G = 8, A = 10, B = 12;
uint8_t note(uint8_t name, int octave) { return static_cast<uint8_t>(name + 12 * octave); }

// Takes the wave at t = i / length and leaves out t = 1, so a forward loop runs from its last
// value on to t = 0 without playing one point twice. loopBits 1 loops forward, 2 ping-pong. The
// amplitude must fit the width: 8-bit values end at 127.
XmFileSample loopedWave(int length, bool sixteen, double (*wave)(double), int amplitude,
                        uint8_t loopBits = 1) {
    XmFileSample s;
    s.sixteenBit = sixteen;
    for (int i = 0; i < length; ++i)
        s.values.push_back(static_cast<int>(std::lround(amplitude * wave(double(i) / length))));
    s.loopBits = loopBits;
    s.loopStart = 0;
    s.loopLength = static_cast<uint32_t>(length);
    return s;
}

double mellow(double t) {
    return 0.6 * std::sin(2 * PI * t) + 0.25 * std::sin(4 * PI * t) + 0.1 * std::sin(6 * PI * t);
}
double saw(double t) {
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += std::sin(2 * PI * k * t) / k;
    return v * 0.55;
}
double sine(double t) { return std::sin(2 * PI * t); }
double rising(double t) { return 2 * t - 1; }  // ping-pong turns it into a triangle

// The C++ standard fixes the generator's sequence for a seed, so the noise repeats on each run.
// The decay falls from 1 to about 0.0025; at amplitude 60 the cast turns the tail into zeros, and
// the burst ends without a click.
XmFileSample noiseBurst(int length, int amplitude, unsigned seed) {
    XmFileSample s;
    std::mt19937 rng(seed);
    for (int i = 0; i < length; ++i) {
        const double decay = std::exp(-6.0 * i / length);
        s.values.push_back(static_cast<int>(amplitude * decay * ((rng() % 2001) / 1000.0 - 1.0)));
    }
    return s;
}

XmFileSample kick(int length) {
    XmFileSample s;
    s.sixteenBit = true;
    double phase = 0;
    for (int i = 0; i < length; ++i) {
        const double f = 40 + 120 * std::exp(-12.0 * i / length);
        // The phase is summed step by step because the frequency falls, from 160 to about 40
        // cycles per 8363 values; a plain sine of f times i would sweep differently.
        phase += 2 * PI * f / 8363;
        s.values.push_back(static_cast<int>(24000 * std::exp(-4.0 * i / length) * std::sin(phase)));
    }
    return s;
}

XmFileInstrument withEnvelope(XmFileInstrument ins) {
    ins.volume.points = {{0, 0}, {3, 64}, {12, 44}, {40, 36}, {80, 0}};
    ins.volume.type = 3;  // on, sustain
    // Points count from 0, so a held note stays at {40, 36} until key-off lets it run down to 0 at
    // tick 80.
    ins.volume.sustain = 3;
    ins.fadeout = 600;
    return ins;
}

// Replaces the whole cell (note, instrument, volume column, effect, parameter), so two puts on one
// row and channel do not combine. The pattern must already be in the song.
void put(XmFileSong& s, int pattern, int row, int channel, XmFileCell cell) {
    xmCell(s.patterns[pattern], s.channels, row, channel) = cell;
}

}  // namespace

XmFileSong xmChordSong() {
    XmFileSong s;
    s.channels = 8;
    s.orders = {0, 1, 0, 1};
    s.flags = 1;
    s.speed = 6;
    s.tempo = 125;
    s.instruments.push_back(xmInstrument(loopedWave(64, false, rising, 90, 2)));  // 1 bass
    // Ping-pong needs 128 values for one cycle of this 64-value loop, already an octave below a
    // forward loop; the -12 takes off another.
    s.instruments[0].samples[0].relativeNote = -12;
    s.instruments.push_back(xmInstrument(kick(6000)));                           // 2 kick
    s.instruments.push_back(xmInstrument(noiseBurst(1500, 60, 7)));              // 3 hat
    s.instruments.push_back(withEnvelope(xmInstrument(loopedWave(128, true, mellow, 14000))));
    // Cells number instruments from 1, this vector from 0. The lead's 128-value period raised by
    // 24 semitones and the pad's 64-value one raised by 12 sound the same pitch for the same note.
    s.instruments[3].samples[0].relativeNote = 24;                               // 4 lead
    s.instruments[3].vibratoType = 0;
    s.instruments[3].vibratoDepth = 6;
    s.instruments[3].vibratoRate = 10;
    s.instruments[3].vibratoSweep = 20;
    s.instruments.push_back(xmInstrument(loopedWave(64, false, saw, 60)));       // 5 pad
    s.instruments[4].samples[0].relativeNote = 12;
    const uint8_t roots[4] = {C, A, F, G};
    const int rootOctave[4] = {3, 2, 2, 2};
    // Semitones above the root: 0x47 adds 4 and 7, a major chord, and 0x37 adds 3 and 7, the minor
    // chord of the A bar.
    const uint8_t chordArp[4] = {0x47, 0x37, 0x47, 0x47};
    const uint8_t melody[2][16] = {{E, G, A, G, E, D, C, D, E, E, D, C, D, E, G, E},
                                   {G, A, B, A, G, E, D, E, C, D, E, G, A, G, E, D}};
    for (int p = 0; p < 2; ++p) {
        s.patterns.push_back(xmPattern(8, 64));
        for (int row = 0; row < 64; ++row) {
            const int bar = row / 16;
            if (row % 8 == 0)
                put(s, p, row, 0, {note(roots[bar], rootOctave[bar]), 1, 0x40, 0, 0});
            if (row % 8 == 4) put(s, p, row, 0, {0, 0, 0, 10, 0x04});  // the bass fades
            if (row % 16 == 0 || row % 16 == 10) put(s, p, row, 1, {note(C, 4), 2, 0x40, 0, 0});
            if (row % 4 == 2) put(s, p, row, 2, {note(C, 5), 3, 0x20, 8, static_cast<uint8_t>(row % 8 == 2 ? 0x40 : 0xC0)});
            if (row % 4 == 0) {
                const uint8_t n = melody[p][row / 4];
                put(s, p, row, 3, {note(n, 3), 4, 0x30, 0, 0});
            }
            if (row % 4 == 3) put(s, p, row, 3, {97, 0, 0, 0, 0});
            if (row % 16 == 0) {
                put(s, p, row, 4, {note(roots[bar], 3), 5, 0x18, 0, chordArp[bar]});
                put(s, p, row, 5, {note(roots[bar], 2), 5, 0x14, 8, 0x30});
                put(s, p, row, 6, {note(roots[bar], 4), 5, 0x10, 8, 0xD0});
            } else {
                // An arpeggio lasts only for the row that holds it, so the rows between chord
                // starts repeat it.
                put(s, p, row, 4, {0, 0, 0, 0, chordArp[bar]});
            }
            if (row % 16 == 8) put(s, p, row, 6, {0, 0, 0, 4, 0x34});
        }
        // Global volume outlasts its pattern: the 0x38 from pattern 1 still holds in the pattern 0
        // that follows, up to row 60, where 0x40 brings back full volume.
        put(s, p, 60, 7, {0, 0, 0, 16, static_cast<uint8_t>(p == 0 ? 0x40 : 0x38)});
    }
    return s;
}

XmFileSong xmAmigaSong() {
    XmFileSong s;
    s.channels = 4;
    s.orders = {0, 1, 2};
    s.restart = 1;
    s.flags = 0;
    s.speed = 6;
    s.tempo = 125;
    s.instruments.push_back(xmInstrument(loopedWave(32, false, mellow, 100)));  // 1 lead
    s.instruments[0].samples[0].relativeNote = 12;
    s.instruments.push_back(xmInstrument(loopedWave(32, false, rising, 80, 2)));  // 2 bass
    XmFileSample long_ = loopedWave(64, true, saw, 9000);                          // 3 pluck
    long_.values.resize(64 * 40);
    // Starting at 64 leaves the first period untouched, so later periods scale the original and
    // the decay does not compound.
    for (size_t i = 64; i < long_.values.size(); ++i)
        long_.values[i] = static_cast<int>(long_.values[i % 64] * std::exp(-double(i) / 1500));
    // The loop moves from the first period to the last of the 40, where the level is down to about
    // 0.19 and a held note stays.
    long_.loopStart = 64 * 39;
    long_.loopLength = 64;
    s.instruments.push_back(xmInstrument(long_));
    s.instruments.push_back(xmInstrument(noiseBurst(800, 70, 3)));  // 4 snare
    for (int p = 0; p < 3; ++p) s.patterns.push_back(xmPattern(4, 32));
    const uint8_t tune[8] = {C, E, G, E, A, G, E, D};
    for (int row = 0; row < 32; ++row) {
        const uint8_t n = tune[row / 4];
        if (row % 4 == 0) {
            put(s, 0, row, 0, {note(n, 3), 1, 0, 0, 0});
            put(s, 1, row, 0, {note(n, 3), 1, 0, 3, 0x20});  // glide to each note
            put(s, 2, row, 0, {note(n, 4), 1, 0, 4, 0x46});
        }
        if (row % 8 == 0) {
            put(s, 0, row, 1, {note(C, 2), 2, 0, 0, 0});
            put(s, 1, row, 1, {note(A, 1), 2, 0, 0, 0});
            put(s, 2, row, 1, {note(F, 1), 2, 0, 9, 0x08});
        }
        if (row % 8 == 4) put(s, 1, row, 2, {note(G, 3), 3, 0, 9, 0x04});
        if (row % 8 == 2) put(s, 0, row, 2, {note(C, 3), 3, 0, 0, 0});
        if (row % 8 == 6) put(s, 2, row, 3, {note(C, 4), 4, 0, 27, 0x52});
        else if (row % 8 == 4) put(s, 0, row, 3, {note(C, 4), 4, 0, 0, 0});
    }
    // Row 24 still plays, then order 2 starts at its row 0, so the cells put on row 28 of this
    // pattern are not reached.
    put(s, 1, 24, 3, {0, 0, 0, 13, 0x00});  // pattern 1 ends early
    put(s, 2, 31, 3, {0, 0, 0, 11, 0x01});  // and the song jumps back to order 1
    return s;
}

XmFileSong xmWideSong() {
    XmFileSong s;
    s.channels = 32;
    s.orders = {0};
    s.flags = 1;
    s.speed = 6;
    s.tempo = 125;
    s.instruments.push_back(xmInstrument(loopedWave(64, true, mellow, 12000)));
    s.instruments.push_back(xmInstrument(loopedWave(48, false, rising, 90, 2)));
    s.patterns.push_back(xmPattern(32, 64));
    const uint8_t scale[7] = {C, D, E, F, G, A, B};
    for (int c = 0; c < 32; ++c) {
        // Seven names and four octaves give 28 notes, so channels 28 to 31 repeat those of 0 to 3
        // and differ from them in panning, c * 8, which ends at 248 and fits the byte.
        const uint8_t n = note(scale[c % 7], 2 + c % 4);
        const uint8_t ins = static_cast<uint8_t>(1 + c % 2);
        put(s, 0, 0, c, {n, ins, 0x20, 8, static_cast<uint8_t>(c * 8)});
        put(s, 0, 32, c, {static_cast<uint8_t>(n + 7), ins, 0x20, 4, 0x24});
        put(s, 0, 16, c, {0, 0, 0x84, 0, 0});
        put(s, 0, 48, c, {0, 0, 0x94, 0, 0});
    }
    return s;
}

XmFileSong xmSineSong(bool pingPong) {
    XmFileSong s;
    s.channels = 1;
    s.orders = {0};
    s.speed = 6;
    s.tempo = 125;
    // Ping-pong over a rising half of a sine (-90 to +90 degrees) plays a whole sine.
    XmFileSample wave =
        pingPong ? loopedWave(100, true, [](double t) { return std::sin(PI * t - PI / 2); },
                              16000, 2)
                 : loopedWave(100, true, sine, 16000, 1);
    // The ping-pong wave takes 200 values a cycle against 100 for the forward one, so the same
    // note sounds an octave lower.
    s.instruments.push_back(xmInstrument(wave));
    s.patterns.push_back(xmPattern(1, 64));
    xmCell(s.patterns[0], 1, 0, 0) = {note(C, 4), 1, 0x50, 0, 0};
    return s;
}

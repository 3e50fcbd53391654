/*
 * Builds small songs in memory, starts them and steps the player one tick at a time, then compares
 * periods, voice steps, gains, envelope values and song position with numbers worked out by hand.
 * No mixing takes place here, so tests that need a half-played voice write its position
 * themselves. Channels point into the voice table that XmVoices() returns without taking a song,
 * so two running rigs share voices and checks on one rig must come before the next is started.
 */
#include "module/playback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/module/test_songs.h"

namespace {

constexpr uint8_t C4 = 49;  // cell note of C-4 (real note 48)

TEST(XmSetTempo, SamplesPerTickForEveryTempo) {
    XmSong song;
    // The expected value uses integer division, so fractions of a sample are dropped: tempo 130
    // gives 220500 / 260 = 848.07, held as 848. Tempo 0 would divide by zero in the expectation,
    // hence the start at 1.
    for (int bpm = 1; bpm <= 255; ++bpm) {
        XmSetTempo(&song, bpm);
        EXPECT_EQ(song.samplesPerTick, 44100 * 5 / (2 * bpm)) << bpm;
    }
    XmSetTempo(&song, 125);
    EXPECT_EQ(song.samplesPerTick, 882);
    XmSetTempo(&song, 130);
    EXPECT_EQ(song.samplesPerTick, 848);
}

TEST(XmPeriods, AmigaTableAndFinetune) {
    struct Case {
        int note, finetune, want;
    };
    // Finetune counts in 128ths of the gap to the neighbouring note, and a positive value shortens
    // the period. At note 48, +64 takes off half the gap, 1712 - 48 = 1664, while -64 adds half of
    // the wider gap below, 1712 + 50 = 1762. Twelve notes up halves the period.
    const Case cases[] = {{0, 0, 27392}, {48, 0, 1712}, {48, 64, 1664}, {48, -64, 1762},
                          {0, -64, 28161},  // note 0 takes its step from note 1 even when flat
                          {12, 0, 13696}, {60, 0, 856}};
    for (const Case& c : cases)
        EXPECT_EQ(XmAmigaPeriod(c.note, c.finetune), c.want) << c.note << " " << c.finetune;
}

TEST(XmPeriods, NotePeriodsAndFrequencies) {
    XmSong linear, amiga;
    // Flag value 1 selects linear periods; the other song keeps its default flags and so uses the
    // Amiga table.
    linear.flags = 1;
    struct Case {
        const XmSong* song;
        int note, finetune, period, hz;
    };
    // A linear note spans 64 period units and finetune moves it by half its value, truncated: 4608
    // + 15 = 4623 for -30, and 4608 - 63 = 4545 for 127. An octave is 768 units, so 3840 doubles
    // the frequency of 4608. Amiga frequency instead goes inversely with the period.
    const Case cases[] = {
        {&linear, 48, 0, 4608, 8363},  {&linear, 48, -30, 4623, 8250},
        {&linear, 60, 0, 3840, 16726}, {&linear, 48, 127, 4545, 8852},
        {&amiga, 48, 0, 1712, 8362},   {&amiga, 60, 0, 856, 16725},
    };
    for (const Case& c : cases) {
        const int32_t p = XmNotePeriod(c.song, c.note, c.finetune);
        EXPECT_EQ(p, c.period) << c.note << " " << c.finetune;
        EXPECT_EQ(XmFrequency(c.song, p, 0), c.hz) << c.note << " " << c.finetune;
    }
    // A positive offset raises a linear pitch and lowers an Amiga one.
    EXPECT_GT(XmFrequency(&linear, 4608, 64), 8363);
    EXPECT_LT(XmFrequency(&amiga, 1712, 64), 8362);
    // Far beyond any note the frequency saturates instead of overflowing.
    EXPECT_EQ(XmFrequency(&linear, -100000000, 0), 2147483647);
}

TEST(XmUpdateVoice, StepIsFrequencyOverRateInThirtyTwoPointThirtyTwo) {
    Rig r = startSong(rowsSong({{C4, 1, 0, 0, 0}}));
    r.tick();
    // The upper 32 bits count whole sample frames and the lower 32 the fraction. The shift has to
    // be done in 64 bits before the division, or the fraction would be lost.
    const uint64_t want = (uint64_t{8363} << 32) / 44100;
    EXPECT_EQ(r.voice().step, want);
    // Below 100 Hz the step holds at 100 Hz.
    r.channel().period = 20000;
    // Writing the period directly bypasses the tick code, so the pitch change is flagged by hand.
    // Period 20000 lies about 20 octaves below 4608, far under 1 Hz, which leaves no doubt that
    // the lower limit is what sets the step.
    r.channel().updateFlags = XM_FLAG_PITCH;
    XmUpdateVoice(&r.channel(), r.channel().sample, r.song.get());
    EXPECT_EQ(r.voice().step, (uint64_t{100} << 32) / 44100);
}

TEST(XmTick, RowsOrdersAndRestartPosition) {
    // Restart position 1 differs from 0 on purpose: after order 2 the song must go on at order 1,
    // and a plain return to the beginning would show up as order 0.
    XmFileSong t = oneInstrumentSong(1, 3);
    t.patterns.push_back(xmPattern(1, 2));
    t.orders = {0, 1, 0};
    t.restart = 1;
    t.speed = 2;
    Rig r = startSong(t);
    struct Pos {
        int order, row;
    };
    // Two ticks per row; pattern 0 has 3 rows and pattern 1 has 2.
    const Pos want[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1},
                        {2, 2}, {1, 0}, {1, 1}, {2, 0}};
    for (const Pos& p : want) {
        r.tick();
        EXPECT_EQ(r.song->orderPosition, p.order);
        EXPECT_EQ(r.song->row, p.row);
        // The counter reads 1 after the first tick of a row and 0 after the second, and the tick
        // that finds it at 0 moves on to the next row.
        EXPECT_EQ(r.song->tickCounter, 1);
        r.tick();
        EXPECT_EQ(r.song->row, p.row);
        EXPECT_EQ(r.song->tickCounter, 0);
    }
}

TEST(XmTick, SpeedZeroMakesEveryTickARow) {
    XmFileSong t = oneInstrumentSong(1, 8);
    // With speed 0 the counter never leaves 0, so the song moves on every tick, just as at speed
    // 1, and must not hang or wrap below zero.
    t.speed = 0;
    Rig r = startSong(t);
    for (int i = 0; i < 8; ++i) {
        r.tick();
        EXPECT_EQ(r.song->row, i);
        EXPECT_EQ(r.song->tickCounter, 0);
    }
}

TEST(XmTick, ResetPlaybackStartsFromScratch) {
    XmFileSong t = oneInstrumentSong(2, 4);
    t.speed = 3;
    t.tempo = 150;
    Rig r = startSong(t);
    EXPECT_EQ(r.song->globalVolume, 64);
    EXPECT_EQ(r.song->speed, 3);
    // Tempo 150 gives 220500 / 300 = 735 samples per tick.
    EXPECT_EQ(r.song->samplesPerTick, 735);
    // Row 0 and order 0 are real positions, so "nothing pending" needs a value outside both
    // ranges.
    EXPECT_EQ(r.song->pendingRow, -1);
    EXPECT_EQ(r.song->pendingOrder, -1);
    // Channel n begins on voice n; its partner is voice n + 32, as the next test shows.
    EXPECT_EQ(r.channel(1).voice, &XmVoices()[1]);
    for (int i = 0; i < XM_VOICES; ++i) {
        EXPECT_EQ(XmVoices()[i].index, i);
        EXPECT_EQ(XmVoices()[i].direction, 1);
    }
}

TEST(XmTrigger, NoteOnSoundingVoiceMovesToPartner) {
    // At speed 1 each tick plays one row, so the second tick brings the second note while the
    // first still sounds.
    Rig r = startSong(rowsSong({{C4, 1, 0, 0, 0}, {C4 + 12, 1, 0, 0, 0}}, 1));
    r.tick();
    MixVoice* first = r.channel().voice;
    EXPECT_EQ(first->index, 0);
    ASSERT_NE(first->sample, nullptr);
    // Full volume is 64 x 64 x 65536 x 64 = 2^34; times 255 and shifted right by 35 this is 127.5,
    // cut to 127.
    EXPECT_EQ(first->volume, 127);
    first->position = uint64_t{17} << 32;  // as if the mixer had played on
    const uint64_t firstStep = first->step;
    r.tick();
    MixVoice* second = r.channel().voice;
    EXPECT_EQ(second->index, 32);
    EXPECT_EQ(second->sample, first->sample);
    EXPECT_EQ(second->position, 0u);
    // The new voice starts from zero gain with no ramp under way, so nothing is left over from an
    // earlier note on the same voice.
    EXPECT_EQ(second->currentLeftGain, 0);
    EXPECT_EQ(second->rampFramesLeft, 0);
    EXPECT_EQ(second->step, (uint64_t{16726} << 32) / 44100);  // an octave up
    EXPECT_GT(second->step, firstStep);
    // The old voice keeps its sample and position and fades out.
    EXPECT_EQ(first->position, uint64_t{17} << 32);
    EXPECT_NE(first->sample, nullptr);
    EXPECT_EQ(first->volume, 0);
    EXPECT_EQ(first->leftTarget, 0);
    EXPECT_EQ(first->rightTarget, 0);
    // And the channel returns to the first voice on the next note.
    XmFileSong t = rowsSong({{C4, 1, 0, 0, 0}, {C4, 1, 0, 0, 0}, {C4, 1, 0, 0, 0}}, 1);
    Rig q = startSong(t);
    q.tick(3);
    // Three notes alternate between the pair: voice 0, then 32, then 0 again.
    EXPECT_EQ(q.channel().voice->index, 0);
}

TEST(XmTrigger, MissingInstrumentOrKeymapEntryTriggersTheEmptySample) {
    XmFileSong t = rowsSong({{C4, 1, 0, 0, 0}, {C4, 5, 0, 0, 0}, {C4, 1, 0, 0, 0},
                             {C4 + 1, 1, 0, 0, 0}},
                            1);
    // The keymap is indexed by the real note, one less than the cell note, so cell note C4 + 1 =
    // 50 reads entry 49. Valid sample numbers run from 0 to 15.
    t.instruments[0].keymap[49] = 16;  // C#4 maps beyond the 16 samples
    Rig r = startSong(t);
    r.tick();
    // The voice is remembered before the next tick, because even a failed trigger moves the
    // channel to the partner voice and fades this one out.
    MixVoice* sounding = r.channel().voice;
    r.tick();  // instrument 5 of 1
    EXPECT_EQ(r.channel().voice->sample, XmEmptySample());
    EXPECT_EQ(sounding->leftTarget, 0);
    EXPECT_EQ(r.channel().sample, sounding->sample);  // the channel keeps its sample
    // The good note in row 2 puts a real sample back first, so the empty sample found after row 3
    // comes from the bad keymap entry and not from the earlier missing instrument.
    r.tick(2);
    EXPECT_EQ(r.channel().voice->sample, XmEmptySample());
}

TEST(XmTrigger, InstrumentWithoutNoteResetsButStartsNothing) {
    // Volume column 0x20 sets volume 0x20 - 0x10 = 16. The second row names the instrument without
    // a note, which brings back the sample's own volume of 50 but leaves voice and position alone.
    XmFileSong t = rowsSong({{C4, 1, 0x20, 0, 0}, {0, 1, 0, 0, 0}}, 1);
    t.instruments[0].samples[0].volume = 50;
    Rig r = startSong(t);
    r.tick();
    EXPECT_EQ(r.channel().volume, 16);
    MixVoice* v = r.channel().voice;
    v->position = uint64_t{5} << 32;
    r.tick();
    EXPECT_EQ(r.channel().voice, v);
    EXPECT_EQ(v->position, uint64_t{5} << 32);
    EXPECT_EQ(r.channel().volume, 50);
    EXPECT_EQ(r.channel().fadeoutVolume, 65536);
    // 50 x 255 / 128 = 99.6, cut to 99. The LL keeps the product in 64 bits, as it would overflow
    // an int.
    EXPECT_EQ(v->volume, 50 * 64 * 65536LL * 64 * 255 >> 35);
}

TEST(XmUpdateVoice, VolumeAndPanningGains) {
    Rig r = startSong(rowsSong({{C4, 1, 0, 0, 0}}));
    r.tick();
    XmChannel& ch = r.channel();
    struct Case {
        int volume, envelope, fadeout, global, panning, panEnvelope;
        int wantVolume, wantPanning, wantLeft, wantRight;
    };
    // Volume 80 gives 80 x 255 / 128 = 159, above the usual 127. The left target is volume x
    // panning / 255 and the right uses 255 - panning, so 255 is fully left: 127 x 250 / 255 = 124
    // left and 127 x 5 / 255 = 2 right. Envelope value 32 is neutral; 64 on centre panning adds 4
    // x 32 = 128, and the sum of 256 is held at 255.
    const Case cases[] = {
        {64, 64, 65536, 64, 128, 32, 127, 128, 63, 63},
        {80, 64, 65536, 64, 255, 32, 159, 255, 159, 0},   // C50 plays louder
        {32, 32, 32768, 64, 0, 32, 15, 0, 0, 15},
        {64, 64, 65536, 64, 128, 64, 127, 255, 127, 0},   // envelope pans fully left
        {64, 64, 65536, 64, 64, 0, 127, 0, 0, 127},       // (128 - 64) / 32 x -32 = -64
        {64, 64, 65536, 64, 250, 0, 127, 250, 124, 2},    // (128 - 122) / 32 = 0: no room
        {64, 64, 65536, 0, 128, 32, 0, 128, 0, 0},
    };
    for (const Case& c : cases) {
        ch.volume = c.volume;
        ch.volumeOffset = 0;
        ch.volumeEnvelope.value = c.envelope;
        ch.fadeoutVolume = c.fadeout;
        r.song->globalVolume = c.global;
        ch.panning = c.panning;
        ch.panningEnvelope.value = c.panEnvelope;
        // The fields above are written behind the tick code's back, so each case has to flag
        // volume and panning as changed itself.
        ch.updateFlags = XM_FLAG_VOLUME | XM_FLAG_PANNING;
        XmUpdateVoice(&ch, ch.sample, r.song.get());
        EXPECT_EQ(r.voice().volume, c.wantVolume) << c.volume << " " << c.panning;
        EXPECT_EQ(r.voice().panning, c.wantPanning) << c.volume << " " << c.panning;
        EXPECT_EQ(r.voice().leftTarget, c.wantLeft) << c.volume << " " << c.panning;
        EXPECT_EQ(r.voice().rightTarget, c.wantRight) << c.volume << " " << c.panning;
    }
}

// Volume envelope of the instrument, as the tick routine sees it tick by tick.
std::vector<int> envelopeValues(const XmFileEnvelope& env, int ticks, int keyOffRow = -1,
                                uint16_t fadeout = 0, std::vector<int>* fades = nullptr) {
    // There is one row per tick, since the song runs at speed 1, so a row number is also an index
    // into the returned values. At least one tick is needed for the note in row 0, and keyOffRow
    // must be less than ticks.
    std::vector<XmFileCell> rows(ticks, XmFileCell{});
    rows[0] = {C4, 1, 0, 0, 0};
    // Cell note 97 is key-off, not a pitch.
    if (keyOffRow >= 0) rows[keyOffRow] = {97, 0, 0, 0, 0};
    XmFileSong t = rowsSong(rows, 1);
    t.instruments[0].volume = env;
    t.instruments[0].fadeout = fadeout;
    Rig r = startSong(t);
    std::vector<int> values;
    for (int i = 0; i < ticks; ++i) {
        r.tick();
        values.push_back(r.channel().volumeEnvelope.value);
        if (fades) fades->push_back(r.channel().fadeoutVolume);
    }
    return values;
}

TEST(XmEnvelopeStep, InterpolatesAndFinishesAtTheLastPoint) {
    XmFileEnvelope env;
    env.points = {{0, 64}, {4, 0}, {6, 32}};
    // Type is a set of bits: 1 turns the envelope on, 2 adds sustain and 4 adds the loop. Here the
    // value falls by 16 a tick for four ticks, rises by 16 for two, then stays at 32.
    env.type = 1;
    EXPECT_EQ(envelopeValues(env, 9), (std::vector<int>{64, 48, 32, 16, 0, 16, 32, 32, 32}));
}

TEST(XmEnvelopeStep, SustainHoldsUntilKeyOffThenFadeoutCounts) {
    XmFileEnvelope env;
    env.points = {{0, 64}, {2, 32}, {4, 0}};
    env.type = 3;
    env.sustain = 1;
    std::vector<int> fades;
    const std::vector<int> v = envelopeValues(env, 8, 5, 1000, &fades);
    EXPECT_EQ(v, (std::vector<int>{64, 48, 32, 32, 32, 32, 16, 0}));
    // Each tick from the key-off on, including that tick itself, takes off twice the fadeout:
    // 65536 - 2 x 1000 = 63536. The envelope still shows its sustain value on that tick and moves
    // on one tick later.
    EXPECT_EQ(fades, (std::vector<int>{65536, 65536, 65536, 65536, 65536, 63536, 61536, 59536}));
}

TEST(XmEnvelopeStep, LoopJumpsBackIncludingAtTheLastPoint) {
    XmFileEnvelope env;
    env.points = {{0, 0}, {2, 64}, {4, 32}};
    env.type = 5;
    env.loopStart = 1;
    env.loopEnd = 2;  // the last point: the loop test comes first
    // Tick 4 reaches the end point but already returns the start point's 64, so the end point's
    // own value of 32 is never seen and the loop is two ticks long.
    EXPECT_EQ(envelopeValues(env, 9), (std::vector<int>{0, 32, 64, 48, 64, 48, 64, 48, 64}));
}

TEST(XmEnvelopeStep, KeyOffWithoutEnvelopeCutsTheNote) {
    XmFileSong t = rowsSong({{C4, 1, 0, 0, 0}, {97, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, 1);
    Rig r = startSong(t);
    r.tick();
    EXPECT_EQ(r.voice().volume, 127);
    r.tick();
    EXPECT_EQ(r.channel().keyOff, 1);
    // With no envelope to run out, the release sets the volume to zero at once, on the same tick
    // as the key-off.
    EXPECT_EQ(r.voice().volume, 0);
    // Effect K (20) does the same.
    Rig k = startSong(rowsSong({{C4, 1, 0, 0, 0}, {0, 0, 0, 20, 0}}, 1));
    k.tick(2);
    EXPECT_EQ(k.voice().volume, 0);
}

TEST(XmAutoVibrato, WaveformsAndSweep) {
    struct Case {
        uint8_t type, sweep, depth, rate;
        std::vector<int> offsets;  // period offset on successive ticks
    };
    // Offsets are the waveform, peaking at 64, times depth / 64, and the first tick uses phase 0
    // before the rate is added. In type 2 at phase 64, (128 - 192) >> 1 = -32, and depth 32 makes
    // that -16. Type 3 has the opposite sign at phases 64 and 192, but both reach +32 at phase
    // 128. Rate 0 freezes the square at its peak, so the last case shows the sweep alone: 64 x 1 /
    // 4 = 16, then 32.
    const Case cases[] = {
        {0, 0, 64, 64, {0, 63, 0, -63, 0}},     // sine in quarter steps; trunc(sin x 64) peaks at 63
        {1, 0, 16, 128, {16, -16, 16}},         // square
        {2, 0, 32, 64, {0, -16, 32, 16, 0}},   // (128 - ((p + 128) mod 256)) >> 1
        {3, 0, 32, 64, {0, 16, 32, -16, 0}},
        {1, 4, 64, 0, {0, 16, 32, 48, 64, 64}},  // sweep ramps the depth in over 4 ticks
    };
    for (const Case& c : cases) {
        std::vector<XmFileCell> rows(c.offsets.size(), XmFileCell{});
        rows[0] = {C4, 1, 0, 0, 0};
        XmFileSong t = rowsSong(rows, 1);
        t.instruments[0].vibratoType = c.type;
        t.instruments[0].vibratoSweep = c.sweep;
        t.instruments[0].vibratoDepth = c.depth;
        t.instruments[0].vibratoRate = c.rate;
        Rig r = startSong(t);
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            r.tick();
            // The type is a uint8_t, which a stream would print as a character, so it is widened
            // to int for the message.
            EXPECT_EQ(r.channel().periodOffset, c.offsets[i]) << int{c.type} << " tick " << i;
        }
    }
}

}  // namespace

#include "module/effects.h"

#include <gtest/gtest.h>

#include "tests/module/test_songs.h"

namespace {

constexpr uint8_t C4 = 49;

// Runs a one-channel song and gathers `field` of the channel after every tick.
template <typename F>
std::vector<int> perTick(const XmFileSong& t, int ticks, F field) {
    Rig r = startSong(t);
    std::vector<int> out;
    for (int i = 0; i < ticks; ++i) {
        r.tick();
        out.push_back(field(r));
    }
    return out;
}

int volumeOf(Rig& r) { return r.channel().volume; }
int periodOf(Rig& r) { return r.channel().period; }
int offsetOf(Rig& r) { return r.channel().periodOffset; }

TEST(XmEffects, PortamentoLimits) {
    // 1xx stops at period 56; 2xx has no limit.
    XmFileSong up = rowsSong({{C4, 1, 0, 0, 0}, {0, 0, 0, 1, 0xFF}}, 32);
    Rig r = startSong(up);
    r.tick(32 + 5);
    EXPECT_EQ(r.channel().period, 4608 - 4 * 255 * 4);
    r.tick(27);
    EXPECT_EQ(r.channel().period, 56);
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 2, 0xFF}}, 32), 3, periodOf),
              (std::vector<int>{4608, 4608 + 1020, 4608 + 2040}));
    // Fine (E1y, E2y) and extra-fine (X1y, X2y) slides have no limit either, and remember y.
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 14, 0x1F}, {0, 0, 0, 14, 0x10}, {0, 0, 0, 33, 0x23},
                                {0, 0, 0, 33, 0x20}},
                               1),
                      4, periodOf),
              (std::vector<int>{4608 - 60, 4608 - 120, 4608 - 117, 4608 - 114}));
}

TEST(XmEffects, ToneportamentoGlidesToTheNoteAndStops) {
    // From C-4 (4608) towards D-4 (4480) at 4 x 0x10 per tick, not beyond.
    XmFileSong t = rowsSong({{C4, 1, 0, 0, 0}, {C4 + 2, 1, 0, 3, 0x10}}, 4);
    Rig r = startSong(t);
    r.tick(4);
    MixVoice* v = r.channel().voice;
    r.tick();
    EXPECT_EQ(r.channel().voice, v);  // no new note
    EXPECT_EQ(r.channel().period, 4608);
    EXPECT_EQ(r.channel().tonePortaTarget, 4480);
    r.tick();
    EXPECT_EQ(r.channel().period, 4544);
    r.tick();
    EXPECT_EQ(r.channel().period, 4480);
    r.tick();
    EXPECT_EQ(r.channel().period, 4480);
    // The volume column's Fx glides the same way, 16 x x per step.
    XmFileSong vc = rowsSong({{C4, 1, 0, 0, 0}, {0, 0, 0xF1, 0, 0}}, 3);
    Rig q = startSong(vc);
    q.tick(3);
    q.channel().notePeriod = 4800;
    q.tick(3);
    EXPECT_EQ(q.channel().period, 4608 + 128);
}

TEST(XmEffects, VolumeColumnSlidesOnEveryTickOrOnce) {
    XmFileSong t = rowsSong({{C4, 1, 0x50, 0, 0}, {0, 0, 0x65, 0, 0}, {0, 0, 0x85, 0, 0},
                             {0, 0, 0x7F, 0, 0}});
    const std::vector<int> v = perTick(t, 24, volumeOf);
    EXPECT_EQ(v[5], 64);
    EXPECT_EQ(v[6], 59);   // 0x65: tick 0 ...
    EXPECT_EQ(v[11], 34);  // ... and each of ticks 1 to 5: 30 per row
    EXPECT_EQ(v[12], 29);  // 0x85: once
    EXPECT_EQ(v[17], 29);
    EXPECT_EQ(v[19], 59);  // 0x7F: up by 15 a tick, to 64
    EXPECT_EQ(v[23], 64);
}

TEST(XmEffects, VolumeColumnSetsAndPanning) {
    struct Case {
        uint8_t b;
        int wantVolume, wantPanning;
    };
    const Case cases[] = {
        {0x10, 0, 128}, {0x50, 64, 128}, {0x30, 32, 128}, {0x05, 40, 128}, {0x55, 40, 128},
        {0xC3, 40, 48}, {0xD4, 40, 128 - 4 * 3}, {0xE4, 40, 128 + 4 * 3}, {0x94, 44, 128},
    };
    for (const Case& c : cases) {
        XmFileSong t = rowsSong({{C4, 1, 0, 0, 0}, {0, 0, c.b, 0, 0}}, 3);
        t.instruments[0].samples[0].volume = 40;
        Rig r = startSong(t);
        r.tick(6);
        EXPECT_EQ(r.channel().volume, c.wantVolume) << std::hex << int{c.b};
        EXPECT_EQ(r.channel().panning, c.wantPanning) << std::hex << int{c.b};
    }
}

TEST(XmEffects, SetVolumeAboveSixtyFourPlaysLouder) {
    Rig r = startSong(rowsSong({{C4, 1, 0, 12, 0x50}}));
    r.tick();
    EXPECT_EQ(r.channel().volume, 80);
    EXPECT_EQ(r.voice().volume, 159);
}

TEST(XmEffects, VolumeSlideUsesItsMemoryOnLaterTicks) {
    XmFileSong t = rowsSong({{C4, 1, 0, 10, 0x04}, {0, 0, 0, 10, 0x00}, {0, 0, 0, 10, 0x20}}, 3);
    EXPECT_EQ(perTick(t, 9, volumeOf), (std::vector<int>{64, 60, 56, 56, 52, 48, 48, 50, 52}));
}

TEST(XmEffects, PatternBreakAndPositionJump) {
    struct Case {
        const char* name;
        XmFileCell first, second;
        int wantOrder, wantRow;
    };
    const Case cases[] = {
        {"D64 breaks to row 0 of the next order", {0, 0, 0, 13, 0x64}, {}, 1, 0},
        {"D12", {0, 0, 0, 13, 0x12}, {}, 1, 12},
        {"B to the song length goes to 0", {0, 0, 0, 11, 3}, {}, 0, 0},
        {"B2", {0, 0, 0, 11, 2}, {}, 2, 0},
        {"B then D: row of B's order", {0, 0, 0, 11, 2}, {0, 0, 0, 13, 0x12}, 2, 12},
        {"D then B: row 0", {0, 0, 0, 13, 0x12}, {0, 0, 0, 11, 2}, 2, 0},
    };
    for (const Case& c : cases) {
        XmFileSong t = oneInstrumentSong(2, 64);
        t.orders = {0, 0, 0};
        t.speed = 1;
        xmCell(t.patterns[0], 2, 5, 0) = c.first;
        xmCell(t.patterns[0], 2, 5, 1) = c.second;
        Rig r = startSong(t);
        r.tick(7);
        EXPECT_EQ(r.song->orderPosition, c.wantOrder) << c.name;
        EXPECT_EQ(r.song->row, c.wantRow) << c.name;
    }
    // From the last order a break wraps to order 0.
    XmFileSong t = rowsSong({{0, 0, 0, 13, 0x01}, {}}, 1);
    Rig r = startSong(t);
    r.tick(2);
    EXPECT_EQ(r.song->orderPosition, 0);
    EXPECT_EQ(r.song->row, 1);
}

TEST(XmEffects, BreakToARowThePatternLacksStartsAtItsTop) {
    XmFileSong t = oneInstrumentSong(1, 4);
    t.patterns.push_back(xmPattern(1, 8));
    t.orders = {1, 0};
    t.speed = 1;
    xmCell(t.patterns[1], 1, 0, 0) = {0, 0, 0, 13, 0x10};
    Rig r = startSong(t);
    r.tick(2);
    EXPECT_EQ(r.song->orderPosition, 1);
    EXPECT_EQ(r.song->row, 0);
}

TEST(XmEffects, SpeedAndTempo) {
    struct Case {
        uint8_t p;
        int speed, samplesPerTick;
    };
    const Case cases[] = {{0x00, 0, 882}, {0x1F, 31, 882}, {0x20, 6, 3445}, {0xFF, 6, 432}};
    for (const Case& c : cases) {
        Rig r = startSong(rowsSong({{0, 0, 0, 15, c.p}, {}, {}}));
        r.tick();
        EXPECT_EQ(r.song->speed, c.speed) << int{c.p};
        EXPECT_EQ(r.song->samplesPerTick, c.samplesPerTick) << int{c.p};
    }
    // Speed 0 set on a row's first tick makes the next tick a new row.
    Rig r = startSong(rowsSong({{0, 0, 0, 15, 0}, {}, {}}));
    r.tick(2);
    EXPECT_EQ(r.song->row, 1);
}

TEST(XmEffects, FinetuneChangesTheSampleForLaterNotes) {
    XmFileSong t = rowsSong({{C4, 1, 0, 14, 0x57}, {C4, 1, 0, 0, 0}}, 1);
    t.instruments[0].samples[0].finetune = -100;
    Rig r = startSong(t);
    r.tick();
    EXPECT_EQ(r.channel().period, 4608 + 50);  // this row's note keeps the old finetune
    EXPECT_EQ(r.channel().sample->finetune, 7);
    r.tick();
    EXPECT_EQ(r.channel().period, 4608 - 3);
    // The song keeps it across a restart, until it is loaded again.
    XmResetVoices();
    XmResetPlayback(r.song.get());
    r.tick();
    EXPECT_EQ(r.channel().period, 4608 - 3);
}

TEST(XmEffects, NoteDelay) {
    // ED0 never sounds; ED3 at speed 6 starts on tick 3, with the volume column's volume.
    XmFileSong never = rowsSong({{C4, 1, 0, 14, 0xD0}});
    Rig r = startSong(never);
    r.tick(6);
    EXPECT_EQ(r.voice().sample, nullptr);

    XmFileSong late = rowsSong({{C4, 1, 0x30, 14, 0xD3}});
    Rig q = startSong(late);
    q.tick(3);
    EXPECT_EQ(q.voice().sample, nullptr);
    q.tick();
    ASSERT_NE(q.voice().sample, nullptr);
    EXPECT_EQ(q.channel().volume, 32);
    EXPECT_EQ(q.voice().volume, 32 * 64 * 65536LL * 64 * 255 >> 35);
    EXPECT_EQ(q.voice().step, (uint64_t{8363} << 32) / 44100);

    XmFileSong plain = rowsSong({{C4, 1, 0, 14, 0xD3}});
    plain.instruments[0].samples[0].volume = 50;
    Rig p = startSong(plain);
    p.tick(4);
    EXPECT_EQ(p.channel().volume, 50);
}

TEST(XmEffects, NoteCut) {
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 14, 0xC0}}), 6, volumeOf),
              (std::vector<int>(6, 64)));
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 14, 0xC2}}), 6, volumeOf),
              (std::vector<int>{64, 64, 0, 0, 0, 0}));
}

TEST(XmEffects, PatternLoopPlaysRowsThreeTimes) {
    XmFileSong t = oneInstrumentSong(1, 20);
    t.speed = 1;
    xmCell(t.patterns[0], 1, 8, 0) = {0, 0, 0, 14, 0x60};
    xmCell(t.patterns[0], 1, 15, 0) = {0, 0, 0, 14, 0x62};
    Rig r = startSong(t);
    std::vector<int> rows;
    for (int i = 0; i < 8 + 3 * 8 + 2; ++i) {
        r.tick();
        rows.push_back(r.song->row);
    }
    std::vector<int> want;
    for (int i = 0; i < 8; ++i) want.push_back(i);
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 8; i <= 15; ++i) want.push_back(i);
    want.push_back(16);
    want.push_back(17);
    EXPECT_EQ(rows, want);
}

TEST(XmEffects, MultiRetrigger) {
    // R with interval 0 does nothing; R00 keeps the previous action and interval.
    XmFileSong t = rowsSong({{C4, 1, 0x30, 27, 0x50}, {0, 0, 0, 27, 0x52}, {0, 0, 0, 27, 0x00}});
    Rig r = startSong(t);
    r.tick();
    MixVoice* v = r.channel().voice;
    r.tick(5);
    EXPECT_EQ(r.channel().voice, v);
    EXPECT_EQ(r.channel().volume, 32);
    r.tick(2);  // row 1, tick 1: not a multiple of 2
    EXPECT_EQ(r.channel().volume, 32);
    r.tick();   // tick 2: volume - 16, retriggered
    EXPECT_EQ(r.channel().volume, 16);
    EXPECT_NE(r.channel().voice, v);
    r.tick(2);
    EXPECT_EQ(r.channel().volume, 0);
    r.tick(3);  // tick 5, then row 2's ticks 0 and 1: R00 keeps action 5 and interval 2
    MixVoice* w = r.channel().voice;
    r.tick();
    EXPECT_NE(r.channel().voice, w);
    struct Case {
        int action, from, want;
    };
    const Case cases[] = {{1, 32, 31}, {5, 10, 0}, {6, 30, 20}, {7, 31, 15}, {8, 30, 30},
                          {11, 62, 64}, {14, 21, 31}, {15, 40, 64}};
    for (const Case& c : cases) {
        XmFileSong s = rowsSong({{C4, 1, static_cast<uint8_t>(0x10 + c.from), 27,
                                  static_cast<uint8_t>(c.action << 4 | 1)}});
        Rig q = startSong(s);
        q.tick(2);
        EXPECT_EQ(q.channel().volume, c.want) << c.action;
    }
}

TEST(XmEffects, Tremor) {
    // T21: on for 3 ticks, off for 2; T00 keeps them and still steps on tick 0.
    XmFileSong t = rowsSong({{C4, 1, 0, 29, 0x21}, {0, 0, 0, 29, 0x00}});
    const std::vector<int> v = perTick(t, 12, [](Rig& r) { return r.voice().volume; });
    EXPECT_EQ(v, (std::vector<int>{127, 127, 127, 0, 0, 127, 127, 127, 0, 0, 127, 127}));
}

TEST(XmEffects, ArpeggioLinearAndAmiga) {
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 0, 0x37}}), 6, offsetOf),
              (std::vector<int>{0, 192, 448, 0, 192, 448}));
    const int up3 = XmAmigaPeriod(51, 0) - 1712, up7 = XmAmigaPeriod(55, 0) - 1712;
    EXPECT_EQ(perTick(rowsSong({{C4, 1, 0, 0, 0x37}}, 6, 0), 4, offsetOf),
              (std::vector<int>{0, up3, up7, 0}));
    EXPECT_EQ(up3, 1439 - 1712);
}

TEST(XmEffects, VibratoWaveforms) {
    // Speed 8, depth 8: positions 0, 8, 16, 24, -32, ... ; offset -d for q >= 0, d for q < 0.
    struct Case {
        uint8_t waveform;
        std::vector<int> offsets;
    };
    // Positions on rows 1 to 3 (tick 0 does not move them): 0 0 8 16 | 24 24 -32 -24 |
    // -16 -16 -8 0.
    const Case cases[] = {
        {0, {0, 0, -44, -60, -44, -44, 0, 44, 60, 60, 44, 0}},  // sine 0 181 255 181 0
        {1, {0, 0, -16, -32, -48, -48, 60, 44, 28, 28, 12, 0}},  // ramp; q = -32 gives 255
        {2, {-60, -60, -60, -60, -60, -60, 60, 60, 60, 60, 60, -60}},  // square: 255
    };
    for (const Case& c : cases) {
        XmFileSong t = rowsSong({{C4, 1, 0, 14, static_cast<uint8_t>(0x40 | c.waveform)},
                                 {0, 0, 0, 4, 0x88},
                                 {0, 0, 0, 4, 0x00},
                                 {0, 0, 0, 4, 0x00}},
                                4);
        const std::vector<int> v = perTick(t, 16, offsetOf);
        EXPECT_EQ(std::vector<int>(v.begin() + 4, v.end()), c.offsets) << int{c.waveform};
    }
}

TEST(XmEffects, TremoloStaysWithinTheVolumeAndItsLevelRemains) {
    // Depth 15, speed 8, square wave: offset 255 x 15 >> 6 = 59, clipped to 64 - 40 = 24.
    XmFileSong t = rowsSong({{C4, 1, 0x38, 14, 0x72}, {0, 0, 0, 7, 0x8F}, {0, 0, 0, 0, 0}});
    Rig r = startSong(t);
    r.tick(8);  // row 1, tick 1: position 0
    EXPECT_EQ(r.channel().volumeOffset, 24);
    r.tick(3);  // positions 8, 16, 24
    EXPECT_EQ(r.channel().volumeOffset, 24);
    r.tick();  // position -32: the offset is limited to the volume and negated
    EXPECT_EQ(r.channel().volumeOffset, -40);
    r.tick();  // the next row without tremolo keeps the last level in the volume
    EXPECT_EQ(r.channel().volume, 0);
}

TEST(XmEffects, PanningGlobalVolumeAndTheirSlides) {
    XmFileSong t = rowsSong({{C4, 1, 0, 8, 0x40}, {0, 0, 0, 25, 0x30}, {0, 0, 0, 14, 0x8F},
                             {0, 0, 0, 25, 0x05}, {0, 0, 0, 16, 0x50}, {0, 0, 0, 17, 0x0A},
                             {0, 0, 0, 17, 0x20}});
    Rig r = startSong(t);
    r.tick(6);
    EXPECT_EQ(r.channel().panning, 0x40);
    r.tick(6);
    EXPECT_EQ(r.channel().panning, 0x40 + 5 * 3);
    r.tick(6);
    EXPECT_EQ(r.channel().panning, 240);
    r.tick(6);
    EXPECT_EQ(r.channel().panning, 240 - 25);
    r.tick(6);
    EXPECT_EQ(r.song->globalVolume, 64);  // G50 is held at 64
    r.tick(6);
    EXPECT_EQ(r.song->globalVolume, 14);
    r.tick(6);
    EXPECT_EQ(r.song->globalVolume, 24);
}

TEST(XmEffects, SampleOffset) {
    XmFileSong t = rowsSong({{C4, 1, 0, 9, 0x01}, {C4, 1, 0, 9, 0x00}, {C4, 1, 0, 9, 0x05}}, 1);
    XmFileSample& s = t.instruments[0].samples[0];
    s.values.assign(1000, 0);
    s.loopBits = 0;
    Rig r = startSong(t);
    r.tick();
    EXPECT_EQ(r.voice().position, uint64_t{256} << 32);
    r.tick();  // 900 uses the memory
    EXPECT_EQ(r.voice().position, uint64_t{256} << 32);
    MixVoice* v = r.channel().voice;
    v->position = uint64_t{700} << 32;
    r.tick();  // 0x500 is beyond the sample: the playing voice starts over, no new note
    EXPECT_EQ(r.channel().voice, v);
    EXPECT_EQ(v->position, 0u);
}

TEST(XmEffects, EnvelopePosition) {
    XmFileSong t = rowsSong({{C4, 1, 0, 21, 6}, {0, 0, 0, 21, 50}}, 1);
    t.instruments[0].volume.points = {{0, 64}, {4, 32}, {12, 0}};
    t.instruments[0].volume.type = 1;
    Rig r = startSong(t);
    r.tick();
    // Tick 6 lies between points 1 and 2: 32 - 2 x 4 = 24.
    EXPECT_EQ(r.channel().volumeEnvelope.value, 24);
    EXPECT_EQ(r.channel().volumeEnvelope.nextPoint, 2);
    EXPECT_EQ(r.channel().volumeEnvelope.tick, 6);
    r.tick();  // beyond the last point
    EXPECT_EQ(r.channel().volumeEnvelope.value, 0);
    EXPECT_EQ(r.channel().volumeEnvelope.finished, 1);
}

TEST(XmEffects, IgnoredCommandsChangeNothing) {
    const uint8_t ignored[] = {18, 19, 22, 23, 24, 26, 28, 30, 31, 32, 34, 35};
    for (uint8_t type : ignored) {
        XmFileSong t = rowsSong({{C4, 1, 0, type, 0x99}});
        Rig r = startSong(t);
        r.tick(6);
        EXPECT_EQ(r.channel().volume, 64) << int{type};
        EXPECT_EQ(r.channel().period, 4608) << int{type};
        EXPECT_EQ(r.channel().panning, 128) << int{type};
        EXPECT_EQ(r.song->speed, 6) << int{type};
    }
}

}  // namespace

/*
 * Builds small songs in memory, serialises them with xmWrite, loads the bytes back and compares
 * the resulting XmSong with what was written or with the corrected value expected. Most tests
 * change one aspect of oneInstrumentSong, so a failure points at one loading rule. Others patch,
 * cut or randomise the serialised bytes, since a well-formed writer cannot produce such input. The
 * loaded song is held by a SongPtr, which frees it, and a null pointer means the loader refused
 * the file. Only the corruption test goes on to play what it loaded, through the engine's shared
 * voice and playback tables.
 */
#include "module/xm_loader.h"

#include <gtest/gtest.h>

#include <random>

#include "module/playback.h"
#include "tests/module/test_songs.h"

namespace {

// The pointer addresses five consecutive bytes: note, instrument, volume column, effect and effect
// parameter. It points into the song's own storage, so the song must outlive it.
const uint8_t* cellAt(const XmSong* s, int pattern, int row, int channel) {
    return XmCell(s, pattern, row, channel);
}

TEST(XmLoader, HeaderOrdersAndPatternsLoadAsWritten) {
    XmFileSong t = oneInstrumentSong(3, 16);
    // Three orders over two patterns keep the counts apart: the song length is 3, while the
    // pattern count is the highest order plus one, here 2.
    t.orders = {0, 1, 0};
    t.restart = 1;
    t.flags = 0;
    t.speed = 5;
    t.tempo = 140;
    t.patterns.push_back(xmPattern(3, 8));
    t.patterns[1].packed = false;  // plain 5-byte cells
    // The second argument is the channel count, which must match the pattern's own, as it gives
    // the width of a row; row and channel follow.
    xmCell(t.patterns[0], 3, 2, 1) = {49, 1, 0x30, 0x0C, 0x20};
    // This is the last cell of the 16 by 3 pattern, so it arrives intact only if the unpacking
    // stays in step through all 48 cells.
    xmCell(t.patterns[0], 3, 15, 2) = {0, 0, 0, 0x0F, 0x03};
    xmCell(t.patterns[1], 3, 7, 0) = {60, 1, 0, 0, 0};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->songLength, 3);
    EXPECT_EQ(s->restartPosition, 1);
    EXPECT_EQ(s->channelCount, 3);
    EXPECT_EQ(s->instrumentCount, 1);
    EXPECT_EQ(s->flags, 0);
    EXPECT_EQ(s->defaultSpeed, 5);
    EXPECT_EQ(s->defaultTempo, 140);
    EXPECT_EQ(s->initialGlobalVolume, 64);
    EXPECT_EQ(s->referencedPatternCount, 2);
    EXPECT_EQ(s->patternSlotCount, 2);
    EXPECT_EQ(s->orderTable[1], 1);
    EXPECT_EQ(s->tickRoutine, &XmTick);
    EXPECT_EQ(s->patterns[0].rows, 16);
    EXPECT_EQ(s->patterns[1].rows, 8);
    const uint8_t want1[5] = {49, 1, 0x30, 0x0C, 0x20};
    EXPECT_EQ(0, memcmp(cellAt(s.get(), 0, 2, 1), want1, 5));
    EXPECT_EQ(cellAt(s.get(), 0, 15, 2)[3], 0x0F);
    EXPECT_EQ(cellAt(s.get(), 0, 15, 2)[4], 0x03);
    EXPECT_EQ(cellAt(s.get(), 1, 7, 0)[0], 60);
    // The neighbour of the written cell stays empty, which shows that plain cells are also taken
    // five bytes at a time.
    EXPECT_EQ(cellAt(s.get(), 1, 7, 1)[0], 0);
}

TEST(XmLoader, PackedSizeZeroGivesEmptyCellsAndReadsNothing) {
    XmFileSong t = oneInstrumentSong(2, 10);
    t.patterns[0].noData = true;
    t.patterns.push_back(xmPattern(2, 4));
    xmCell(t.patterns[1], 2, 3, 1) = {30, 1, 0, 0, 0};
    t.orders = {0, 1};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->patterns[0].rows, 10);
    // The cells are still allocated at full size, 10 rows by 2 channels by 5 bytes, so playback
    // can index them like those of any other pattern.
    EXPECT_EQ(s->patterns[0].cells, std::vector<uint8_t>(10 * 2 * 5, 0));
    EXPECT_EQ(cellAt(s.get(), 1, 3, 1)[0], 30);  // the next pattern was found where it starts
}

TEST(XmLoader, OrdersBeyondTheFilesPatternsGetEmptySixtyFourRowSlots) {
    XmFileSong t = oneInstrumentSong(2, 8);
    for (int i = 1; i < 30; ++i) t.patterns.push_back(xmPattern(2, 8));
    // Patterns 0 to 29 exist in the file. Order 40 is the highest one within the song length, so
    // slots 0 to 40 are needed, 41 in all; counting 200 as well would give 201.
    t.orders = {0, 40, 3, 200};
    t.songLength = 3;  // 200 lies beyond the song length and does not count
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->referencedPatternCount, 41);
    EXPECT_EQ(s->patternSlotCount, 41);
    ASSERT_EQ(s->patterns.size(), 41u);
    for (int p = 30; p <= 40; ++p) {
        EXPECT_EQ(s->patterns[p].rows, 64);
        EXPECT_EQ(s->patterns[p].cells, std::vector<uint8_t>(64 * 2 * 5, 0));
    }
    // The last pattern the file does hold keeps its 8 rows, so the filling starts exactly at slot
    // 30.
    EXPECT_EQ(s->patterns[29].rows, 8);
}

TEST(XmLoader, CellNotesAndInstrumentsAreNormalised) {
    XmFileSong t = oneInstrumentSong(1, 6);
    // The values sit on both sides of each limit: 96 is the highest note and 97 the key-off, while
    // 128 is the last instrument kept and 129 the first one dropped.
    const uint8_t notes[6] = {97, 96, 1, 98, 254, 0};
    const uint8_t instruments[6] = {200, 128, 129, 1, 0, 255};
    for (int r = 0; r < 6; ++r) xmCell(t.patterns[0], 1, r, 0) = {notes[r], instruments[r], 0, 0, 0};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const uint8_t wantNote[6] = {255, 96, 1, 0, 0, 0};  // 97 is key-off; 98..254 are no note
    const uint8_t wantIns[6] = {0, 128, 0, 1, 0, 0};     // above 128: none
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(cellAt(s.get(), 0, r, 0)[0], wantNote[r]) << r;
        EXPECT_EQ(cellAt(s.get(), 0, r, 0)[1], wantIns[r]) << r;
    }
}

TEST(XmLoader, InstrumentFieldsEnvelopesAndFadeout) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileInstrument& ins = t.instruments[0];
    for (int n = 0; n < 96; ++n) ins.keymap[n] = static_cast<uint8_t>(n % 3);
    ins.volume.points = {{0, 64}, {10, 32}, {30, 0}};
    // In XM files the type is a set of bits: 1 turns the envelope on, 2 enables its sustain point
    // and 4 its loop, so 7 is all three.
    ins.volume.type = 7;
    ins.volume.sustain = 1;
    ins.volume.loopStart = 0;
    ins.volume.loopEnd = 2;
    ins.panning.points = {{0, 32}};
    ins.panning.type = 1;  // one point: forced off
    ins.vibratoType = 2;
    ins.vibratoSweep = 3;
    ins.vibratoDepth = 4;
    ins.vibratoRate = 5;
    ins.fadeout = 145;
    ins.samples.resize(2);
    ins.samples[1].values = {1, 2};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const XmInstrument& i = s->instruments[0];
    EXPECT_EQ(i.sampleCount, 2);
    // The keymap is kept as written even where it names sample 2 of an instrument that has only 0
    // and 1. That is harmless because slot 2 holds the empty sample, checked below.
    EXPECT_EQ(i.keymap[95], 2);
    EXPECT_EQ(i.volumePointCount, 3);
    EXPECT_EQ(i.volumeEnvelope[1].x, 10);
    EXPECT_EQ(i.volumeEnvelope[1].y, 32);
    EXPECT_EQ(i.volumeType, 7);
    EXPECT_EQ(i.volumeSustain, 1);
    EXPECT_EQ(i.volumeLoopEnd, 2);
    EXPECT_EQ(i.panningPointCount, 1);
    EXPECT_EQ(i.panningType, 0);
    EXPECT_EQ(i.vibratoType, 2);
    EXPECT_EQ(i.vibratoSweep, 3);
    EXPECT_EQ(i.vibratoDepth, 4);
    EXPECT_EQ(i.vibratoRate, 5);
    // The loader stores twice the file's fadeout: 145 becomes 290. Code that works with the loaded
    // value must use this doubled scale.
    EXPECT_EQ(i.fadeout, 290);
    // The slots point into the instrument's own sample storage, so they are valid only as long as
    // that storage is neither moved nor resized.
    EXPECT_EQ(i.samples[0], &i.ownedSamples[0]);
    EXPECT_EQ(i.samples[1], &i.ownedSamples[1]);
    // Unused slots share one empty sample instead of being null, so a lookup through the keymap
    // needs no null check.
    for (int k = 2; k < 16; ++k) EXPECT_EQ(i.samples[k], XmEmptySample());
}

TEST(XmLoader, InstrumentWithoutSamplesPointsAtTheEmptySample) {
    XmFileSong t = oneInstrumentSong(1, 1);
    // The sampleless instrument goes first on purpose: the one after it is found only if the
    // loader advances by exactly the header size given in the file.
    t.instruments.insert(t.instruments.begin(), XmFileInstrument{});
    // 29 bytes end right after the sample count, so the keymap, envelopes and sample header size
    // are absent and must not be read.
    t.instruments[0].headerSize = 29;
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->instruments[0].sampleCount, 0);
    for (XmSample* p : s->instruments[0].samples) EXPECT_EQ(p, XmEmptySample());
    EXPECT_EQ(s->instruments[1].sampleCount, 1);  // found right after the short header
    EXPECT_EQ(s->instruments[1].samples[0]->length, 32u);
}

TEST(XmLoader, EightBitDeltasWidenAndDecode) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileSample& smp = t.instruments[0].samples[0];
    smp = XmFileSample{};
    // The 8-bit sum wraps: 0x10 + 0xF0 is 0x100, which leaves 0. Each sum is then multiplied by
    // 256, giving 4096, 0 and 1280.
    smp.values = {0x10, 0, 5};  // deltas 0x10, 0xF0, 0x05
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const XmSample* d = s->instruments[0].samples[0];
    EXPECT_EQ(d->bits, 16);
    // A sample that has data gets 8 extra values behind it, the guard, which lets a reader run
    // slightly past the end without leaving the buffer.
    ASSERT_EQ(d->data.size(), 3u + 8);
    EXPECT_EQ(d->data[0], 4096);
    EXPECT_EQ(d->data[1], 0);
    EXPECT_EQ(d->data[2], 1280);
    for (size_t i = 3; i < d->data.size(); ++i) EXPECT_EQ(d->data[i], 0);  // no loop: no guard
}

TEST(XmLoader, SixteenBitDeltasDecodeWithWrapAround) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileSample& smp = t.instruments[0].samples[0];
    smp = XmFileSample{};
    smp.sixteenBit = true;
    // The deltas are 32767, 1, 32767 and 1001. Adding 1 to 32767 must wrap to -32768; a sum that
    // saturated or was kept wider would spoil the values that follow.
    smp.values = {32767, -32768, -1, 1000};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const XmSample* d = s->instruments[0].samples[0];
    EXPECT_EQ(d->length, 4u);
    EXPECT_EQ(d->bits, 16);
    EXPECT_EQ(std::vector<int16_t>(d->data.begin(), d->data.begin() + 4),
              (std::vector<int16_t>{32767, -32768, -1, 1000}));
}

TEST(XmLoader, LoopNormalisationAndGuards) {
    struct Case {
        const char* name;
        bool sixteen;
        uint8_t bits;
        // The file gives loop points in bytes, while the wanted values count samples, so a 16-bit
        // sample halves them: 200 bytes become 100, and 1 byte becomes 0, which means no loop.
        int64_t loopStartBytes, loopLengthBytes;
        uint8_t wantType;
        uint32_t wantStart, wantLength;
    };
    // With 300 values, a loop from 250 for 100 would end at 350 and is cut to 50. Without a usable
    // loop the start is 0 and the length the whole sample, whatever the file said.
    const int n = 300;
    const Case cases[] = {
        {"forward", false, 1, 100, 100, XM_LOOP_FORWARD, 100, 100},
        {"ping-pong", false, 2, 100, 100, XM_LOOP_PINGPONG, 100, 100},
        {"both bits: ping-pong", false, 3, 100, 100, XM_LOOP_PINGPONG, 100, 100},
        {"none", false, 0, 100, 100, XM_LOOP_NONE, 0, n},
        {"16-bit halves bytes", true, 1, 200, 200, XM_LOOP_FORWARD, 100, 100},
        {"16-bit one-byte loop: none", true, 1, 200, 1, XM_LOOP_NONE, 0, n},
        {"zero length: none", false, 1, 100, 0, XM_LOOP_NONE, 0, n},
        {"end beyond sample: clipped", false, 1, 250, 100, XM_LOOP_FORWARD, 250, 50},
        {"start beyond sample: none", false, 2, 400, 100, XM_LOOP_NONE, 0, n},
    };
    for (const Case& c : cases) {
        XmFileSong t = oneInstrumentSong(1, 1);
        XmFileSample& smp = t.instruments[0].samples[0];
        smp = XmFileSample{};
        smp.sixteenBit = c.sixteen;
        smp.values.resize(n);
        // The ramp repeats every 101 values, so the candidates for the guard differ. In the 8-bit
        // forward case index 100 holds 50 and index 200 holds 49; after loading, data[200] must be
        // 50 * 256 = 12800, not 12544.
        for (int i = 0; i < n; ++i) smp.values[i] = (c.sixteen ? 97 : 1) * (i % 101 - 50);
        smp.loopBits = c.bits;
        smp.loopStartBytes = c.loopStartBytes;
        smp.loopLengthBytes = c.loopLengthBytes;
        SongPtr s = loadSong(t);
        ASSERT_TRUE(s) << c.name;
        const XmSample* d = s->instruments[0].samples[0];
        EXPECT_EQ(d->loopType, c.wantType) << c.name;
        EXPECT_EQ(d->loopStart, c.wantStart) << c.name;
        EXPECT_EQ(d->loopLength, c.wantLength) << c.name;
        // The first value after the loop is what interpolation reads at the seam. A forward loop
        // continues with its first value and a ping-pong loop turns round on its last. Even when
        // the loop ends with the sample, this index lies inside the guard.
        const uint32_t end = d->loopStart + d->loopLength;
        const int16_t guard = c.wantType == XM_LOOP_FORWARD    ? d->data[d->loopStart]
                              : c.wantType == XM_LOOP_PINGPONG ? d->data[end - 1]
                                                               : 0;
        EXPECT_EQ(d->data[end], guard) << c.name;
    }
}

TEST(XmLoader, SampleHeaderFieldsAndDataOfSeveralSamples) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileInstrument& ins = t.instruments[0];
    ins.samples.resize(3);
    ins.samples[0] = XmFileSample{};
    ins.samples[0].values = {10, 20};
    ins.samples[0].volume = 40;
    ins.samples[0].finetune = -16;
    ins.samples[0].panning = 200;
    ins.samples[0].relativeNote = -12;
    // The empty sample sits between two filled ones to show that it takes up no data and does not
    // shift where the third one is read.
    ins.samples[1] = XmFileSample{};  // empty: no data
    ins.samples[2] = XmFileSample{};
    ins.samples[2].sixteenBit = true;
    ins.samples[2].values = {-5, 7};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const XmInstrument& i = s->instruments[0];
    EXPECT_EQ(i.samples[0]->volume, 40);
    EXPECT_EQ(i.samples[0]->finetune, -16);
    EXPECT_EQ(i.samples[0]->panning, 200);
    EXPECT_EQ(i.samples[0]->relativeNote, -12);
    EXPECT_EQ(i.samples[0]->data[1], 20 * 256);
    EXPECT_EQ(i.samples[1]->length, 0u);
    // A sample of length 0 gets no guard either, so its data must not be indexed at all.
    EXPECT_TRUE(i.samples[1]->data.empty());
    // The running sum starts again from zero for each sample; carried over from the first, it
    // would move both values here.
    EXPECT_EQ(i.samples[2]->data[0], -5);
    EXPECT_EQ(i.samples[2]->data[1], 7);
}

#ifdef __SANITIZE_ADDRESS__
// All of a song's samples share one block, yet the address checker still sees a read that runs
// outside a sample and its guard, as it would outside a vector of its own: before the first
// sample, just past a guard, and 100 values past a sample, in the gap between two or in the
// block's unused rest.
TEST(XmLoaderDeathTest, ReadingOutsideASampleIsCaughtByTheAddressChecker) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileInstrument& ins = t.instruments[0];
    ins.samples.assign(2, XmFileSample{});
    // The long sample first: 100 values past the short one's end would land in it.
    ins.samples[0].values = std::vector<int>(300, 4);
    ins.samples[0].loopStart = 20;
    ins.samples[0].loopLength = 100;
    ins.samples[0].loopBits = 1;
    ins.samples[1].values = {1, 2, 3};
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    for (const XmSample* sample : {s->instruments[0].samples[0], s->instruments[0].samples[1]}) {
        // The volatile access keeps the compiler from dropping a read whose result is unused;
        // without it the death checks could find nothing to catch.
        const volatile int16_t* values = sample->data.data();
        const auto size = static_cast<std::ptrdiff_t>(sample->data.size());
        // The first and last values are read normally first, so the later deaths come from
        // crossing the boundary and not from a sample that is unreadable as a whole.
        EXPECT_NE(values[0], 0);
        EXPECT_EQ(values[size - 1], 0);  // the guard's last value
        for (std::ptrdiff_t at : {std::ptrdiff_t{-1}, size, size + 100})
            EXPECT_DEATH(static_cast<void>(values[at]), "AddressSanitizer")
                << "value " << at << " of a sample of " << size;
    }
}
#endif

TEST(XmLoader, RejectedFiles) {
    struct Case {
        const char* name;
        // The function receives the song and its bytes, already written. Header fields are patched
        // straight in the bytes; a change to the song has no effect until the function writes it
        // to the bytes again.
        void (*spoil)(XmFileSong&, std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"signature", [](XmFileSong&, std::vector<uint8_t>& b) { b[9] = 'm'; }},
        {"17 samples",
         [](XmFileSong& t, std::vector<uint8_t>& b) {
             // An instrument has 16 sample slots, so 17 is the first count that does not fit.
             t.instruments[0].samples.assign(17, XmFileSample{});
             b = xmWrite(t);
         }},
        {"33 channels", [](XmFileSong&, std::vector<uint8_t>& b) { b[68] = 33; }},
        {"0 channels", [](XmFileSong&, std::vector<uint8_t>& b) { b[68] = 0; }},
        {"song length 0", [](XmFileSong&, std::vector<uint8_t>& b) { b[64] = 0; }},
        {"song length 257",
         [](XmFileSong&, std::vector<uint8_t>& b) {
             // The count is 16 bits with the low byte first: 1 + 1 * 256 = 257, one more than the
             // order table holds. The pattern count below is built the same way.
             b[64] = 1;
             b[65] = 1;
         }},
        {"257 patterns",
         [](XmFileSong&, std::vector<uint8_t>& b) {
             b[70] = 1;
             b[71] = 1;
         }},
        {"129 instruments", [](XmFileSong&, std::vector<uint8_t>& b) { b[72] = 129; }},
        {"pattern of 0 rows",
         [](XmFileSong& t, std::vector<uint8_t>& b) {
             t.patterns[0].rows = 0;
             t.patterns[0].cells.clear();
             b = xmWrite(t);
         }},
        {"pattern of 257 rows",
         [](XmFileSong& t, std::vector<uint8_t>& b) {
             t.patterns[0] = xmPattern(t.channels, 257);
             b = xmWrite(t);
         }},
        {"sample longer than the file",
         [](XmFileSong& t, std::vector<uint8_t>& b) {
             // Only the stated length is huge, not the data. Adding such a length to a position
             // can overflow 32 bits, so a bounds check is better made against the bytes that
             // remain.
             t.instruments[0].samples[0].lengthBytes = 0x7FFFFFFF;
             b = xmWrite(t);
         }},
        {"song header size beyond the file",
         [](XmFileSong&, std::vector<uint8_t>& b) {
             // The header size becomes 0x7FFFFFFF. Since it counts from byte 60, the position of
             // the first pattern would no longer fit in a signed 32-bit number.
             b[60] = b[61] = b[62] = 0xFF;
             b[63] = 0x7F;
         }},
    };
    for (const Case& c : cases) {
        XmFileSong t = oneInstrumentSong(2, 4);
        std::vector<uint8_t> bytes = xmWrite(t);
        c.spoil(t, bytes);
        EXPECT_FALSE(loadBytes(bytes)) << c.name;
    }
}

TEST(XmLoader, ClampedHeaderValues) {
    struct Case {
        int restart, tempo, speed;
        int wantRestart, wantTempo;
    };
    // The song length is 3, so restart 2 is kept, while 3 and -1 fall back to 0 and are not moved
    // to the nearest valid order. Tempo is held within 1 to 255 instead; -5 gives 1, so it counts
    // as negative and not as a large unsigned value.
    const Case cases[] = {
        {0, 125, 6, 0, 125},     {2, 125, 6, 2, 125},  {3, 125, 6, 0, 125},
        {-1, 125, 6, 0, 125},    {0, 0, 6, 0, 1},      {0, 256, 6, 0, 255},
        {0, -5, 6, 0, 1},
    };
    for (const Case& c : cases) {
        XmFileSong t = oneInstrumentSong(1, 4);
        t.orders = {0, 0, 0};
        t.restart = c.restart;
        t.tempo = c.tempo;
        t.speed = c.speed;
        SongPtr s = loadSong(t);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->restartPosition, c.wantRestart) << c.restart;
        EXPECT_EQ(s->defaultTempo, c.wantTempo) << c.tempo;
    }
}

TEST(XmLoader, EnvelopesAreKeptInsideTwelvePoints) {
    XmFileSong t = oneInstrumentSong(1, 1);
    XmFileInstrument& ins = t.instruments[0];
    // The second point's value drops from 200 to 64. The third lies at tick 3, before the second's
    // 5, and is raised to 5; the fourth at 9 is already in order and stays.
    ins.volume.points = {{0, 64}, {5, 200}, {3, 10}, {9, 0}};
    ins.volume.pointCount = 40;
    ins.volume.type = 7;
    // Point indexes are limited to the last point. The count of 40 is first cut to 12, so sustain
    // 30 and the loop points 12 and 255 all become 11.
    ins.volume.sustain = 30;
    ins.volume.loopStart = 12;
    ins.volume.loopEnd = 255;
    ins.panning.points = {{0, 0}, {4, 64}};
    ins.panning.type = 5;
    // Two points leave 1 as the last index, so the loop start comes down to 1 and no longer lies
    // behind the loop end.
    ins.panning.loopStart = 2;
    ins.panning.loopEnd = 1;
    SongPtr s = loadSong(t);
    ASSERT_TRUE(s);
    const XmInstrument& i = s->instruments[0];
    EXPECT_EQ(i.volumePointCount, 12);
    EXPECT_EQ(i.volumeSustain, 11);
    EXPECT_EQ(i.volumeLoopStart, 11);
    EXPECT_EQ(i.volumeLoopEnd, 11);
    EXPECT_EQ(i.volumeEnvelope[1].y, 64);  // values above 64 are held at 64
    EXPECT_EQ(i.volumeEnvelope[2].x, 5);   // ticks never run backwards
    EXPECT_EQ(i.volumeEnvelope[3].x, 9);
    EXPECT_EQ(i.panningLoopStart, 1);
    EXPECT_EQ(i.panningLoopEnd, 1);
}

TEST(XmLoader, NonStandardHeaderSizesAreHonoured) {
    XmFileSong t = oneInstrumentSong(2, 4);
    // The song header's size counts from byte 60, so the first pattern starts at 360. Both headers
    // are longer than usual, and a loader that assumed the standard sizes would look for patterns
    // and samples too early.
    t.headerSize = 300;
    t.instruments[0].headerSize = 300;
    xmCell(t.patterns[0], 2, 3, 1) = {50, 1, 0, 0, 0};
    std::vector<uint8_t> bytes = xmWrite(t);
    SongPtr s = loadBytes(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(XmCell(s.get(), 0, 3, 1)[0], 50);
    EXPECT_EQ(s->instruments[0].samples[0]->data[0], 100 * 256);

    // A 12-byte pattern header: the packed data starts after it.
    const size_t patternStart = 60 + 300;
    bytes[patternStart] = 12;
    // The usual pattern header takes 9 bytes, 360 to 368, so the filler becomes its bytes 9 to 11.
    // If it were taken for packed data, the cell and everything after the pattern would be
    // misread.
    bytes.insert(bytes.begin() + patternStart + 9, {0xEE, 0xEE, 0xEE});
    s = loadBytes(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(XmCell(s.get(), 0, 3, 1)[0], 50);
    // The sample is still found, so the end of the pattern is worked out from the stated header
    // size as well as the packed size.
    EXPECT_EQ(s->instruments[0].samples[0]->data[0], 100 * 256);
}

TEST(XmLoader, EveryTruncationFailsCleanly) {
    XmFileSong t = oneInstrumentSong(3, 8);
    xmCell(t.patterns[0], 3, 1, 0) = {49, 1, 0x40, 0x0A, 0x0F};
    t.instruments.push_back(XmFileInstrument{});
    t.instruments[1].headerSize = 29;
    XmFileInstrument second = xmInstrument(XmFileSample{});
    second.samples[0].sixteenBit = true;
    second.samples[0].values = {1, -2, 3, -4};
    second.volume.points = {{0, 64}, {8, 0}};
    second.volume.type = 1;
    t.instruments.push_back(second);
    const std::vector<uint8_t> bytes = xmWrite(t);
    // The whole file must load first; otherwise the rejections below could have a cause other than
    // the cut.
    ASSERT_TRUE(loadBytes(bytes));
    // The lengths run from 0 to one byte short of the full file, so the cut falls once at each
    // position, including inside the 16-bit data at the very end.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(loadBytes(cut)) << n << " of " << bytes.size() << " bytes";
    }
}

// Whatever the bytes, a loaded song meets what playback relies on, and plays.
TEST(XmLoader, CorruptedFilesLoadOnlyIntoPlayableSongs) {
    XmFileSong t = oneInstrumentSong(4, 16);
    t.orders = {0, 1};
    t.patterns.push_back(xmPattern(4, 16));
    // Row r goes to pattern r % 2 and channel r % 4 with effect r. Row 5, for example, puts note
    // 35 with effect 5 in pattern 1, channel 1. Effects 0 to 15 each occur once, so the ticks
    // below run varied commands.
    for (int r = 0; r < 16; ++r)
        xmCell(t.patterns[r % 2], 4, r, r % 4) = {static_cast<uint8_t>(30 + r), 1,
                                                  static_cast<uint8_t>(0x20 + r),
                                                  static_cast<uint8_t>(r), 0x12};
    t.instruments[0].volume.points = {{0, 64}, {4, 32}, {8, 48}};
    t.instruments[0].volume.type = 7;
    t.instruments[0].volume.loopEnd = 2;
    t.instruments[0].samples[0].loopBits = 2;
    const std::vector<uint8_t> good = xmWrite(t);
    // The fixed seed makes each run damage the same bytes, so a failing trial can be repeated.
    std::mt19937 rng(1234);
    int loaded = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        // Damage starts at byte 17, just behind the signature, because a hit there would only get
        // the file rejected. Positions may repeat, so the number drawn is an upper limit on the
        // bytes changed.
        for (int f = 0; f < flips; ++f)
            bytes[17 + rng() % (bytes.size() - 17)] = static_cast<uint8_t>(rng());
        SongPtr s = loadBytes(bytes);
        // Refusing a damaged file is a valid result; the checks below apply only to files the
        // loader accepts.
        if (!s) continue;
        ++loaded;
        ASSERT_GE(s->channelCount, 1);
        ASSERT_LE(s->channelCount, XM_MAX_CHANNELS);
        ASSERT_GE(s->songLength, 1);
        ASSERT_LT(s->restartPosition, s->songLength);
        ASSERT_GE(s->defaultTempo, 1);
        // Playback uses an order directly as a pattern index, so even a damaged order must have a
        // slot.
        for (int o = 0; o < s->songLength; ++o) ASSERT_LT(s->orderTable[o], s->patternSlotCount);
        for (const XmPattern& p : s->patterns) {
            ASSERT_GE(p.rows, 1);
            ASSERT_EQ(p.cells.size(), static_cast<size_t>(p.rows) * s->channelCount * 5);
        }
        for (const XmInstrument& ins : s->instruments)
            for (int k = 0; k < ins.sampleCount; ++k) {
                const XmSample* smp = ins.samples[k];
                // The mixer relies on the loop staying inside the sample; with the guard behind
                // it, reading at the loop's end stays within the data.
                ASSERT_LE(smp->loopStart + smp->loopLength, smp->length);
                ASSERT_EQ(smp->data.size(), smp->length ? smp->length + 8 : 0);
            }
        // The channels and voices belong to the engine, not to the song, and the previous trial's
        // song has been freed by now. They are reset before the first tick so that nothing left
        // from it is used.
        XmResetVoices();
        XmResetPlayback(s.get());
        for (int tick = 0; tick < 200; ++tick) XmTick(s.get());
    }
    // This keeps the test from passing emptily: if the loader refused nearly everything, the
    // checks in the loop would hardly run.
    EXPECT_GT(loaded, 50);  // most single-byte damage lands in cells or sample data
}

}  // namespace

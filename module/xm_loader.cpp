// The XM loader: header, order table, packed patterns, instruments with envelopes and samples,
// sample data widened to 16 bits and delta-decoded, loop guards. Runs on the caller's thread.
//
// A file from outside may lie about anything, so beyond the two tests every valid file passes
// (signature, at most 16 samples per instrument) the loader keeps what playback relies on:
// every read must deliver all its bytes (a truncated file does not load); 1..32 channels,
// a song length of 1..256, at most 256 patterns of 1..256 rows, at most 128 instruments, else the
// file does not load; a restart position outside the song becomes 0; the default tempo is clamped
// to 1..255; envelope point counts to 12, point indices to the last point, point values to 64
// and point ticks to never run backwards; loops are clipped to the sample; notes 98..254 count as
// no note; pattern and instrument header sizes are honoured (never moving backwards), sample data
// is only allocated when the file still holds that many bytes.
#include "module/xm_loader.h"

#include <algorithm>
#include <cstring>

#include "module/memory_file.h"
#include "module/playback.h"
#include "platform/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define CHECKED_SAMPLE_GAPS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHECKED_SAMPLE_GAPS 1
#endif
#endif
#ifndef CHECKED_SAMPLE_GAPS
#define CHECKED_SAMPLE_GAPS 0
#endif
#if CHECKED_SAMPLE_GAPS
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr char SIGNATURE[] = "Extended Module: ";
constexpr int SIGNATURE_BYTES = 17;
constexpr int SONG_HEADER_OFFSET = 60;
constexpr int PATTERN_HEADER_BYTES = 9;
constexpr int MAX_PATTERNS = 256;
constexpr int MAX_ROWS = 256;
constexpr int MAX_INSTRUMENTS = 128;
constexpr int MAX_TEMPO = 255;

// Values left unused after each sample in builds with the address checker (see takeValues).
constexpr std::size_t SAMPLE_GAP_VALUES = CHECKED_SAMPLE_GAPS ? 8 : 0;

// Reads through the stream; the first short read marks the whole load as failed.
struct Reader {
    ModuleStream* stream = nullptr;
    int64_t size = 0;
    bool ok = true;
};

void readBytes(Reader& r, void* destination, int32_t count) {
    if (!r.ok) return;
    if (XmStreamRead(r.stream, destination, count) != count) r.ok = false;
}

uint8_t readU8(Reader& r) {
    uint8_t b[1] = {0};
    readBytes(r, b, 1);
    return b[0];
}

uint16_t readU16(Reader& r) {
    uint8_t b[2] = {0, 0};
    readBytes(r, b, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t readU32(Reader& r) {
    uint8_t b[4] = {0, 0, 0, 0};
    readBytes(r, b, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

int64_t tell(Reader& r) { return XmStreamTell(r.stream); }

// Seeks to an absolute position; beyond the data the next read fails.
void seekTo(Reader& r, int64_t position) {
    if (position > r.size) {
        r.ok = false;
        return;
    }
    XmStreamSeek(r.stream, static_cast<int32_t>(position), 0);
}

bool readSongHeader(Reader& r, XmSong& song, int& filePatterns, int64_t& headerSize) {
    XmStreamSeek(r.stream, SONG_HEADER_OFFSET, 0);
    headerSize = readU32(r);
    song.songLength = static_cast<int16_t>(readU16(r));
    song.restartPosition = static_cast<int16_t>(readU16(r));
    song.channelCount = static_cast<int16_t>(readU16(r));
    filePatterns = readU16(r);
    song.instrumentCount = static_cast<int16_t>(readU16(r));
    song.flags = static_cast<int16_t>(readU16(r));
    song.defaultSpeed = static_cast<int16_t>(readU16(r));
    song.defaultTempo = static_cast<int16_t>(readU16(r));
    readBytes(r, song.orderTable, sizeof song.orderTable);
    if (!r.ok) return false;
    if (song.channelCount < 1 || song.channelCount > XM_MAX_CHANNELS) return false;
    if (song.songLength < 1 || song.songLength > 256) return false;
    if (filePatterns > MAX_PATTERNS) return false;
    if (song.instrumentCount < 0 || song.instrumentCount > MAX_INSTRUMENTS) return false;
    if (song.restartPosition < 0 || song.restartPosition >= song.songLength)
        song.restartPosition = 0;
    song.defaultTempo = static_cast<int16_t>(std::clamp<int>(song.defaultTempo, 1, MAX_TEMPO));
    return true;
}

void allocatePatternSlots(XmSong& song, int filePatterns) {
    int referenced = 0;
    for (int i = 0; i < song.songLength; ++i)
        if (song.orderTable[i] >= referenced) referenced = song.orderTable[i] + 1;
    song.referencedPatternCount = referenced;
    song.patternSlotCount = std::max(filePatterns, referenced);
    song.patterns.resize(song.patternSlotCount);
}

void normaliseCell(uint8_t* cell) {
    if (cell[0] == 97) cell[0] = XM_KEY_OFF;
    else if (cell[0] > 97 && cell[0] != XM_KEY_OFF) cell[0] = 0;
    if (cell[1] > 128) cell[1] = 0;
}

void unpackCells(Reader& r, XmSong& song, XmPattern& pattern) {
    const int cells = pattern.rows * song.channelCount;
    for (int i = 0; i < cells && r.ok; ++i) {
        uint8_t* cell = pattern.cells.data() + static_cast<size_t>(i) * XM_CELL_BYTES;
        uint8_t b = readU8(r);
        if (b & 0x80) {
            for (int field = 0; field < XM_CELL_BYTES; ++field)
                if (b & (1 << field)) cell[field] = readU8(r);
        } else {
            if (b != 0) cell[0] = b;
            readBytes(r, cell + 1, XM_CELL_BYTES - 1);
        }
        normaliseCell(cell);
    }
}

bool readPatterns(Reader& r, XmSong& song, int filePatterns) {
    for (int p = 0; p < filePatterns; ++p) {
        const int64_t start = tell(r);
        const uint32_t headerLength = readU32(r);
        readU8(r);  // packing type
        const int rows = readU16(r);
        const int packedSize = readU16(r);
        if (!r.ok || rows < 1 || rows > MAX_ROWS) return false;
        const int64_t dataStart = start + std::max<int64_t>(headerLength, PATTERN_HEADER_BYTES);
        seekTo(r, dataStart);
        XmPattern& pattern = song.patterns[p];
        pattern.rows = rows;
        pattern.cells.assign(static_cast<size_t>(rows) * song.channelCount * XM_CELL_BYTES, 0);
        if (packedSize == 0) continue;
        unpackCells(r, song, pattern);
        seekTo(r, dataStart + packedSize);
        if (!r.ok) return false;
    }
    for (int p = filePatterns; p < song.referencedPatternCount; ++p) {
        song.patterns[p].rows = 64;
        song.patterns[p].cells.assign(static_cast<size_t>(64) * song.channelCount * XM_CELL_BYTES,
                                      0);
    }
    return r.ok;
}

void readEnvelope(Reader& r, XmEnvelopePoint* points) {
    for (int i = 0; i < XM_ENVELOPE_POINTS; ++i) {
        points[i].x = readU16(r);
        points[i].y = readU16(r);
    }
}

// Keeps an envelope inside its 12 points with values the engine's arithmetic expects.
void guardEnvelope(XmEnvelopePoint* points, uint8_t& count, uint8_t& type, uint8_t* indices) {
    count = std::min<uint8_t>(count, XM_ENVELOPE_POINTS);
    if (count < 2) type = 0;
    const uint8_t last = count > 0 ? static_cast<uint8_t>(count - 1) : 0;
    for (int i = 0; i < 3; ++i) indices[i] = std::min(indices[i], last);
    for (int i = 0; i < XM_ENVELOPE_POINTS; ++i) {
        points[i].y = std::min<uint16_t>(points[i].y, 64);
        if (i > 0) points[i].x = std::max(points[i].x, points[i - 1].x);
    }
}

void readInstrumentHeader(Reader& r, XmInstrument& ins) {
    readU32(r);  // sample header size: 40-byte sample headers are assumed
    readBytes(r, ins.keymap, sizeof ins.keymap);
    readEnvelope(r, ins.volumeEnvelope);
    readEnvelope(r, ins.panningEnvelope);
    ins.volumePointCount = readU8(r);
    ins.panningPointCount = readU8(r);
    ins.volumeSustain = readU8(r);
    ins.volumeLoopStart = readU8(r);
    ins.volumeLoopEnd = readU8(r);
    ins.panningSustain = readU8(r);
    ins.panningLoopStart = readU8(r);
    ins.panningLoopEnd = readU8(r);
    ins.volumeType = readU8(r);
    ins.panningType = readU8(r);
    ins.vibratoType = readU8(r);
    ins.vibratoSweep = readU8(r);
    ins.vibratoDepth = readU8(r);
    ins.vibratoRate = readU8(r);
    ins.fadeout = static_cast<uint16_t>(readU16(r) << 1);
    uint8_t volumeIndices[3] = {ins.volumeSustain, ins.volumeLoopStart, ins.volumeLoopEnd};
    guardEnvelope(ins.volumeEnvelope, ins.volumePointCount, ins.volumeType, volumeIndices);
    ins.volumeSustain = volumeIndices[0];
    ins.volumeLoopStart = volumeIndices[1];
    ins.volumeLoopEnd = volumeIndices[2];
    uint8_t panIndices[3] = {ins.panningSustain, ins.panningLoopStart, ins.panningLoopEnd};
    guardEnvelope(ins.panningEnvelope, ins.panningPointCount, ins.panningType, panIndices);
    ins.panningSustain = panIndices[0];
    ins.panningLoopStart = panIndices[1];
    ins.panningLoopEnd = panIndices[2];
}

// One 40-byte sample header; returns the sample's data size in bytes.
uint32_t readSampleHeader(Reader& r, XmSample& s) {
    uint32_t length = readU32(r);
    s.loopStart = readU32(r);
    s.loopLength = readU32(r);
    s.volume = readU8(r);
    s.finetune = static_cast<int8_t>(readU8(r));
    const uint8_t type = readU8(r);
    s.panning = readU8(r);
    s.relativeNote = static_cast<int8_t>(readU8(r));
    uint8_t skipped[23];
    readBytes(r, skipped, sizeof skipped);

    s.loopType = XM_LOOP_NONE;
    s.bits = 8;
    if (type & 1) s.loopType = XM_LOOP_FORWARD;
    if (type & 2) s.loopType = XM_LOOP_PINGPONG;
    if (type & 16) s.bits = 16;
    const uint32_t bytes = s.bits == 16 ? length & ~1u : length;
    if (s.loopType == XM_LOOP_NONE) {
        s.loopStart = 0;
        s.loopLength = length;
    }
    if (s.bits == 16) {
        length /= 2;
        s.loopStart /= 2;
        s.loopLength /= 2;
    }
    s.length = length;
    // Loops that reach beyond the sample are clipped to it.
    s.loopStart = std::min(s.loopStart, s.length);
    s.loopLength = std::min(s.loopLength, s.length - s.loopStart);
    if (s.loopLength == 0) {
        s.loopStart = 0;
        s.loopLength = s.length;
        s.loopType = XM_LOOP_NONE;
    }
    return bytes;
}

// The next `count` values of the store; empty when they do not fit. Only the guard entries are
// written here: the caller writes every value before them.
SampleValues takeValues(SampleStore& store, std::size_t count) {
    if (count > store.capacity - store.used) return SampleValues{};
    SampleValues values{store.block + store.used, count};
    store.used += count;
#if CHECKED_SAMPLE_GAPS
    // The address checker sees one block, all of it poisoned at first (see reserveStore): a
    // sample's values and guard become readable, and a poisoned gap after them, starting the next
    // sample on a whole granule, lets it catch a read that runs past a sample as it would past a
    // vector's end.
    ASAN_UNPOISON_MEMORY_REGION(values.data(), count * sizeof(int16_t));
    const std::size_t gap = SAMPLE_GAP_VALUES + (-count & (SAMPLE_GAP_VALUES - 1));
    if (gap > store.capacity - store.used) return SampleValues{};
    store.used += gap;
#endif
    std::fill(values.data() + count - XM_SAMPLE_GUARD, values.data() + count, int16_t{0});
    return values;
}

// Reserves the song's store for `capacity` values. Under the address checker the whole block
// starts poisoned, and a gap before the first sample stays so: a read before a sample, into a gap
// or into the unused rest is caught however far it strays within the block.
bool reserveStore(SampleStore& store, std::size_t capacity) {
    capacity += SAMPLE_GAP_VALUES;
    store.block = static_cast<int16_t*>(platform::reserveBlock(capacity * sizeof(int16_t)));
    if (!store.block) return false;
    store.capacity = capacity;
#if CHECKED_SAMPLE_GAPS
    ASAN_POISON_MEMORY_REGION(store.block, capacity * sizeof(int16_t));
    store.used = SAMPLE_GAP_VALUES;
#endif
    return true;
}

bool readSampleData(Reader& r, XmSample& s, SampleStore& store) {
    if (s.length == 0) return true;
    s.data = takeValues(store, std::size_t{s.length} + XM_SAMPLE_GUARD);
    if (s.data.empty()) return false;
    // The deltas are read and summed a piece at a time: a large sample is not held twice, and the
    // pieces stay in a buffer the cache already has.
    const uint32_t width = s.bits == 8 ? 1 : 2;
    uint8_t bytes[4096];
    uint16_t accumulator = 0;
    for (uint32_t done = 0; done < s.length;) {
        const uint32_t count = std::min<uint32_t>(s.length - done, sizeof bytes / width);
        readBytes(r, bytes, static_cast<int32_t>(count * width));
        if (!r.ok) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const auto delta = static_cast<uint16_t>(
                width == 1 ? bytes[i] << 8 : bytes[2 * i] | bytes[2 * i + 1] << 8);
            accumulator = static_cast<uint16_t>(accumulator + delta);
            s.data[done + i] = static_cast<int16_t>(accumulator);
        }
        done += count;
    }
    s.bits = 16;
    const uint32_t loopEnd = s.loopStart + s.loopLength;
    if (s.loopType == XM_LOOP_FORWARD) s.data[loopEnd] = s.data[s.loopStart];
    if (s.loopType == XM_LOOP_PINGPONG) s.data[loopEnd] = s.data[loopEnd - 1];
    return true;
}

bool readInstrument(Reader& r, XmInstrument& ins, SampleStore& store) {
    const int64_t start = tell(r);
    const uint32_t headerSize = readU32(r);
    uint8_t skipped[23];
    readBytes(r, skipped, sizeof skipped);
    const int sampleCount = readU16(r);
    if (!r.ok || sampleCount > XM_MAX_SAMPLES) return false;
    ins.sampleCount = sampleCount;
    for (XmSample*& s : ins.samples) s = XmEmptySample();
    if (sampleCount > 0) readInstrumentHeader(r, ins);
    seekTo(r, std::max<int64_t>(start + headerSize, tell(r)));

    ins.ownedSamples.resize(sampleCount);
    int64_t dataBytes = 0;
    for (int i = 0; i < sampleCount; ++i) {
        dataBytes += readSampleHeader(r, ins.ownedSamples[i]);
        ins.samples[i] = &ins.ownedSamples[i];
    }
    // The data follows the headers directly: a file that cannot hold it is cut short.
    if (!r.ok || dataBytes > r.size - tell(r)) return false;
    for (XmSample& s : ins.ownedSamples)
        if (!readSampleData(r, s, store)) return false;
    return true;
}

bool loadSong(Reader& r, XmSong& song) {
    char signature[SIGNATURE_BYTES];
    XmStreamSeek(r.stream, 0, 0);
    readBytes(r, signature, SIGNATURE_BYTES);
    if (!r.ok || std::memcmp(signature, SIGNATURE, SIGNATURE_BYTES) != 0) return false;
    song.tickRoutine = XmTick;
    song.initialGlobalVolume = 64;

    int filePatterns = 0;
    int64_t headerSize = 0;
    if (!readSongHeader(r, song, filePatterns, headerSize)) return false;
    allocatePatternSlots(song, filePatterns);
    seekTo(r, SONG_HEADER_OFFSET + headerSize);
    if (!readPatterns(r, song, filePatterns)) return false;

    // The values of all samples together are at most one per byte of the file, and each sample
    // adds its guard.
    const auto capacity =
        static_cast<std::size_t>(r.size) + std::size_t{XM_SAMPLE_GUARD + 2 * SAMPLE_GAP_VALUES} *
                                               song.instrumentCount * XM_MAX_SAMPLES;
    SampleStore& store = song.sampleStore;
    if (!reserveStore(store, capacity)) return false;
    song.instruments.resize(song.instrumentCount);
    for (XmInstrument& ins : song.instruments)
        if (!readInstrument(r, ins, store)) return false;
    return true;
}

void releaseSong(XmSong* song) {
    const SampleStore& store = song->sampleStore;
#if CHECKED_SAMPLE_GAPS
    // The memory may come back for something else, which must not find the gaps still poisoned.
    if (store.block) ASAN_UNPOISON_MEMORY_REGION(store.block, store.capacity * sizeof(int16_t));
#endif
    platform::releaseBlock(store.block, store.capacity * sizeof(int16_t));
    delete song;
}

}  // namespace

XmSong* XmLoadSong(ModuleStream* stream) {
    if (!stream) return nullptr;
    Reader r{stream};
    XmStreamSeek(stream, 0, 2);
    r.size = XmStreamTell(stream);
    auto* song = new XmSong;
    if (loadSong(r, *song)) return song;
    releaseSong(song);
    return nullptr;
}

bool XmFreeSong(XmSong* song) {
    if (!song) return false;
    releaseSong(song);
    return true;
}

XmSong* XmLoadSongFromMemory(const uint8_t* address, int32_t length) {
    XmUseMemoryModule(address, length);
    ModuleStream* stream = XmOpenStream();
    if (!stream) return nullptr;
    XmSong* song = XmLoadSong(stream);
    XmCloseStream(stream);
    return song;
}

// The four embedded song modules read the way a loader meets them, by a reader of its own: every
// header field, the order table, the packing of every pattern, every instrument and sample
// header and where the file ends; then what the songs use (effects, volume-column commands,
// sample and envelope kinds) and how long each plays before it goes round.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assets/songs/embedded_songs.h"

namespace {

// ---------------------------------------------------------------- a bounds-checked reader

struct Reader {
    // Borrowed bytes, not a copy, so the module data has to outlive the reader. The position never
    // goes beyond the size: reads stop there and seeks are clamped to it.
    const uint8_t* data;
    uint32_t size;
    uint32_t pos = 0;
    // Sticky: nothing clears it, so one check after parsing catches a short read anywhere before.
    // Until then missing bytes read as zero.
    bool overrun = false;

    uint32_t u8() {
        if (pos >= size) {
            overrun = true;
            return 0;
        }
        return data[pos++];
    }
    uint32_t u16() { return u8() | u8() << 8; }
    uint32_t u32() { return u16() | u16() << 16; }
    std::string text(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(u8());
        return s;
    }
    // Seeking exactly to the end is allowed, as the last sample's data ends there.
    void seek(uint32_t to) {
        if (to > size) overrun = true;
        pos = to > size ? size : to;
    }
};

// The five bytes of a pattern cell in file order. Zero means the field is absent, and instruments
// count from one.
struct Cell {
    uint8_t note, inst, vol, fx, param;
};

// The low two bits of the type give the loop (0 none, 1 forward, 2 ping-pong) and 0x10 marks
// 16-bit data. Finetune and relative note are signed.
struct Sample {
    uint32_t length, loopStart, loopLength;  // bytes, as stored
    int volume, finetune, type, panning, relnote;
};

// Sustain and the loop bounds are point indices, not x positions. In the type, bit 1 switches the
// envelope on, 2 enables sustain and 4 the loop.
struct Envelope {
    int points, sustain, loopStart, loopEnd, type;
    uint16_t x[12], y[12];
};

// An instrument without samples has a short header, so the fields after the sample count keep
// their zeros.
struct Instrument {
    std::string name;
    int sampleCount = 0;
    Envelope volume{}, panning{};
    int vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0, fadeout = 0;
    std::vector<Sample> samples;
};

struct Module {
    std::string name, tracker;
    int version = 0, headerSize = 0, songLength = 0, restart = 0, channels = 0;
    int patternCount = 0, instrumentCount = 0, flags = 0, speed = 0, tempo = 0;
    uint8_t order[256] = {};
    std::vector<std::vector<Cell>> patterns;  // 64 rows x channels, row-major
    std::vector<Instrument> instruments;
};

// Reads the whole file; the empty string when it is well formed, else what is wrong with it.
std::string readModule(const uint8_t* data, uint32_t size, Module& m) {
    // 336 is the 60 bytes before the header-size field plus the 276 that field has to state.
    if (!data || size < 336) return "missing or shorter than its header";
    Reader r{data, size};
    if (r.text(17) != "Extended Module: ") return "signature";
    m.name = r.text(20);
    if (r.u8() != 0x1A) return "byte 37 is not 0x1A";
    m.tracker = r.text(20);
    m.version = static_cast<int>(r.u16());
    m.headerSize = static_cast<int>(r.u32());
    m.songLength = static_cast<int>(r.u16());
    m.restart = static_cast<int>(r.u16());
    m.channels = static_cast<int>(r.u16());
    m.patternCount = static_cast<int>(r.u16());
    m.instrumentCount = static_cast<int>(r.u16());
    m.flags = static_cast<int>(r.u16());
    m.speed = static_cast<int>(r.u16());
    m.tempo = static_cast<int>(r.u16());
    for (uint8_t& o : m.order) o = static_cast<uint8_t>(r.u8());
    // The header size counts its own four bytes, eight 16-bit fields and the order table: 4 + 16 +
    // 256 = 276.
    if (m.version != 0x0104 || m.headerSize != 276) return "version or header size";
    if (m.channels < 1 || m.channels > 32) return "channel count";
    // The restart position must lie inside the song because the playback walk below uses it as an
    // order index.
    if (m.songLength < 1 || m.songLength > 256 || m.restart >= m.songLength) return "song length";
    if (m.instrumentCount < 1 || m.instrumentCount > 128) return "instrument count";
    // Checking every used entry here lets later code index the patterns by order without a test of
    // its own. A module with no patterns fails at the first entry.
    for (int i = 0; i < 256; ++i) {
        if (i < m.songLength && m.order[i] >= m.patternCount)
            return "order names a missing pattern";
        if (i >= m.songLength && m.order[i] != 0) return "order entry beyond the song length";
    }
    r.seek(60 + m.headerSize);

    for (int p = 0; p < m.patternCount; ++p) {
        // Nine bytes of header: length (4), packing type (1), rows (2) and packed size (2). The
        // format permits other row counts; this reader insists on 64, which the playback walk
        // relies on.
        if (r.u32() != 9 || r.u8() != 0 || r.u16() != 64) return "pattern header";
        const uint32_t packed = r.u16();
        const uint32_t end = r.pos + packed;
        std::vector<Cell> cells;
        // The overrun test is what ends the loop on a truncated file: the position would stay at
        // the file's end, below the pattern's, while zero bytes kept producing empty cells.
        while (r.pos < end && !r.overrun) {
            uint8_t f[5] = {0, 0, 0, 0, 0};
            const uint32_t b = r.u8();
            // With the high bit set, the low five bits tell which fields follow. 0x83 is followed
            // by note and instrument only, and 0x80 alone is an empty cell.
            if (b & 0x80) {
                for (int k = 0; k < 5; ++k)
                    if (b & (1u << k)) f[k] = static_cast<uint8_t>(r.u8());
            } else {
                // Without the high bit the byte is itself the note, and the other four fields
                // follow in full.
                f[0] = static_cast<uint8_t>(b);
                for (int k = 1; k < 5; ++k) f[k] = static_cast<uint8_t>(r.u8());
            }
            // Note 97 is key-off, the highest valid value. The instrument may equal the count
            // since it is one-based.
            if (f[0] > 97 || f[1] > m.instrumentCount) return "cell note or instrument";
            cells.push_back({f[0], f[1], f[2], f[3], f[4]});
        }
        // A cell that straddles the stated end leaves the position beyond it. The cell count must
        // fill the grid, 64 x 4 = 256 for four channels, so a pattern stored with packed size 0 is
        // refused too.
        if (r.pos != end || cells.size() != 64u * m.channels) return "pattern packing";
        m.patterns.push_back(cells);
    }

    for (int i = 0; i < m.instrumentCount; ++i) {
        Instrument ins;
        // The instrument's header size is measured from its own first byte, so the start is kept
        // for the seek below.
        const uint32_t start = r.pos;
        const uint32_t headerSize = r.u32();
        ins.name = r.text(22);
        r.u8();
        ins.sampleCount = static_cast<int>(r.u16());
        if (ins.sampleCount > 16) return "more than 16 samples";
        if (ins.sampleCount > 0) {
            if (r.u32() != 40) return "sample header size";
            // One entry for each of the 96 notes, a zero-based index into this instrument's own
            // samples.
            for (int k = 0; k < 96; ++k)
                if (static_cast<int>(r.u8()) >= ins.sampleCount) return "keymap";
            // All twelve points are stored whatever the number in use, first the volume
            // envelope's, then the panning envelope's. The comma keeps x before y.
            for (Envelope* e : {&ins.volume, &ins.panning})
                for (int k = 0; k < 12; ++k) e->x[k] = r.u16(), e->y[k] = r.u16();
            ins.volume.points = r.u8(), ins.panning.points = r.u8();
            for (Envelope* e : {&ins.volume, &ins.panning})
                e->sustain = r.u8(), e->loopStart = r.u8(), e->loopEnd = r.u8();
            ins.volume.type = r.u8(), ins.panning.type = r.u8();
            ins.vibratoType = r.u8(), ins.vibratoSweep = r.u8();
            ins.vibratoDepth = r.u8(), ins.vibratoRate = r.u8();
            ins.fadeout = static_cast<int>(r.u16());
            // A switched-off envelope may hold leftovers, so its points and indices are not
            // judged.
            for (const Envelope* e : {&ins.volume, &ins.panning}) {
                if (e->type == 0) continue;
                if (e->points < 2 || e->points > 12) return "envelope point count";
                if (e->sustain >= e->points || e->loopEnd >= e->points || e->loopStart > e->loopEnd)
                    return "envelope point index";
                // Values run from 0 to 64 and positions must strictly rise, so no two points share
                // a tick.
                for (int k = 0; k < e->points; ++k)
                    if (e->y[k] > 64 || (k > 0 && e->x[k] <= e->x[k - 1])) return "envelope point";
            }
            if (ins.vibratoType > 3) return "auto-vibrato type";
        }
        // Skips whatever the header holds after the fields read here, or after the sample count
        // when there are no samples.
        r.seek(start + headerSize);
        // All sample headers of an instrument come before the first byte of its sample data, hence
        // one loop for the headers and another for the data.
        for (int s = 0; s < ins.sampleCount; ++s) {
            Sample smp;
            smp.length = r.u32(), smp.loopStart = r.u32(), smp.loopLength = r.u32();
            // The cast restores the sign: a stored 0xF0 becomes -16.
            smp.volume = r.u8(), smp.finetune = static_cast<int8_t>(r.u8());
            smp.type = r.u8(), smp.panning = r.u8(), smp.relnote = static_cast<int8_t>(r.u8());
            r.u8();
            r.text(22);
            const bool sixteen = smp.type & 0x10;
            if (smp.volume > 64 || (smp.type & 3) == 3) return "sample volume or loop type";
            // A loop may end exactly at the sample's end. Without a loop type the loop fields are
            // ignored.
            if ((smp.type & 3) &&
                (smp.loopLength == 0 || smp.loopStart + smp.loopLength > smp.length))
                return "sample loop beyond the sample";
            // Lengths are in bytes and a 16-bit sample value takes two. OR-ing the three leaves
            // bit 0 set if any one is odd.
            if (sixteen && (smp.length | smp.loopStart | smp.loopLength) & 1)
                return "odd 16-bit length";
            ins.samples.push_back(smp);
        }
        for (const Sample& smp : ins.samples) r.seek(r.pos + smp.length);
        m.instruments.push_back(ins);
    }
    // Asked before the size comparison, since a clamped seek ends exactly at the size and would
    // otherwise pass as a complete file.
    if (r.overrun) return "runs past the end of the file";
    if (r.pos != size) return "bytes after the last sample";
    return "";
}

// Splits each line at its first ": ", so a value may contain another one. A file that cannot be
// opened gives an empty map, and a repeated key keeps its last value.
std::map<std::string, std::string> readFacts() {
    std::map<std::string, std::string> facts;
    std::ifstream in(QM_FACTS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        facts[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return facts;
}

// A failed read is recorded but does not stop the caller, which gets the module as far as it was
// filled.
Module loadSong(int n) {
    Module m;
    const std::string error = readModule(assets::songModule(n), assets::songModuleLength(n), m);
    EXPECT_EQ(error, "") << "song " << n;
    return m;
}

// Names are stored in fixed-width fields padded with spaces or zero bytes.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Follows the song the way playback moves through it (speed and tempo changes, position jumps,
// pattern breaks) from its start until it leaves the last order position; the seconds played
// until then, or -1 when that takes over an hour. `visited` marks the order positions played,
// `next` is where playback goes on.
double secondsOfFirstRound(const Module& m, std::vector<bool>& visited, int& next) {
    int speed = m.speed, tempo = m.tempo, order = 0, row = 0;
    double seconds = 0;
    visited.assign(m.songLength, false);
    // The cap ends songs whose jumps circle without ever reaching the last position.
    while (seconds < 3600) {
        visited[order] = true;
        const std::vector<Cell>& cells = m.patterns[m.order[order]];
        // -1 stands for no jump or break on this row.
        int nextOrder = -1, nextRow = -1;
        bool jumped = false;
        for (int c = 0; c < m.channels; ++c) {
            const Cell& cell = cells[row * m.channels + c];
            // Values below 32 set the speed in ticks per row, others the tempo: 6 gives speed 6,
            // 125 gives tempo 125. It is applied before the row is timed, so the change counts for
            // its own row.
            if (cell.fx == 15) (cell.param < 32 ? speed : tempo) = cell.param;
            if (cell.fx == 11) {
                nextOrder = cell.param < m.songLength ? cell.param : 0;
                nextRow = 0;
                jumped = true;
            }
            if (cell.fx == 13) {
                // The row is written as two decimal digits in hex nibbles: 0x32 means row 32, not
                // 50. 0x64 would be row 64, which does not exist, and becomes 0.
                const int target = (cell.param >> 4) * 10 + (cell.param & 15);
                nextRow = target > 63 ? 0 : target;
                // A break to the right of a jump keeps the jump's position and changes only the
                // row. A jump to the right of a break overrides both.
                if (!jumped) nextOrder = order + 1 < m.songLength ? order + 1 : m.restart;
            }
        }
        // A tick is a whole number of frames, rounded down. Tempo 125 gives 220500 / 250 = 882, so
        // speed 6 makes a row of 5292 frames or 0.12 s; tempo 130 gives 848.
        seconds += speed * (44100 * 5 / (2 * tempo)) / 44100.0;
        if (nextRow < 0) {
            nextOrder = order, nextRow = row + 1;
            if (nextRow == 64)
                nextOrder = order + 1 < m.songLength ? order + 1 : m.restart, nextRow = 0;
        }
        // Only leaving the last position ends the round; a jump from it to itself plays on.
        if (order == m.songLength - 1 && nextOrder != order) {
            next = nextOrder;
            return seconds;
        }
        order = nextOrder, row = nextRow;
    }
    return -1;
}

// ---------------------------------------------------------------- the tests

TEST(SongFormat, EveryModuleReadsWholeWithTheExpectedHeader) {
    struct Case {
        int song, channels, instruments, flags, speed, tempo, restart;
    };
    // Flag bit 0 selects linear frequencies instead of Amiga periods. The restart positions are
    // all above 0, so each song has an opening that is not repeated.
    const Case cases[] = {{1, 32, 15, 1, 2, 130, 16},
                          {2, 4, 31, 0, 6, 125, 2},
                          {3, 4, 31, 0, 6, 125, 2},
                          {4, 4, 31, 0, 6, 125, 2}};
    for (const Case& c : cases) {
        const Module m = loadSong(c.song);
        EXPECT_EQ(m.channels, c.channels) << c.song;
        EXPECT_EQ(m.instrumentCount, c.instruments) << c.song;
        EXPECT_EQ(m.flags, c.flags) << c.song;
        EXPECT_EQ(m.speed, c.speed) << c.song;
        EXPECT_EQ(m.tempo, c.tempo) << c.song;
        EXPECT_EQ(m.restart, c.restart) << c.song;
    }
}

TEST(SongFormat, OnlySongsOneToFourExist) {
    // Both neighbours of the valid range and a negative number.
    for (int n : {0, 5, -1}) {
        EXPECT_EQ(assets::songModule(n), nullptr) << n;
        EXPECT_EQ(assets::songModuleLength(n), 0u) << n;
    }
}

TEST(SongFormat, TitleAndComposerComeFromTheIssueFacts) {
    auto facts = readFacts();
    for (int n = 1; n <= 4; ++n) {
        const Module m = loadSong(n);
        // Looking up a missing key yields an empty string, which the assertion below turns into a
        // clear failure.
        const std::string title = facts["song" + std::to_string(n) + "_title"];
        const std::string composer = facts["song" + std::to_string(n) + "_composer"];
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(trimmed(m.name), title) << n;
        EXPECT_EQ(trimmed(m.tracker), composer) << n;
        bool named = false;
        for (const Instrument& ins : m.instruments)
            named = named || ins.name.find(composer) != std::string::npos;
        EXPECT_TRUE(named) << "no instrument of song " << n << " names " << composer;
    }
}

// A round plays every order position for two minutes or more; after it playback goes on at
// the restart position, whether by running off the end or by a jump.
TEST(SongFormat, EachSongPlaysTwoMinutesBeforeItGoesRound) {
    for (int n = 1; n <= 4; ++n) {
        const Module m = loadSong(n);
        std::vector<bool> visited;
        int next = -1;
        // The -1 of a song that never finishes fails the lower bound as well.
        const double seconds = secondsOfFirstRound(m, visited, next);
        EXPECT_GE(seconds, 120.0) << "song " << n;
        EXPECT_LE(seconds, 600.0) << "song " << n;
        EXPECT_EQ(next, m.restart) << "song " << n;
        for (int o = 0; o < m.songLength; ++o)
            EXPECT_TRUE(visited[o]) << "song " << n << " order " << o;
    }
}

TEST(SongFormat, TheSongsTogetherUseTheWholeCommandSet) {
    std::set<int> used;  // effect types; extended effects as 0xE0 + x
    bool setVolume = false, setPanning = false;
    for (int n = 1; n <= 4; ++n)
        for (const auto& cells : loadSong(n).patterns)
            for (const Cell& c : cells) {
                // Extended effects carry their number in the high nibble: type 14 with 0xA1 is
                // recorded as 0xEA, apart from plain effect 10. Type 0 counts only with a
                // parameter, as an arpeggio; without one the cell has no effect.
                if (c.fx == 14)
                    used.insert(0xE0 + (c.param >> 4));
                else if (c.fx != 0 || c.param != 0)
                    used.insert(c.fx);
                // In the volume column 0x10 to 0x50 set volume 0 to 64, and 0xC0 to 0xCF set the
                // panning.
                setVolume = setVolume || (c.vol >= 0x10 && c.vol <= 0x50);
                setPanning = setPanning || (c.vol >= 0xC0 && c.vol <= 0xCF);
            }
    // Types from 10 up continue as letters in trackers: 10 is A, 17 is H and 27 is R.
    const int wanted[] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11, 12, 13, 0xE5, 0xEA, 0xEB, 15, 17, 27};
    for (int fx : wanted) EXPECT_TRUE(used.count(fx)) << "effect " << std::hex << fx;
    EXPECT_TRUE(setVolume);
    EXPECT_TRUE(setPanning);
}

TEST(SongFormat, TheInstrumentsCoverEveryKindOfSampleAndEnvelope) {
    // Pooled over all songs, so one example of a kind anywhere is enough.
    std::set<std::string> seen;
    for (int n = 1; n <= 4; ++n)
        for (const Instrument& ins : loadSong(n).instruments) {
            for (const Sample& s : ins.samples) {
                seen.insert(s.type & 0x10 ? "16-bit" : "8-bit");
                if ((s.type & 3) == 1) seen.insert("forward loop");
                if ((s.type & 3) == 2) seen.insert("ping-pong loop");
            }
            if (ins.volume.type & 2) seen.insert("volume sustain");
            if (ins.volume.type & 4) seen.insert("volume loop");
            if (ins.panning.type & 2) seen.insert("panning sustain");
            if (ins.panning.type & 4) seen.insert("panning loop");
            if (ins.fadeout > 0) seen.insert("fadeout");
            // Vibrato needs both: zero depth bends nothing and zero rate never moves.
            if (ins.vibratoDepth > 0 && ins.vibratoRate > 0) seen.insert("auto-vibrato");
        }
    for (const char* kind :
         {"8-bit", "16-bit", "forward loop", "ping-pong loop", "volume sustain", "volume loop",
          "panning sustain", "panning loop", "fadeout", "auto-vibrato"})
        EXPECT_TRUE(seen.count(kind)) << kind;
}

TEST(SongFormat, EveryNoteNamesAnInstrumentWithASample) {
    for (int n = 1; n <= 4; ++n) {
        const Module m = loadSong(n);
        for (const auto& cells : m.patterns)
            for (const Cell& c : cells)
                if (c.inst) {
                    // The reader has bounded the one-based number already, so subtracting one is a
                    // valid index. The cast below prints it as a number rather than a character.
                    EXPECT_GT(m.instruments[c.inst - 1].sampleCount, 0)
                        << "song " << n << " instrument " << int(c.inst);
                }
    }
}

}  // namespace

// Writes XM files from their descriptions: packed or plain pattern cells, 8- or 16-bit samples
// stored as deltas, envelopes, and raw overrides for the fields malformed-file tests need.
#include "tools/xm_file.h"

#include <cstdio>

namespace {

// Builds the whole file in one growing byte vector. xmWrite appends the song header, then each
// pattern, then each instrument with its samples, and every helper adds at the end, so the order
// of the calls is the layout of the file. Numbers pass through put, low byte first and with higher
// bits dropped, so 0x0104 in two bytes becomes 04 01. An override of zero or more replaces the
// number derived from the description, and a negative one leaves it derived. xmWriteFile takes the
// finished bytes separately.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Exactly `width` bytes are written whatever the text: longer text is cut and shorter text padded,
// which keeps later fields at their offsets.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t width, char pad) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? text[i] : pad);
}

void writePattern(std::vector<uint8_t>& out, const XmFilePattern& p) {
    // Cells are gathered apart because their total size must be written before them.
    std::vector<uint8_t> data;
    if (!p.noData) {
        for (const XmFileCell& c : p.cells) {
            const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
            uint8_t mask = 0;
            for (int i = 0; i < 5; ++i)
                if (fields[i]) mask |= static_cast<uint8_t>(1 << i);
            // A full cell stays plain, as a mask byte would make it six bytes instead of five.
            // Otherwise note 49 with instrument 1 gives mask 3 and the bytes 83 31 01, and an
            // empty cell is the single byte 80. The set top bit tells a mask from a plain note.
            if (!p.packed || mask == 0x1F) {
                data.insert(data.end(), fields, fields + 5);
                continue;
            }
            data.push_back(static_cast<uint8_t>(0x80 | mask));
            for (int i = 0; i < 5; ++i)
                if (fields[i]) data.push_back(fields[i]);
        }
    }
    // The pattern header length counts itself: 4 + 1 + 2 + 2 = 9.
    put(out, 9, 4);
    out.push_back(0);
    put(out, static_cast<uint32_t>(p.rows), 2);
    put(out, static_cast<uint32_t>(data.size()), 2);
    out.insert(out.end(), data.begin(), data.end());
}

// Takes 48 bytes however many points exist, with unused slots zero, so the fields behind it do not
// move.
void writeEnvelopePoints(std::vector<uint8_t>& out, const XmFileEnvelope& e) {
    for (int i = 0; i < 12; ++i) {
        const bool has = i < static_cast<int>(e.points.size());
        put(out, has ? static_cast<uint32_t>(e.points[i].first) : 0, 2);
        put(out, has ? static_cast<uint32_t>(e.points[i].second) : 0, 2);
    }
}

uint32_t bytesPerSample(const XmFileSample& s) { return s.sixteenBit ? 2 : 1; }

void writeSampleHeader(std::vector<uint8_t>& out, const XmFileSample& s) {
    const uint32_t b = bytesPerSample(s);
    // The file counts bytes where the record counts samples: 100 values of 16 bits give 200. The
    // raw overrides are already bytes and are not scaled.
    const uint32_t length = static_cast<uint32_t>(s.values.size()) * b;
    put(out, s.lengthBytes >= 0 ? static_cast<uint32_t>(s.lengthBytes) : length, 4);
    put(out, s.loopStartBytes >= 0 ? static_cast<uint32_t>(s.loopStartBytes) : s.loopStart * b,
        4);
    put(out,
        s.loopLengthBytes >= 0 ? static_cast<uint32_t>(s.loopLengthBytes) : s.loopLength * b, 4);
    out.push_back(s.volume);
    out.push_back(static_cast<uint8_t>(s.finetune));
    out.push_back(static_cast<uint8_t>(s.loopBits | (s.sixteenBit ? 16 : 0)));
    out.push_back(s.panning);
    out.push_back(static_cast<uint8_t>(s.relativeNote));
    out.push_back(0);
    putText(out, s.name, 22, '\0');
}

void writeSampleData(std::vector<uint8_t>& out, const XmFileSample& s) {
    int previous = 0;
    for (int v : s.values) {
        // Starting from 0 makes the first delta the first value: 10, 30, 25 is stored as 10, 20,
        // -5. Steps too large for the width wrap, and the reader's sum wraps back: -128 to 127 is
        // stored as FF.
        const int delta = v - previous;
        previous = v;
        put(out, static_cast<uint32_t>(delta), static_cast<int>(bytesPerSample(s)));
    }
}

void writeInstrument(std::vector<uint8_t>& out, const XmFileInstrument& ins) {
    // The header size is measured from its own size field, so the start is kept for the resize
    // below.
    const size_t start = out.size();
    const int count =
        ins.sampleCount >= 0 ? ins.sampleCount : static_cast<int>(ins.samples.size());
    put(out, ins.headerSize, 4);
    putText(out, ins.name, 22, '\0');
    out.push_back(0);
    put(out, static_cast<uint32_t>(count), 2);
    if (count > 0) {
        // Size of one sample header, which must match what writeSampleHeader appends.
        put(out, 40, 4);
        out.insert(out.end(), ins.keymap, ins.keymap + 96);
        writeEnvelopePoints(out, ins.volume);
        writeEnvelopePoints(out, ins.panning);
        auto pointCount = [](const XmFileEnvelope& e) {
            return static_cast<uint8_t>(e.pointCount >= 0 ? e.pointCount
                                                          : static_cast<int>(e.points.size()));
        };
        const uint8_t tail[14] = {pointCount(ins.volume), pointCount(ins.panning),
                                  ins.volume.sustain,     ins.volume.loopStart,
                                  ins.volume.loopEnd,     ins.panning.sustain,
                                  ins.panning.loopStart,  ins.panning.loopEnd,
                                  ins.volume.type,        ins.panning.type,
                                  ins.vibratoType,        ins.vibratoSweep,
                                  ins.vibratoDepth,       ins.vibratoRate};
        out.insert(out.end(), tail, tail + 14);
        // Ends the fields at 241 bytes; the default header size of 263 then adds 22 zeros.
        put(out, ins.fadeout, 2);
    }
    // Pad (or cut back) to the header size, as the file says it is.
    out.resize(start + ins.headerSize, 0);
    // All sample headers come before any sample data, so these two loops cannot be merged.
    for (const XmFileSample& s : ins.samples) writeSampleHeader(out, s);
    for (const XmFileSample& s : ins.samples) writeSampleData(out, s);
}

}  // namespace

XmFilePattern xmPattern(int channels, int rows) {
    XmFilePattern p;
    p.rows = rows;
    p.cells.assign(static_cast<size_t>(channels) * rows, XmFileCell{});
    return p;
}

XmFileCell& xmCell(XmFilePattern& p, int channels, int row, int channel) {
    // `channels` must be the count given to xmPattern, and nothing is range-checked. With 4
    // channels, row 2, channel 1 is index 9.
    return p.cells[static_cast<size_t>(row) * channels + channel];
}

XmFileInstrument xmInstrument(const XmFileSample& sample) {
    XmFileInstrument ins;
    // The keymap stays all zero, and zero is the index of this sample.
    ins.samples.push_back(sample);
    return ins;
}

std::vector<uint8_t> xmWrite(const XmFileSong& song) {
    std::vector<uint8_t> out;
    putText(out, "Extended Module: ", 17, ' ');
    putText(out, song.title, 20, ' ');
    out.push_back(0x1A);
    putText(out, song.tracker, 20, ' ');
    put(out, 0x0104, 2);
    // The size counts from here: 4 + 8 * 2 + 256 = 276, the default, so the resize then changes
    // nothing.
    const size_t headerStart = out.size();
    put(out, song.headerSize, 4);
    put(out, static_cast<uint32_t>(song.songLength >= 0 ? song.songLength
                                                         : static_cast<int>(song.orders.size())),
        2);
    put(out, static_cast<uint32_t>(song.restart), 2);
    put(out, static_cast<uint32_t>(song.channels), 2);
    put(out, static_cast<uint32_t>(song.patternCount >= 0 ? song.patternCount
                                                           : static_cast<int>(song.patterns.size())),
        2);
    put(out, static_cast<uint32_t>(song.instrumentCount >= 0
                                       ? song.instrumentCount
                                       : static_cast<int>(song.instruments.size())),
        2);
    put(out, static_cast<uint32_t>(song.flags), 2);
    put(out, static_cast<uint32_t>(song.speed), 2);
    put(out, static_cast<uint32_t>(song.tempo), 2);
    // The order table has 256 entries whatever the song length says; unused ones are zero.
    for (int i = 0; i < 256; ++i)
        out.push_back(i < static_cast<int>(song.orders.size()) ? song.orders[i] : 0);
    out.resize(headerStart + song.headerSize, 0);
    for (const XmFilePattern& p : song.patterns) writePattern(out, p);
    for (const XmFileInstrument& ins : song.instruments) writeInstrument(out, ins);
    return out;
}

bool xmWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // The result is held so that the file is closed even after a short write. Closing can fail
    // too, when buffered bytes are flushed, so both must succeed.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

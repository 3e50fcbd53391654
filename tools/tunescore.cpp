// tunescore: turns the intro tunes' text scores (assets/tunes/scores) into data for the 6502 music
// driver, and the assembled tunes into the embedded PSID images. Runs at build time only.
//   tunescore compile SCORE --driver DRIVER.a --out TUNE.a [--verbose]   score -> assembler source
//   tunescore pack --facts FACTS [--out FILE.cpp] [--sid-dir DIR] SCORE PRG ...   -> PSID images
// Output depends on the inputs alone, so the same sources always give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/issue_facts.h"
#include "tools/psid_file.h"
#include "tools/quilltool_files.h"

namespace {

// Room the driver's code and state take in every tune (acme checks that it still fits).
constexpr int CODE_BLOCK = 0x500;
// The vector_init stub that runCompile writes is two ldx, two stx and a jmp, 2+3+2+3+3 = 13 bytes,
// so 16 leaves three spare.
constexpr int VECTOR_INIT_BYTES = 16;
// An exclusive bound: a block may end exactly at $D000, its last byte being $CFFF.
constexpr int HIGHEST_END = 0xD000;
constexpr int VOICES = 3;
constexpr uint64_t MAX_PRG_BYTES = 2 + 0x10000;  // a load address and all of memory

// The -1 values mean "not given". After parsing, readScore insists on load, init, play and last,
// and ties irq to play=0, so later code can use those fields without testing them again.
struct Header {
    std::string title;
    int load = -1, init = -1, play = -1, irq = -1, last = -1;
    int songs = 1, start = 1;
    uint32_t speed = 0;
};

// One row of a wave, pulse or filter program. The left value tells the kind of row; 0xFF there
// makes it a jump and right its target, so no other kind of row may use 0xFF on the left.
struct Row {
    int left = 0, right = 0;
};

// ad, sr and vib each pack two 4-bit values into one byte. The filter is kept by name until
// buildData knows at which table row each filter program starts.
struct Instrument {
    int ad = 0, sr = 0, gate = 0, vib = 0, vibDelay = 0;
    std::vector<Row> wave, pulse;
    std::string filter;
};

// start stays 0 until buildData appends the rows to the filter table; reading it earlier gives row
// 0.
struct Program {
    std::vector<Row> rows;
    int start = 0;
};

// The note bounds start inverted. A pattern without notes keeps 95 and 0, which pass the range
// test in buildOrder for every transpose from -32 to 31.
struct Pattern {
    std::vector<uint8_t> bytes;
    int rows = 0;
    int lowest = 95, highest = 0;  // notes written
};

// The name vectors keep the order of definition, and a position in them is the number written into
// pattern and order bytes. The maps only find contents by name; their sorted order must not be
// used for numbering.
struct Score {
    Header header;
    int tempo[2] = {6, 6};
    int volume = 15;
    std::vector<std::string> instrumentNames, filterNames, patternNames;
    std::map<std::string, Instrument> instruments;
    std::map<std::string, Program> filters;
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> voiceTokens[VOICES];
};

// The tool's one piece of mutable state: where an error message points, and --verbose.
struct ToolState {
    std::string errorPlace;  // "file:line: " or the part being built
    bool verbose = false;    // compile --verbose: print the tune's length, for the composer
} tool;

// Does not return, so callers need no error path, and a function such as parseWaveNote may end in
// a call to it without returning a value.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "tunescore: %s%s\n", tool.errorPlace.c_str(), message.c_str());
    std::exit(1);
}

// A leading '$' selects hexadecimal; everything else is decimal, so "010" is ten, not octal eight.
long parseNumber(const std::string& text) {
    if (text.empty()) fail("missing number");
    char* end = nullptr;
    long value = text[0] == '$' ? std::strtol(text.c_str() + 1, &end, 16)
                                : std::strtol(text.c_str(), &end, 10);
    // The second test catches text without digits. For a lone "$" strtol stops where it began,
    // which is also the end of the string, so the first test alone would accept it as 0.
    if (*end != '\0' || end == text.c_str() + (text[0] == '$' ? 1 : 0))
        fail("not a number: '" + text + "'");
    return value;
}

// Both bounds are inclusive. The narrowing casts and bit packing in the callers rely on this check
// having been made first.
long parseRange(const std::string& text, long low, long high) {
    long value = parseNumber(text);
    if (value < low || value > high)
        fail("'" + text + "' is outside " + std::to_string(low) + ".." + std::to_string(high));
    return value;
}

// Note names as trackers write them: C-3, C#3 ... B-7; 0 is C-0, 95 is B-7.
bool parseNote(const std::string& text, int* note) {
    static const char* NAMES[] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                  "F#", "G-", "G#", "A-", "A#", "B-"};
    // The form is exactly three characters, the last an octave digit. "C#4" gives 4 * 12 + 1 = 49,
    // and "A-4" gives 57, the number noteFrequencies tunes to 440 Hz. On failure *note is left as
    // it was.
    if (text.size() != 3 || text[2] < '0' || text[2] > '7') return false;
    for (int i = 0; i < 12; i++)
        if (text.compare(0, 2, NAMES[i]) == 0) {
            *note = (text[2] - '0') * 12 + i;
            return true;
        }
    return false;
}

// A word that starts with '#' begins a comment; inside a word '#' is a sharp (C#4).
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // The loop ends at the first word starting with '#', so the rest of the line is dropped. A
    // blank or comment-only line yields an empty vector, which readScore skips.
    for (std::string w; in >> w && w[0] != '#';) words.push_back(w);
    return words;
}

// ---------------------------------------------------------------------------------------------
// Reading a score

void readHeaderField(Header& h, const std::string& field) {
    // Splits at the first '='. An empty value reaches parseNumber and fails there, and a key given
    // twice keeps its last value.
    size_t eq = field.find('=');
    if (eq == std::string::npos) fail("expected key=value, got '" + field + "'");
    std::string key = field.substr(0, eq), value = field.substr(eq + 1);
    // Addresses below $0200 hold the 6502's zero page and stack. Only play may go down to 0,
    // because play=0 means that the tune is driven through the interrupt vector instead.
    if (key == "load")
        h.load = parseRange(value, 0x0200, 0xFFFF);
    else if (key == "init")
        h.init = parseRange(value, 0x0200, 0xFFFF);
    else if (key == "play")
        h.play = parseRange(value, 0, 0xFFFF);
    else if (key == "irq")
        h.irq = parseRange(value, 0x0200, 0xFFFF);
    else if (key == "last")
        h.last = parseRange(value, 0x0200, 0xFFFF);
    else if (key == "songs")
        h.songs = parseRange(value, 1, 256);
    else if (key == "start")
        h.start = parseRange(value, 1, 256);
    else if (key == "speed")
        h.speed = uint32_t(parseNumber(value));
    else
        fail("unknown header field '" + key + "'");
}

// Bit 7 tells the two forms apart: a note name becomes 0x80 plus its number, so C-3 (36) gives
// 0xA4, while +N is limited to 0x7F and leaves the bit clear.
int parseWaveNote(const std::string& text) {
    int note = 0;
    if (parseNote(text, &note)) return 0x80 | note;
    if (text.size() > 1 && text[0] == '+') return parseRange(text.substr(1), 0, 0x7F);
    fail("wave note must be +N or a note name, got '" + text + "'");
}

// wave and pulse lines each append a row, so their order in the score is the order of the program.
// The other lines set a field, and a repeated one replaces the earlier value.
void readInstrumentLine(Instrument& ins, const std::vector<std::string>& w) {
    // n counts the keyword as well, which is why the message reports n - 1.
    auto need = [&](size_t n) {
        if (w.size() != n) fail("'" + w[0] + "' takes " + std::to_string(n - 1) + " values");
    };
    if (w[0] == "adsr") {
        need(5);
        // "adsr 0 9 12 4" packs to ad = 0x09 and sr = 0xC4.
        ins.ad = parseRange(w[1], 0, 15) << 4 | parseRange(w[2], 0, 15);
        ins.sr = parseRange(w[3], 0, 15) << 4 | parseRange(w[4], 0, 15);
    } else if (w[0] == "wave" && w.size() == 3 && w[1] == "loop") {
        // The target is relative to the instrument's own first row. It is checked in
        // appendProgram, once all rows are known.
        ins.wave.push_back({0xFF, int(parseRange(w[2], 0, 254))});
    } else if (w[0] == "wave") {
        need(3);
        // The first value stops at 0xFE because 0xFF on the left would be read as a jump.
        ins.wave.push_back({int(parseRange(w[1], 0, 0xFE)), parseWaveNote(w[2])});
    } else if (w[0] == "pulse" && w.size() == 3 && w[1] == "set") {
        // A width of 0x800 becomes 0x88, 0x00. The left byte lies in 0x80..0x8F, apart from the
        // sweep rows (1..0x7F) and the jump (0xFF).
        int width = parseRange(w[2], 0, 0xFFF);
        ins.pulse.push_back({0x80 | width >> 8, width & 0xFF});
    } else if (w[0] == "pulse" && w.size() == 4 && w[1] == "sweep") {
        // The signed step is stored in two's complement, so -16 becomes 0xF0.
        ins.pulse.push_back(
            {int(parseRange(w[2], 1, 0x7F)), int(parseRange(w[3], -128, 127)) & 0xFF});
    } else if (w[0] == "pulse" && w.size() == 3 && w[1] == "loop") {
        ins.pulse.push_back({0xFF, int(parseRange(w[2], 0, 254))});
    } else if (w[0] == "vibrato") {
        need(4);
        ins.vibDelay = parseRange(w[1], 0, 255);
        // The driver swings half a period each side of the note, which is centred only for an
        // even number of ticks.
        int halfPeriod = parseRange(w[3], 2, 14);
        if (halfPeriod % 2) fail("vibrato speed must be even");
        // The half period is at most 14 and so fits the low four bits. "vibrato 10 3 6" gives a
        // delay of 10 and 0x36 here; as both parts are at least 1 or 2, a written vibrato is never
        // 0, the value of an instrument without one.
        ins.vib = parseRange(w[2], 1, 15) << 4 | halfPeriod;
    } else if (w[0] == "gate") {
        need(2);
        ins.gate = parseRange(w[1], 0, 255);
    } else if (w[0] == "filter") {
        need(2);
        // Only the name is stored, so an instrument may refer to a filter defined further down in
        // the score. buildData reports a name that no filter has.
        ins.filter = w[1];
    } else {
        fail("unknown instrument line '" + w[0] + "'");
    }
}

// The left byte separates the four kinds of row: 0 for cut, 1..0x7F for sweep, 0x80..0xF0 for set
// and 0xFF for loop. A new kind must keep clear of these ranges.
void readFilterLine(Program& prog, const std::vector<std::string>& w) {
    if (w[0] == "set" && (w.size() == 3 || w.size() == 4)) {
        int mode = 0;
        // The added '+' lets the loop treat the last kind like the others: "lp+hp" is split into
        // "lp" and "hp" and gives mode 0x50. An empty piece, as in "lp+", is refused as an unknown
        // kind.
        std::string kinds = w[1] + "+";
        for (size_t at = 0, plus; (plus = kinds.find('+', at)) != std::string::npos;
             at = plus + 1) {
            std::string kind = kinds.substr(at, plus - at);
            if (kind == "lp")
                mode |= 0x10;
            else if (kind == "bp")
                mode |= 0x20;
            else if (kind == "hp")
                mode |= 0x40;
            else
                fail("filter type must be lp, bp, hp or a sum of them, got '" + kind + "'");
        }
        int res = parseRange(w[2], 0, 15);
        // The optional last value adds voices to the routing (bits 0-2) and mutes voice 3 (8).
        int extra = w.size() == 4 ? parseRange(w[3], 0, 15) : 0;
        // "set lp 15 1" is stored as 0x90, 0xF1.
        prog.rows.push_back({0x80 | mode, res << 4 | extra});
    } else if (w[0] == "cut" && w.size() == 2) {
        prog.rows.push_back({0, int(parseRange(w[1], 0, 255))});
    } else if (w[0] == "sweep" && w.size() == 3) {
        prog.rows.push_back(
            {int(parseRange(w[1], 1, 0x7F)), int(parseRange(w[2], -128, 127)) & 0xFF});
    } else if (w[0] == "loop" && w.size() == 2) {
        prog.rows.push_back({0xFF, int(parseRange(w[1], 0, 254))});
    } else {
        fail("unknown filter line '" + w[0] + "'");
    }
}

// Splits "X:N" into X and a duration (or keeps the sticky one).
std::string takeDuration(const std::string& token, int* duration) {
    size_t colon = token.find(':');
    if (colon == std::string::npos) return token;
    *duration = parseRange(token.substr(colon + 1), 1, 64);
    return token.substr(0, colon);
}

// A pattern without an @instrument plays with the voice's current one, so one melody can serve
// two voices that set their instruments in short patterns of no rows.
void readPatternTokens(const Score& score, Pattern& pat, const std::vector<std::string>& w,
                       int* duration, int* emittedDuration) {
    // The first byte of each item falls in a range of its own: 0..0x5F notes, 0x60 and 0x61 for
    // "." and "~", 0x80..0xBF durations, 0xC0..0xDF instruments, 0xE0 and 0xE1 commands with one
    // operand byte. buildData adds 0xFF as the end mark.
    for (const std::string& token : w) {
        // A bar line helps the composer only and produces no byte.
        if (token == "|") continue;
        // The search sees only the instruments read so far, so an instrument must stand above the
        // patterns that name it. The same holds for the filters named with '!'.
        if (token[0] == '@') {
            auto it = std::find(score.instrumentNames.begin(), score.instrumentNames.end(),
                                token.substr(1));
            if (it == score.instrumentNames.end()) fail("unknown instrument '" + token + "'");
            // The first instrument is 0xC0. The limit of 32 in readScore keeps the last at 0xDF,
            // just below the 0xE0 command.
            pat.bytes.push_back(uint8_t(0xC0 + (it - score.instrumentNames.begin())));
            continue;
        }
        if (token[0] == '^') {
            pat.bytes.push_back(0xE0);
            pat.bytes.push_back(uint8_t(parseRange(token.substr(1), 1, 255)));
            continue;
        }
        if (token[0] == '!') {
            // Filter program indices are resolved when the tables are built.
            auto it =
                std::find(score.filterNames.begin(), score.filterNames.end(), token.substr(1));
            if (it == score.filterNames.end()) fail("unknown filter '" + token + "'");
            pat.bytes.push_back(0xE1);
            // A placeholder, 0x80 plus the filter's position, which buildData replaces with the
            // start row. Replacing one byte by one byte keeps the pattern's length unchanged.
            pat.bytes.push_back(uint8_t(0x80 + (it - score.filterNames.begin())));
            continue;
        }
        std::string event = takeDuration(token, duration);
        int code = 0;
        if (event == ".")
            code = 0x60;
        else if (event == "~")
            code = 0x61;
        else if (parseNote(event, &code)) {
            // Only real notes widen the range; "." and "~" have codes above 95 but are not
            // transposed notes, so they must not count here.
            pat.lowest = std::min(pat.lowest, code);
            pat.highest = std::max(pat.highest, code);
        } else
            fail("unknown pattern token '" + token + "'");
        // duration is 0 only from the start of a pattern until its first ":N", since takeDuration
        // accepts nothing below 1.
        if (*duration == 0) fail("the pattern's first event needs a :duration");
        // A duration byte is written only when the value changes. "C-4:8 D-4 ." becomes 0x87,
        // 0x30, 0x32, 0x60 and adds 24 rows.
        if (*duration != *emittedDuration) {
            pat.bytes.push_back(uint8_t(0x80 + *duration - 1));
            *emittedDuration = *duration;
        }
        pat.bytes.push_back(uint8_t(code));
        pat.rows += *duration;
    }
}

// Reads line by line, with block deciding which helper gets the words. Checks that need the whole
// score, such as missing header fields and table limits, follow after the loop.
Score readScore(const char* path) {
    std::string source, error;
    if (!tools::readSource(path, source, error)) fail(error);
    std::istringstream in(source);
    Score score;
    enum class Block { NONE, INSTRUMENT, FILTER, PATTERN } block = Block::NONE;
    std::string name;
    int duration = 0, emittedDuration = -1;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        // Set before the line is parsed, so that a failure in any helper called for it names this
        // file and line.
        tool.errorPlace = std::string(path) + ":" + std::to_string(++lineNumber) + ": ";
        std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;
        // Tested before the block's own reader sees the line, so "end" can never be an instrument,
        // filter or pattern word.
        if (w[0] == "end") {
            if (block == Block::NONE) fail("'end' outside a block");
            // A pattern of no rows is allowed if it holds at least one byte, for example a lone
            // @instrument; only one without any bytes is refused.
            if (block == Block::PATTERN && score.patterns[name].bytes.empty())
                fail("empty pattern");
            block = Block::NONE;
            continue;
        }
        if (block == Block::INSTRUMENT)
            readInstrumentLine(score.instruments[name], w);
        else if (block == Block::FILTER)
            readFilterLine(score.filters[name], w);
        else if (block == Block::PATTERN)
            readPatternTokens(score, score.patterns[name], w, &duration, &emittedDuration);
        else if (w[0] == "title") {
            // Taken from the raw line instead of the words, so that repeated spaces survive and a
            // word starting with '#' stays part of the title.
            score.header.title = line.substr(line.find("title") + 5);
            score.header.title.erase(0, score.header.title.find_first_not_of(" \t"));
        } else if (w[0] == "header") {
            // The fields may be spread over several header lines, because each line only fills in
            // what it names.
            for (size_t i = 1; i < w.size(); i++) readHeaderField(score.header, w[i]);
        } else if (w[0] == "tempo" && (w.size() == 2 || w.size() == 3)) {
            score.tempo[0] = parseRange(w[1], 1, 31);
            // With a single value both tempos are equal, so "tempo 6" is the same as "tempo 6 6".
            score.tempo[1] = w.size() == 3 ? parseRange(w[2], 1, 31) : score.tempo[0];
        } else if (w[0] == "volume" && w.size() == 2) {
            score.volume = parseRange(w[1], 0, 15);
        } else if ((w[0] == "instrument" || w[0] == "filter" || w[0] == "pattern") &&
                   w.size() == 2) {
            name = w[1];
            std::vector<std::string>& names = w[0] == "instrument" ? score.instrumentNames
                                              : w[0] == "filter"   ? score.filterNames
                                                                   : score.patternNames;
            // Names must be unique within their kind only; an instrument and a pattern may share
            // one.
            if (std::find(names.begin(), names.end(), name) != names.end())
                fail(w[0] + " '" + name + "' defined twice");
            names.push_back(name);
            block = w[0] == "instrument" ? Block::INSTRUMENT
                    : w[0] == "filter"   ? Block::FILTER
                                         : Block::PATTERN;
            // Both are reset for each pattern. As -1 matches no duration, the first event always
            // writes its duration byte, and a pattern plays the same whichever one came before it.
            duration = 0;
            emittedDuration = -1;
        } else if (w[0].size() == 6 && w[0].compare(0, 5, "voice") == 0 && w[0][5] >= '1' &&
                   w[0][5] <= '3') {
            // Lines for the same voice add up, so a long order can be written over several lines.
            // The test above admits only '1' to '3', which keeps the index within VOICES.
            std::vector<std::string>& tokens = score.voiceTokens[w[0][5] - '1'];
            tokens.insert(tokens.end(), w.begin() + 1, w.end());
        } else {
            fail("unknown line '" + w[0] + "'");
        }
    }
    // The remaining checks concern the whole score, so the line number is dropped.
    tool.errorPlace = std::string(path) + ": ";
    if (block != Block::NONE) fail("the last block has no 'end'");
    const Header& h = score.header;
    if (h.load < 0 || h.init < 0 || h.play < 0 || h.last < 0)
        fail("header needs load, init, play and last");
    // The two conditions must agree: play=0 without irq leaves no address for the play stub, and
    // irq beside a real play address would be ignored.
    if ((h.play == 0) != (h.irq >= 0)) fail("a header with play=0 needs irq=, and only then");
    if (score.instrumentNames.size() > 32) fail("more than 32 instruments");
    // Pattern numbers in an order list must stay within 0..0x7F, because transposes occupy
    // 0x80..0xBF there.
    if (score.patternNames.size() > 128) fail("more than 128 patterns");
    // With the end mark a pattern takes at most 251 bytes, so an 8-bit index reaches all of it.
    for (auto& [patternName, pat] : score.patterns)
        if (pat.bytes.size() > 250) fail("pattern '" + patternName + "' is longer than 250 bytes");
    return score;
}

// ---------------------------------------------------------------------------------------------
// Building the driver's tables

// Row indices of one program appended to a table; jumps are relative to the program's first row.
int appendProgram(std::vector<Row>& table, const std::vector<Row>& rows) {
    // Row 0 stands for "no program"; buildData seeds each table with a zero row there, so a real
    // program never starts at 0.
    if (rows.empty()) return 0;
    int start = int(table.size());
    for (Row r : rows) {
        // A program of four rows placed at table row 10 and closed by "loop 1" jumps to row 11. A
        // target beyond the program, or one that is itself a jump, is refused, so a jump never
        // leads straight to another jump.
        if (r.left == 0xFF) {
            int target = r.right;
            if (target >= int(rows.size()) || rows[target].left == 0xFF) fail("bad loop row");
            r.right = start + target;
        }
        table.push_back(r);
    }
    // A program that does not end in a loop gets a jump to the zero row. Without it, its rows
    // would run on into the next program in the table.
    if (rows.back().left != 0xFF) table.push_back({0xFF, 0});
    // Rows are numbered by one byte, 0..255, and row 0 is taken, which leaves 255 for the
    // programs.
    if (table.size() > 256) fail("a wave, pulse or filter table grew past 255 rows");
    return start;
}

// loopRows is the number of rows played before the loop point; -1 means that no "loop" has been
// met yet. buildData compares both counts across the voices.
struct Voice {
    std::vector<uint8_t> order;
    int rows = 0, loopRows = -1;
};

// The order list restates the transpose in force at its loop point, so that a voice that ends
// transposed does not carry that into the next round.
Voice buildOrder(const Score& score, int v) {
    Voice voice;
    int loopIndex = 0, transpose = 0;
    // The list opens with transpose 0, and loopIndex starts at this byte, so a voice without
    // "loop" repeats from the top with its transpose reset.
    voice.order.push_back(0xA0);
    for (const std::string& token : score.voiceTokens[v]) {
        // If "loop" appears more than once, the last one counts, since both the index and the row
        // count are overwritten.
        if (token == "loop") {
            loopIndex = int(voice.order.size());
            voice.loopRows = voice.rows;
            voice.order.push_back(uint8_t(0xA0 + transpose));
        } else if (token[0] == 't' && token.size() > 1 &&
                   (token[1] == '+' || token[1] == '-' || token[1] == '0')) {
            // The '+' is skipped while a '-' is kept for the parser: "t+5" gives 0xA5 and "t-3"
            // gives 0x9D. Names such as "theme" still reach the pattern branch, because the second
            // character must be '+', '-' or '0'.
            transpose = parseRange(token.substr(token[1] == '+' ? 2 : 1), -32, 31);
            voice.order.push_back(uint8_t(0xA0 + transpose));
        } else {
            size_t star = token.find('*');
            std::string name = token.substr(0, star);
            // "verse*3" writes the pattern's number three times; there is no repeat code in the
            // list.
            int times = star == std::string::npos ? 1 : parseRange(token.substr(star + 1), 1, 64);
            auto it = std::find(score.patternNames.begin(), score.patternNames.end(), name);
            if (it == score.patternNames.end()) fail("unknown pattern '" + name + "'");
            const Pattern& pat = score.patterns.at(name);
            // The driver would wrap a note pushed out of its 96, so the compiler refuses it.
            if (pat.lowest + transpose < 0 || pat.highest + transpose > 95)
                fail("pattern '" + name + "' transposed by " + std::to_string(transpose) +
                     " leaves the notes C-0 to B-7");
            for (int i = 0; i < times; i++) {
                voice.order.push_back(uint8_t(it - score.patternNames.begin()));
                voice.rows += pat.rows;
            }
        }
    }
    // Patterns without rows do not count, so a voice made only of instrument changes fails as
    // well.
    if (voice.rows == 0) fail("voice " + std::to_string(v + 1) + " plays no pattern");
    if (voice.loopRows < 0) voice.loopRows = 0;
    voice.order.push_back(0xFF);
    // The jump operand is a position in this list. The size check that follows also guarantees
    // that loopIndex fitted into the byte.
    voice.order.push_back(uint8_t(loopIndex));
    if (voice.order.size() > 256) fail("an order list is longer than 256 bytes");
    return voice;
}

// Frequency registers of the 96 notes, A-4 = 440 Hz for a phase step of register x 359 per sample
// of a 28-bit accumulator at 44100 Hz. The top octave is computed, the lower ones halve it.
std::vector<int> noteFrequencies() {
    std::vector<int> freq(96);
    for (int i = 0; i < 12; i++) {
        // 84 is C-7 and 57 is A-4. For A-7, i = 9, the exponent is 36 / 12 = 3, which gives 3520
        // Hz.
        double hz = 440.0 * std::pow(2.0, (84 + i - 57) / 12.0);
        double top = std::floor(hz * 268435456.0 / (359.0 * 44100.0) + 0.5);
        // A-7 rounds to 59683, and three halvings give 7460 for A-4. Each octave is divided from
        // the top value and rounded once, so rounding errors do not add up.
        for (int octave = 7; octave >= 0; octave--) {
            int value = int(std::floor(top / double(1 << (7 - octave)) + 0.5));
            // Only B-7, at about 66992, exceeds the 16-bit register and is clamped. top itself is
            // not clamped, so B-6 still gets its proper 33496.
            freq[octave * 12 + i] = std::min(value, 0xFFFF);
        }
    }
    return freq;
}

// Writes 16 values to a line. An empty list leaves just the label, which then shares its address
// with whatever follows.
void emitBytes(std::ostream& out, const std::string& label, const std::vector<int>& bytes) {
    out << label << "\n";
    for (size_t i = 0; i < bytes.size(); i += 16) {
        out << "        !byte ";
        for (size_t j = i; j < std::min(bytes.size(), i + 16); j++) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "$%02x", bytes[j] & 0xFF);
            out << (j > i ? ", " : "") << hex;
        }
        out << "\n";
    }
}

// The data block as acme source, and its exact size in bytes.
std::string buildData(Score& score, int* size) {
    // Each table starts with one zero row, the row 0 that appendProgram uses for "none" and as the
    // target of its closing jump.
    std::vector<Row> wave(1), pulse(1), filter(1);
    // The filters go first because instruments and patterns both need their start rows. The []
    // access also creates an entry for a filter block without lines, so the count test below finds
    // it.
    for (const std::string& name : score.filterNames)
        score.filters[name].start = appendProgram(filter, score.filters[name].rows);
    std::vector<int> ad, sr, wt, pt, ft, gate, vib, vdel;
    for (const std::string& name : score.instrumentNames) {
        Instrument& ins = score.instruments[name];
        tool.errorPlace = "instrument '" + name + "': ";
        // The wave program is the one part an instrument must have; a missing pulse or filter
        // program becomes row 0.
        if (ins.wave.empty()) fail("no wave program");
        ad.push_back(ins.ad);
        sr.push_back(ins.sr);
        wt.push_back(appendProgram(wave, ins.wave));
        pt.push_back(appendProgram(pulse, ins.pulse));
        if (!ins.filter.empty() && !score.filters.count(ins.filter)) fail("unknown filter");
        ft.push_back(ins.filter.empty() ? 0 : score.filters[ins.filter].start);
        gate.push_back(ins.gate);
        vib.push_back(ins.vib);
        vdel.push_back(ins.vibDelay);
    }
    tool.errorPlace = "";
    std::ostringstream out;
    std::vector<int> bytes;
    // Writes the text and keeps the same values in bytes, whose length becomes *size. Data written
    // to out directly must be added to bytes by hand, or the layout in runCompile reserves too
    // little room.
    auto column = [&](const std::string& label, const std::vector<int>& v) {
        emitBytes(out, label, v);
        bytes.insert(bytes.end(), v.begin(), v.end());
    };
    column("t_volume", {score.volume});
    column("t_tempo", {score.tempo[0], score.tempo[1]});
    column("t_ins_ad", ad);
    column("t_ins_sr", sr);
    column("t_ins_wave", wt);
    column("t_ins_pulse", pt);
    column("t_ins_filt", ft);
    column("t_ins_gate", gate);
    column("t_ins_vib", vib);
    column("t_ins_vdel", vdel);
    // The two halves of a row go into separate columns, so the 6502 can reach either one with the
    // same 8-bit row index.
    auto rows = [&](const std::string& label, const std::vector<Row>& table) {
        std::vector<int> left, right;
        for (Row r : table) {
            left.push_back(r.left);
            right.push_back(r.right);
        }
        column(label + "_l", left);
        column(label + "_r", right);
    };
    rows("t_wt", wave);
    rows("t_pt", pulse);
    rows("t_ft", filter);
    std::vector<int> freq = noteFrequencies(), lo, hi;
    for (int f : freq) {
        lo.push_back(f & 0xFF);
        hi.push_back(f >> 8);
    }
    column("t_freq_lo", lo);
    column("t_freq_hi", hi);

    Voice voices[VOICES];
    for (int v = 0; v < VOICES; v++) {
        tool.errorPlace = "voice" + std::to_string(v + 1) + ": ";
        voices[v] = buildOrder(score, v);
        // All voices must match the first in total rows and in rows before the loop. Otherwise
        // they would drift apart after the first round.
        if (voices[v].rows != voices[0].rows || voices[v].loopRows != voices[0].loopRows)
            fail("voices differ in length: " + std::to_string(voices[v].rows) + " rows (loop at " +
                 std::to_string(voices[v].loopRows) + ") against " +
                 std::to_string(voices[0].rows) + " (loop at " +
                 std::to_string(voices[0].loopRows) + ")");
    }
    tool.errorPlace = "";
    for (int v = 0; v < VOICES; v++) {
        std::vector<int> order(voices[v].order.begin(), voices[v].order.end());
        column("t_order" + std::to_string(v + 1), order);
    }
    out << "t_seqlo\n        !byte <t_order1, <t_order2, <t_order3\n";
    out << "t_seqhi\n        !byte >t_order1, >t_order2, >t_order3\n";
    // Counts the three low and three high address bytes just written as text; acme fills in their
    // values.
    bytes.resize(bytes.size() + 6);
    out << "t_patlo\n        !byte ";
    // The list cannot be empty here, because buildOrder has already failed if a voice plays no
    // pattern. The number in each label is the pattern number used in the order lists.
    for (size_t i = 0; i < score.patternNames.size(); i++) out << (i ? ", " : "") << "<t_pat" << i;
    out << "\nt_pathi\n        !byte ";
    for (size_t i = 0; i < score.patternNames.size(); i++) out << (i ? ", " : "") << ">t_pat" << i;
    out << "\n";
    bytes.resize(bytes.size() + 2 * score.patternNames.size());
    for (size_t i = 0; i < score.patternNames.size(); i++) {
        std::vector<int> pat;
        const std::vector<uint8_t>& src = score.patterns[score.patternNames[i]].bytes;
        // Commands are copied together with their operand. Otherwise "^225", stored as 0xE0, 0xE1,
        // would have its operand mistaken for a filter command.
        for (size_t j = 0; j < src.size(); j++) {
            pat.push_back(src[j]);
            if (src[j] == 0xE1) {  // the filter's name index becomes its program row
                // If the second filter starts at table row 7, the stored pair 0xE1, 0x81 is
                // written out as 0xE1, 0x07.
                pat.push_back(score.filters[score.filterNames[src[j + 1] - 0x80]].start);
                j++;
            } else if (src[j] == 0xE0) {
                pat.push_back(src[++j]);
            }
        }
        pat.push_back(0xFF);
        column("t_pat" + std::to_string(i), pat);
    }
    *size = int(bytes.size());
    // Uses the mean of the two tempos as ticks per row, at 50 ticks a second: 768 rows at tempo 6
    // 6 give 92.2 seconds.
    double seconds = voices[0].rows * (score.tempo[0] + score.tempo[1]) / 2.0 / 50.0;
    if (tool.verbose)
        std::fprintf(stderr, "tunescore: '%s': %d rows, %.1f s before it loops, %d data bytes\n",
                     score.header.title.c_str(), voices[0].rows, seconds, *size);
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// Layout: the entry stubs sit at the header's addresses; code and data take the first gaps.

struct Block {
    // A reserved stretch of memory; address + size is the first byte after it.
    int address, size;
};

// Finds the lowest free place at or above from and reserves it in used, so a later call works
// around it. With stubs at $1000 and $1003 and a size of $500 from $1000, the result is $1006.
int firstFit(std::vector<Block>& used, int from, int size) {
    std::sort(used.begin(), used.end(), [](Block a, Block b) { return a.address < b.address; });
    int at = from;
    for (const Block& b : used) {
        // Stopping at the first block that starts late enough is right only because the list is
        // sorted by address.
        if (b.address >= at + size) break;
        // The max keeps the position from moving back when a block ends below it, for example one
        // that lies wholly under from.
        at = std::max(at, b.address + b.size);
    }
    if (at + size > HIGHEST_END) fail("the tune does not fit below $D000");
    used.push_back({at, size});
    return at;
}

std::string hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "$%04x", value);
    return text;
}

int runCompile(int argc, char** argv) {
    const char *scorePath = nullptr, *driver = nullptr, *outPath = nullptr;
    // main passes its arguments shifted by one, so argv[0] is the subcommand and the options start
    // at 1.
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--driver") && i + 1 < argc)
            driver = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            outPath = argv[++i];
        else if (!std::strcmp(argv[i], "--verbose"))
            tool.verbose = true;
        else
            scorePath = argv[i];
    }
    if (!scorePath || !driver || !outPath)
        fail("usage: tunescore compile SCORE --driver D.a --out T.a");
    // The score is read, built and laid out before the output is opened, so an error in the score
    // leaves an existing output file untouched.
    Score score = readScore(scorePath);
    int dataSize = 0;
    std::string data = buildData(score, &dataSize);
    const Header& h = score.header;
    // With play=0 the play routine's jump sits at the irq address instead.
    int playStub = h.play ? h.play : h.irq;
    // Each stub is one 3-byte jmp at a fixed address. They are reserved first, so that code and
    // data are placed around them.
    std::vector<Block> used = {{h.init, 3}, {playStub, 3}};
    int codeSize = CODE_BLOCK + (h.play ? 0 : VECTOR_INIT_BYTES);
    // The order of these two calls decides the layout: the code takes the first gap that fits, and
    // the data then takes the first one left.
    int code = firstFit(used, h.load, codeSize);
    int dataAt = firstFit(used, h.load, dataSize);
    int lowest = std::min({h.init, playStub, code, dataAt});
    // The assembled file begins at the lowest address used, and psidImage later requires that to
    // equal load. A gap at load, or an init below it, is therefore refused here.
    if (lowest != h.load) fail("nothing lands on the load address");

    std::ofstream out(outPath);
    out << "; Generated by tunescore from " << scorePath << ": edit the score, not this file.\n";
    out << "*= " << hex4(h.init) << "\n        jmp " << (h.play ? "drv_init" : "vector_init")
        << "\n";
    out << "*= " << hex4(playStub) << "\n        jmp drv_play\n";
    out << "*= " << hex4(code) << "\n";
    if (!h.play)  // this tune's player finds the play routine through the interrupt vector
        out << "vector_init\n        ldx #<" << hex4(playStub) << "\n        stx $0314\n"
            << "        ldx #>" << hex4(playStub) << "\n        stx $0315\n        jmp drv_init\n";
    out << "!source \"" << driver << "\"\n";
    // The driver's real size is known only to acme, so the check that it stays within its reserved
    // block is left to the assembler.
    out << "!if * > " << hex4(code + codeSize) << " { !error \"the driver outgrew its block\" }\n";
    out << "*= " << hex4(dataAt) << "\n" << data;
    int end = 0;
    for (const Block& b : used) end = std::max(end, b.address + b.size);
    // end is the first address after the last block, so when end equals last that byte is still
    // uncovered. The single zero makes the assembled tune reach the header's last address.
    if (end <= h.last) out << "*= " << hex4(h.last) << "\n        !byte 0\n";
    if (!out) fail(std::string("cannot write ") + outPath);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Packing: a PSID version 2 header in front of each assembled tune, all embedded in one file.

std::vector<uint8_t> readFile(const char* path) {
    std::vector<uint8_t> bytes;
    tools::InputFile in;
    std::string error;
    if (!tools::readWholeInput(path, MAX_PRG_BYTES, in, bytes, error)) fail(error);
    return bytes;
}

tools::IssueFacts readFacts(const std::string& path) {
    tools::IssueFacts facts;
    std::string error;
    if (!tools::readIssueFacts(path, facts, error)) fail(error);
    return facts;
}

std::vector<uint8_t> psidImage(const Header& h, const std::string& author,
                               const std::string& released, const std::vector<uint8_t>& prg) {
    // The first two bytes are the load address, low byte first: 0x00, 0x10 means $1000. Fewer than
    // three bytes would mean a file without any content.
    if (prg.size() < 3 || prg[0] + prg[1] * 256 != h.load)
        fail("assembled tune does not start at its load address");
    // The casts lose nothing, since readHeaderField has limited these values to 16 bits. For a
    // tune with an irq address play stays 0, and the address itself is not passed on.
    tools::PsidHeader header;
    header.init = static_cast<uint16_t>(h.init);
    header.play = static_cast<uint16_t>(h.play);
    header.songs = static_cast<uint16_t>(h.songs);
    header.startSong = static_cast<uint16_t>(h.start);
    header.speed = h.speed;
    header.title = h.title;
    header.author = author;
    header.released = released;
    header.flags = 0x0014;  // built for the 6581 and PAL
    return tools::psidImage(header, prg);
}

// Writes one array per tune, a table of pointers and lengths, and two lookup functions. These
// count tunes from 1 and return nullptr and 0 for a number outside the table.
void writeEmbeddedSource(const char* path, const std::vector<std::vector<uint8_t>>& images) {
    std::ofstream out(path);
    out << "// Generated by tunescore from assets/tunes: the intro's PSID images.\n"
        << "#include \"assets/tunes/embedded_tunes.h\"\n\n#include <iterator>\n\n"

        << "namespace assets {\nnamespace {\n\n";
    for (size_t t = 0; t < images.size(); t++) {
        out << "const uint8_t TUNE" << t + 1 << "[" << images[t].size() << "] = {";
        // The cast to int matters: a uint8_t would be written to the stream as a character instead
        // of a number.
        for (size_t i = 0; i < images[t].size(); i++)
            out << (i % 24 ? "" : "\n    ") << int(images[t][i]) << ",";
        out << "\n};\n\n";
    }
    out << "struct Image {\n    const uint8_t* bytes;\n    uint32_t length;\n};\n\n"
        << "const Image IMAGES[] = {\n";
    for (size_t t = 0; t < images.size(); t++)
        out << "    {TUNE" << t + 1 << ", sizeof TUNE" << t + 1 << "},\n";
    out << "};\n\n}  // namespace\n\n"
        << "const uint8_t* tuneImage(int n) {\n"
        << "    return n >= 1 && n <= int(std::size(IMAGES)) ? IMAGES[n - 1].bytes : "
           "nullptr;\n}\n\n"
        << "uint32_t tuneImageLength(int n) {\n"
        << "    return n >= 1 && n <= int(std::size(IMAGES)) ? IMAGES[n - 1].length : 0;\n}\n\n"
        << "}  // namespace assets\n";
    if (!out) fail(std::string("cannot write ") + path);
}

int runPack(int argc, char** argv) {
    const char *factsPath = nullptr, *outPath = nullptr, *sidDir = nullptr;
    std::vector<const char*> inputs;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--facts") && i + 1 < argc)
            factsPath = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            outPath = argv[++i];
        else if (!std::strcmp(argv[i], "--sid-dir") && i + 1 < argc)
            sidDir = argv[++i];
        else
            inputs.push_back(argv[i]);
    }
    // At least one kind of output must be asked for, and the remaining words must form pairs of a
    // score and its assembled tune.
    if (!factsPath || (!outPath && !sidDir) || inputs.empty() || inputs.size() % 2)
        fail("usage: tunescore pack --facts F [--out F.cpp] [--sid-dir DIR] SCORE PRG ...");
    std::map<std::string, std::string> facts = readFacts(factsPath);
    // A key missing from the facts yields an empty string. Only the author is then checked; a
    // missing date leaves the year part of the release text empty.
    std::string author = facts["sid_composer"];
    std::string date = facts["release_date"];
    // Takes what follows the last '-'. Without a '-', rfind returns npos, npos + 1 wraps to 0 and
    // the whole text is used.
    std::string released = date.substr(date.rfind('-') + 1) + " QUILLMARK";
    if (author.empty()) fail("the facts name no sid_composer");

    std::vector<std::vector<uint8_t>> images;
    // The position on the command line sets a tune's number: the first pair becomes TUNE1 and
    // tune1.sid, so reordering the pairs renumbers the tunes.
    for (size_t t = 0; t < inputs.size() / 2; t++) {
        // The score goes through all of readScore's checks again, though only its header is used
        // here.
        Score score = readScore(inputs[2 * t]);
        images.push_back(psidImage(score.header, author, released, readFile(inputs[2 * t + 1])));
        if (sidDir) {
            std::string path = std::string(sidDir) + "/tune" + std::to_string(t + 1) + ".sid";
            // Binary mode keeps the bytes exact on systems that translate line ends in text files.
            std::ofstream sid(path, std::ios::binary);
            sid.write(reinterpret_cast<const char*>(images.back().data()),
                      std::streamsize(images.back().size()));
            if (!sid) fail("cannot write " + path);
        }
    }
    // Written after all pairs have been read, so a bad tune leaves the embedded source as it was.
    // The .sid files of earlier pairs may already have been replaced by then.
    if (outPath) writeEmbeddedSource(outPath, images);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The shift by one makes the subcommand the new argv[0]. A missing or unknown subcommand exits
    // with 2, while errors reported through fail exit with 1.
    if (argc >= 2 && !std::strcmp(argv[1], "compile")) return runCompile(argc - 1, argv + 1);
    if (argc >= 2 && !std::strcmp(argv[1], "pack")) return runPack(argc - 1, argv + 1);
    std::fprintf(stderr,
                 "usage: tunescore compile SCORE --driver D.a --out T.a | "
                 "tunescore pack --facts F [--out F.cpp] [--sid-dir DIR] SCORE PRG ...\n");
    return 2;
}

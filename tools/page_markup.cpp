// The page markup compiler: source lines become cells (a CP437 byte, a colour and a face each),
// cells become the content store's strings. See assets/pages/README.md for the markup itself.
#include "tools/page_markup.h"

#include <string_view>

namespace pagec {
namespace {

// Digit for each colour, indexed by colour - 1: colour 10 is written 'A' and colour 31 'V'.
// emitCells indexes it unchecked, so its length must stay in step with MAX_COLOUR, the limit
// parseStyle enforces.
constexpr char ALPHABET[] = "123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr int MAX_COLOUR = 31;
constexpr char END_MARKER[] = "<END>";

// Unicode code points of CP437 bytes 128..255.
constexpr char32_t HIGH_HALF[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// One character position before encoding: colour is 1..31 and face 1 or 2, still as numbers.
// emitCells turns them into digits.
struct Cell {
    unsigned char ch;
    int colour;
    int face;
};

// The defaults agree with the '1' digits that fill the unused columns of a compiled line.
struct Style {
    int colour = 1;
    int face = 1;
};

// What the directives set for the lines that follow.
struct PageState {
    Style style;
    bool centre = false;
    // Rule number for the next emitted line only; emitCells writes it and sets it back to 0.
    int pendingRule = 0;
};

// What one compilePage call shares among its helpers. The references point at that call's
// arguments, and a generated table works on the same state as the page around it.
struct Compiler {
    const Variables& variables;
    const TableSource& tables;
    std::vector<CompiledLine>& page;
    std::string& error;
    PageState state;
};

// Always returns false, so a caller can record the error and leave in one statement.
bool fail(Compiler& c, const std::string& where, const std::string& why) {
    c.error = where + ": " + why;
    return false;
}

// Decodes one UTF-8 character at pos and moves past it; BAD_UTF8 on malformed input.
constexpr char32_t BAD_UTF8 = 0xFFFFFFFF;
// Needs pos < s.size(). For the bytes C3 A9 the lead asks for one more byte and gives 3; shifting
// by six bits and adding 0x29 makes U+00E9.
char32_t nextCodePoint(std::string_view s, size_t& pos) {
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;
    const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                      : (lead & 0xF8) == 0xF0 ? 3 : 0;
    // Reached by a continuation byte standing where a character should start, and by lead bytes
    // from F8 up.
    if (extra == 0) return BAD_UTF8;
    // The mask keeps the payload bits of the lead byte: five for a two-byte character, four for
    // three bytes, three for four.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i, ++pos) {
        if (pos >= s.size()) return BAD_UTF8;
        const auto cont = static_cast<unsigned char>(s[pos]);
        if ((cont & 0xC0) != 0x80) return BAD_UTF8;
        cp = (cp << 6) | (cont & 0x3F);
    }
    return cp;
}

// CP437 byte of a code point; 0 when the code page has no such character.
unsigned char cp437Of(char32_t cp) {
    if (cp >= 32 && cp < 127) return static_cast<unsigned char>(cp);
    // The table position plus 128 is the byte: U+00E9 is entry 2, so it becomes 130. Control
    // characters and 127 are not in the table and end up as 0.
    for (int i = 0; i < 128; ++i)
        if (HIGH_HALF[i] == cp) return static_cast<unsigned char>(128 + i);
    return 0;
}

bool parseNumber(std::string_view s, int lo, int hi, int& value) {
    // Four digits at most, so the sum below cannot overflow an int. Signs and spaces are refused
    // by the digit test; value may have been changed even when the result is false.
    if (s.empty() || s.size() > 4) return false;
    value = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    return value >= lo && value <= hi;
}

// "c13", "f2", "c13 f2": the settings of a style escape or @style directive.
bool parseStyle(std::string_view words, Style& style) {
    // Settings apply from left to right onto the style passed in, so a part that is not named
    // keeps its value and a repeated one takes the last. After a failure style may be half
    // changed.
    size_t pos = 0;
    bool any = false;
    while (pos < words.size()) {
        if (words[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = words.find(' ', pos);
        if (end == std::string_view::npos) end = words.size();
        const std::string_view word = words.substr(pos, end - pos);
        const bool ok = (word[0] == 'c' && parseNumber(word.substr(1), 1, MAX_COLOUR, style.colour))
                        || (word[0] == 'f' && parseNumber(word.substr(1), 1, 2, style.face));
        if (!ok) return false;
        any = true;
        pos = end;
    }
    // False for empty or all-blank input, which makes a bare @style an error.
    return any;
}

// Converts the whole text before adding a cell, so a failure leaves cells untouched.
bool appendText(std::string_view utf8, const Style& style, std::vector<Cell>& cells) {
    std::string bytes;
    if (!utf8ToCp437(std::string(utf8), bytes)) return false;
    for (char b : bytes)
        cells.push_back({static_cast<unsigned char>(b), style.colour, style.face});
    return true;
}

// One {...} escape; body is what stands between the braces.
bool applyEscape(Compiler& c, std::string_view body, const Style& lineStyle, Style& style,
                 std::vector<Cell>& cells, std::string& why) {
    // body is never empty, as lineCells refuses "{}"; the tests of body[0] below rely on that.
    int n = 0;
    if (body == "-") {
        style = lineStyle;
    } else if (body[0] == '$') {
        // The value goes in as plain text: braces inside a variable are printed, not read as
        // markup.
        const auto it = c.variables.find(std::string(body.substr(1)));
        if (it == c.variables.end()) return why = "unknown variable '" + std::string(body) + "'", false;
        if (!appendText(it->second, style, cells))
            return why = "variable '" + it->second + "' has characters outside code page 437", false;
    } else if (body[0] == '#') {
        // Reaches bytes that typed text cannot give, such as 1..31. Zero is left out.
        if (!parseNumber(body.substr(1), 1, 255, n)) return why = "bad character code", false;
        cells.push_back({static_cast<unsigned char>(n), style.colour, style.face});
    } else if (body[0] == '*') {
        const size_t space = body.find(' ');
        // The first space ends the count and the rest is the character, so "{*5 =}" makes five
        // equals signs and a second space in place of "=" would repeat a space.
        if (space == std::string_view::npos || !parseNumber(body.substr(1, space - 1), 1, 80, n))
            return why = "repeat needs a count 1..80 and one character", false;
        std::string one;
        if (!utf8ToCp437(std::string(body.substr(space + 1)), one) || one.size() != 1)
            return why = "repeat needs exactly one code page 437 character", false;
        for (int i = 0; i < n; ++i)
            cells.push_back({static_cast<unsigned char>(one[0]), style.colour, style.face});
    } else if (body[0] == '>') {
        // Columns count from 1. "{>10}" pads until nine cells exist, so the next character lands
        // in column 10; with ten cells already there it is an error.
        if (!parseNumber(body.substr(1), 1, PAGE_COLUMNS, n)) return why = "bad column", false;
        if (static_cast<int>(cells.size()) >= n)
            return why = "text already reaches column " + std::to_string(n), false;
        while (static_cast<int>(cells.size()) < n - 1)
            cells.push_back({' ', style.colour, style.face});
    } else if (!parseStyle(body, style)) {
        // Style words are tried last, so any body that no branch above claims and that is not a
        // valid style ends here.
        return why = "unknown escape {" + std::string(body) + "}", false;
    }
    return true;
}

// Inline markup of one text line into cells, starting in lineStyle.
bool lineCells(Compiler& c, std::string_view src, const Style& lineStyle, std::vector<Cell>& cells,
               std::string& why) {
    // A copy, so a style escape lasts to the end of its line at most and never alters the page's
    // line style.
    Style style = lineStyle;
    size_t pos = 0;
    while (pos < src.size()) {
        // A doubled brace prints one brace and has to be tested before the escape branch. A '}'
        // outside an escape is ordinary text.
        if (src[pos] == '{' && pos + 1 < src.size() && src[pos + 1] == '{') {
            cells.push_back({'{', style.colour, style.face});
            pos += 2;
        } else if (src[pos] == '{') {
            // The first '}' closes the escape, so a body cannot contain one.
            const size_t close = src.find('}', pos);
            if (close == std::string_view::npos || close == pos + 1)
                return why = "unclosed or empty '{'", false;
            if (!applyEscape(c, src.substr(pos + 1, close - pos - 1), lineStyle, style, cells, why))
                return false;
            pos = close + 1;
        } else {
            const size_t start = pos;
            // Decoded here only to find where the character ends; appendText decodes it again for
            // its byte. Going one character at a time lets the error quote the offending one.
            if (nextCodePoint(src, pos) == BAD_UTF8) return why = "malformed UTF-8", false;
            if (!appendText(src.substr(start, pos - start), style, cells))
                return why = "character '" + std::string(src.substr(start, pos - start))
                             + "' is not in code page 437",
                       false;
        }
    }
    return true;
}

void trimTrailingSpaces(std::vector<Cell>& cells) {
    while (!cells.empty() && cells.back().ch == ' ') cells.pop_back();
}

bool emitCells(Compiler& c, const std::string& where, std::vector<Cell> cells) {
    // Trimming comes first, so trailing spaces count neither towards the 80 columns nor in the
    // centring.
    trimTrailingSpaces(cells);
    if (static_cast<int>(cells.size()) > PAGE_COLUMNS)
        return fail(c, where, "line is " + std::to_string(cells.size())
                                  + " characters long, the limit is 80");
    if (c.state.centre && !cells.empty()) {
        // The length check above keeps this unsigned subtraction from wrapping. 11 cells get 34
        // spaces on the left, which leaves 35 free on the right.
        const size_t pad = (PAGE_COLUMNS - cells.size()) / 2;
        cells.insert(cells.begin(), pad, Cell{' ', c.state.style.colour, c.state.style.face});
    }
    // text grows only as long as its cells, while colours and faces always have 80 digits.
    CompiledLine line{std::string(), std::string(PAGE_COLUMNS, '1'),
                      std::string(PAGE_COLUMNS, '1'), std::to_string(c.state.pendingRule)};
    for (size_t k = 0; k < cells.size(); ++k) {
        line.text.push_back(static_cast<char>(cells[k].ch));
        line.colours[k] = ALPHABET[cells[k].colour - 1];
        line.faces[k] = static_cast<char>('0' + cells[k].face);
    }
    // compilePage closes the page with a line of this text, so a content line starting with it
    // could be taken for the end. The test runs after centring, on the text as it will be stored.
    if (line.text.compare(0, 5, END_MARKER) == 0)
        return fail(c, where, "a line may not begin with the end marker");
    // Cleared once written, so a rule belongs to a single line.
    c.state.pendingRule = 0;
    c.page.push_back(std::move(line));
    if (static_cast<int>(c.page.size()) > MAX_PAGE_LINES)
        return fail(c, where, "page is longer than " + std::to_string(MAX_PAGE_LINES) + " lines");
    return true;
}

// A double frame around the title, in the current line style, centred.
bool emitBanner(Compiler& c, const std::string& where, std::string_view title) {
    // Builds three rows of equal width: the title plus two spaces and a border character on each
    // side. A 10-character title gives rows of 16, and 74 is the longest that fits the page.
    std::vector<Cell> inner;
    std::string why;
    if (!lineCells(c, title, c.state.style, inner, why)) return fail(c, where, why);
    trimTrailingSpaces(inner);
    const int colour = c.state.style.colour, face = c.state.style.face;
    auto frameRow = [&](unsigned char left, unsigned char fill, unsigned char right) {
        std::vector<Cell> row{{left, colour, face}};
        row.insert(row.end(), inner.size() + 4, Cell{fill, colour, face});
        row.push_back({right, colour, face});
        return row;
    };
    std::vector<Cell> middle{{0xBA, colour, face}, {' ', colour, face}, {' ', colour, face}};
    middle.insert(middle.end(), inner.begin(), inner.end());
    middle.insert(middle.end(), {{' ', colour, face}, {' ', colour, face}, {0xBA, colour, face}});
    const bool wasCentred = c.state.centre;
    // The pending rule is held back from the top row and given to the title row; emitCells clears
    // it there, so the bottom row has none.
    const int rule = c.state.pendingRule;
    c.state.centre = true;
    c.state.pendingRule = 0;
    bool ok = emitCells(c, where, frameRow(0xC9, 0xCD, 0xBB));
    c.state.pendingRule = rule;
    ok = ok && emitCells(c, where, middle) && emitCells(c, where, frameRow(0xC8, 0xCD, 0xBC));
    // Restored on failure too, so a banner never changes the alignment of later lines.
    c.state.centre = wasCentred;
    return ok;
}

// Declared early because directive and compileLines call each other.
bool compileLines(Compiler& c, const std::string& origin, const std::vector<std::string>& lines,
                  bool allowTables);

bool directive(Compiler& c, const std::string& where, std::string_view d, bool allowTables) {
    const size_t space = d.find(' ');
    const std::string_view name = d.substr(0, space);
    const std::string_view arg =
        space == std::string_view::npos ? std::string_view() : d.substr(space + 1);
    // The comment sign must stand alone: "@# note" is skipped, "@#note" is an unknown directive.
    if (name == "#") return true;
    if (name == "centre" || name == "left") {
        c.state.centre = name == "centre";
        return true;
    }
    if (name == "style") {
        // Starts from the defaults, not the current style: "@style c5" also sets the face back to
        // 1, whereas the escape "{c5}" keeps it.
        Style s;
        if (!parseStyle(arg, s)) return fail(c, where, "bad style '" + std::string(arg) + "'");
        c.state.style = s;
        return true;
    }
    if (name == "rule") {
        // Replaces a rule still waiting for its line; 0 cancels it.
        if (!parseNumber(arg, 0, 8, c.state.pendingRule)) return fail(c, where, "rule is 0..8");
        return true;
    }
    if (name == "banner") return emitBanner(c, where, arg);
    if (name == "table" && allowTables) {
        std::vector<std::string> lines;
        std::string why;
        // The page's present size is the row the next line will take, top margin included: a table
        // at the very start of a page is told row 2.
        if (!c.tables || !c.tables(std::string(arg), static_cast<int>(c.page.size()), lines, why))
            return fail(c, where, why);
        // Passing false stops a table from asking for another. Style and alignment set inside the
        // table stay in force after it.
        return compileLines(c, where + " (table " + std::string(arg) + ")", lines, false);
    }
    return fail(c, where, "unknown directive '@" + std::string(name) + "'");
}

bool compileLines(Compiler& c, const std::string& origin, const std::vector<std::string>& lines,
                  bool allowTables) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string where = origin + (origin.empty() ? "" : " ") + "line " + std::to_string(i + 1);
        std::string_view src = lines[i];
        if (!src.empty() && src.back() == '\r') src.remove_suffix(1);
        if (src.size() >= 2 && src[0] == '@' && src[1] != '@') {
            if (!directive(c, where, src.substr(1), allowTables)) return false;
            continue;
        }
        // A doubled '@' prints one: "@@x" becomes "@x". A lone '@' gives an empty line.
        if (!src.empty() && src[0] == '@') src.remove_prefix(1);
        std::vector<Cell> cells;
        std::string why;
        if (!lineCells(c, src, c.state.style, cells, why)) return fail(c, where, why);
        if (!emitCells(c, where, std::move(cells))) return false;
    }
    return true;
}

// A final newline adds no extra line, while empty lines in between are kept: "a\n\nb\n" gives
// three.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

CompiledLine plainLine(const std::string& text) {
    return {text, std::string(PAGE_COLUMNS, '1'), std::string(PAGE_COLUMNS, '1'), "0"};
}

// The page starts with its top margin, so it always has MARGIN_LINES lines to look at.
bool endsInMargin(const std::vector<CompiledLine>& page) {
    // Lines of spaces count as empty too, since emitCells has trimmed them.
    for (int i = 1; i <= MARGIN_LINES; ++i)
        if (!page[page.size() - i].text.empty()) return false;
    return true;
}

}  // namespace

bool compilePage(const std::string& source, const Variables& variables, const TableSource& tables,
                 std::vector<CompiledLine>& page, std::string& error) {
    page.assign(MARGIN_LINES, plainLine(""));
    Compiler c{variables, tables, page, error, PageState{}};
    if (!compileLines(c, "", splitLines(source), true)) return false;
    // A rule asked for after the last line lands on the margin below it.
    while (c.state.pendingRule != 0 || !endsInMargin(page)) {
        // After a last line with text this runs twice, and the first blank line takes the pending
        // rule. A source ending in one empty line gets one more.
        CompiledLine blank = plainLine("");
        blank.rule = std::to_string(c.state.pendingRule);
        c.state.pendingRule = 0;
        page.push_back(std::move(blank));
    }
    // Checked again because the margin lines were added without emitCells.
    if (static_cast<int>(page.size()) > MAX_PAGE_LINES)
        return fail(c, "end", "page is longer than " + std::to_string(MAX_PAGE_LINES) + " lines");
    // Added after the check, so the marker does not count towards MAX_PAGE_LINES.
    page.push_back(plainLine(END_MARKER));
    return true;
}

bool utf8ToCp437(const std::string& utf8, std::string& cp437) {
    cp437.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = nextCodePoint(utf8, pos);
        // No character maps to byte 0, so it can stand for both kinds of failure. cp437 then holds
        // what was converted before the bad character.
        const unsigned char b = cp == BAD_UTF8 ? 0 : cp437Of(cp);
        if (b == 0) return false;
        cp437.push_back(static_cast<char>(b));
    }
    return true;
}

std::string cp437ToUtf8(const std::string& cp437) {
    std::string out;
    for (char ch : cp437) {
        const auto b = static_cast<unsigned char>(ch);
        const char32_t cp = b < 128 ? b : HIGH_HALF[b - 128];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Three bytes are enough, as no table entry exceeds 0xFFFF. Byte 219 is U+2588 and
            // becomes E2 96 88.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}


}  // namespace pagec

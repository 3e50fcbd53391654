// Page decoding and text drawing. Owns the page grid; all drawing of glyphs, strings and rules into
// the frame is done here. The menu, the ticker and the page wipes draw through these functions
// too. Main thread only.
#include "reader/page_text.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/frame.h"
#include "reader/font_tables.h"
#include "reader/page_position.h"
#include "reader/skin_geometry.h"

namespace reader {
namespace {

constexpr int DECODED_ROWS = 5000;  // rows 0..4999; row 5000 is never decoded
constexpr int CELL_WIDTH = GLYPH_WIDTH;
constexpr int CELL_HEIGHT = GLYPH_HEIGHT;
constexpr int FIRST_DRAWN_CODE = 33;  // the space and the control codes are never drawn opaque
constexpr int FIRST_CLIPPED_CODE = 32;  // the space: transparent drawing takes codes from here
constexpr int LAST_CODE = 255;
constexpr int COLOUR_COUNT = 31;
constexpr int RULE_STYLES = 8;

// Text window: visible row i starts at y = pixelOffset + 175 + 12 i, column c at x = 23 + 9 c.
constexpr int WINDOW_TOP_Y = 175;
constexpr int WINDOW_LEFT_X = 23;
constexpr int TEXT_CLIP_TOP = 193;
constexpr int TEXT_CLIP_BOTTOM = 569;  // the opaque rows' limit under both skins
constexpr int RULES_BELOW_Y = 192;  // a rule's middle row must lie strictly between these
constexpr int RULES_ABOVE_Y = 569;
constexpr int RULE_X = 20;
constexpr int RULE_LENGTH = 750;

// The animated rule's colours depend only on the reader clock and the distance from the rule's
// start, so within one frame the menu's two rules and every animated page rule share them: they
// are worked out once per clock value and first drawn offset, as far as the longest rule asks.
struct FlowingColours {
    double phase = -1;
    int64_t start = 0;  // offset from the rule's start of entry 0
    int known = 0;      // entries 0 .. known - 1 hold this phase's colours
    uint32_t bright[gfx::FRAME_WIDTH]{};
    uint32_t dark[gfx::FRAME_WIDTH]{};
};

struct PageTextState {
    PageGrid grid{};
    FlowingColours flowing{};
};
PageTextState state;

constexpr std::array<uint8_t, 256> colourLookup() {
    std::array<uint8_t, 256> table{};
    table.fill(1);
    for (int n = 1; n <= COLOUR_COUNT; ++n)
        table[static_cast<uint8_t>(content::COLOUR_ALPHABET[n - 1])] = static_cast<uint8_t>(n);
    return table;
}
constexpr std::array<uint8_t, 256> COLOUR_OF = colourLookup();

// Styles 1..7; the animated style 8 computes its colours per pixel.
constexpr RuleColours RULE_COLOURS[ANIMATED_RULE - 1] = {
    {0xFFFFFF, 0x888888}, {0xFF0000, 0x880000}, {0x00FF00, 0x008800}, {0x0000FF, 0x000088},
    {0xFFFF00, 0x888800}, {0x00FFFF, 0x008888}, {0xFF00FF, 0x880088},
};

// The leading decimal number of a rule text (digits, a point, digits: no sign, no exponent),
// rounded to the nearest whole number with halves going to the even one; 0 when there is none
// or it names no style. Read digit by digit, as not every standard library parses decimals.
int ruleStyleOf(const std::string& text) {
    size_t at = 0;
    int whole = 0;
    bool digits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        digits = true;
        if (whole <= RULE_STYLES) whole = whole * 10 + (text[at] - '0');
    }
    // The fraction against one half: below, exactly, or above.
    int half = -1;
    bool fractionNonZero = false;
    if (at < text.size() && text[at] == '.') {
        for (size_t k = at + 1; k < text.size(); ++k) {
            const char c = text[k];
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            digits = true;
            if (k == at + 1) half = c > '5' ? 1 : (c == '5' ? 0 : -1);
            else if (c != '0' && half == 0) half = 1;
            fractionNonZero |= c != '0';
        }
    }
    if (!digits || (whole == 0 && !fractionNonZero) || whole > RULE_STYLES) return 0;
    const int style = whole + (half > 0 || (half == 0 && whole % 2 == 1) ? 1 : 0);
    return style <= RULE_STYLES ? style : 0;
}

bool isEndMarker(const std::string& text) {
    return text.compare(0, sizeof(content::END_MARKER) - 1, content::END_MARKER) == 0;
}

void clearRow(PageGrid& grid, int row) {
    for (int k = 0; k < GRID_COLUMNS; ++k) {
        grid.glyphs[row][k] = 0;
        grid.colours[row][k] = 1;
        grid.faces[row][k] = 0;
    }
    grid.ruleStyle[row] = 0;
    grid.plainRule[row] = 0;
}

void decodeRow(PageGrid& grid, int row, const std::string& text, const std::string& colours,
               const std::string& faces, const std::string& rule) {
    clearRow(grid, row);
    for (int k = 1; k < GRID_COLUMNS; ++k) {
        size_t at = static_cast<size_t>(k - 1);
        if (at < text.size()) grid.glyphs[row][k] = static_cast<uint8_t>(text[at]);
        if (at < colours.size())
            grid.colours[row][k] = COLOUR_OF[static_cast<uint8_t>(colours[at])];
        if (at < faces.size() && faces[at] >= '0' && faces[at] <= '9')
            grid.faces[row][k] = static_cast<uint8_t>(faces[at] - '0');
    }
    grid.ruleStyle[row] = ruleStyleOf(rule);
    grid.plainRule[row] = rule == "0";
}

bool drawable(int code, int face, int colour) {
    return code <= LAST_CODE && (face == 1 || face == 2) && colour >= 1 && colour <= COLOUR_COUNT;
}

// One channel of the animated colours: sin(rate t + shift) for t = phase + start + k, swung 124
// around 125 into the bright row and 64 around 65 into the dark rows, at bit position place.
// Sines along a span follow from each other by rotating through the constant angle `rate`, taken
// afresh from the library every ANCHOR_STEPS; the rotation stays within 1e-10 of the library's
// value, so only a value that lands that close to a rounding tie is looked up directly. The
// colours are therefore exactly those of the formula, at a fraction of its cost.
constexpr int ANCHOR_STEPS = 64;
constexpr double TIE_MARGIN = 1e-7;

// v rounded to the nearest integer, halves to even, for 0 <= v < 2^51: adding 2^52 leaves no
// bits for the fraction, and the addition rounds as the default rounding mode does.
double roundedHalfEven(double v) {
    const double shifted = v + 0x1p52;
    return shifted - 0x1p52;
}

bool nearTie(double v) {
    return std::fabs(std::fabs(v - roundedHalfEven(v)) - 0.5) < TIE_MARGIN;
}

void flowingChannel(double phase, int64_t start, int from, int count, double rate, double shift,
                    int place, uint32_t* bright, uint32_t* dark) {
    const double turnSin = std::sin(rate), turnCos = std::cos(rate);
    double sine = 0, cosine = 0;
    for (int k = from; k < count; ++k) {
        const double angle = rate * (phase + static_cast<double>(start + k)) + shift;
        if ((k - from) % ANCHOR_STEPS == 0) {
            sine = std::sin(angle);
            cosine = std::cos(angle);
        } else {
            const double s = sine * turnCos + cosine * turnSin;
            cosine = cosine * turnCos - sine * turnSin;
            sine = s;
        }
        double high = sine * 124 + 125, low = sine * 64 + 65;
        if (nearTie(high) || nearTie(low)) {
            high = std::sin(angle) * 124 + 125;
            low = std::sin(angle) * 64 + 65;
        }
        bright[k] |= static_cast<uint32_t>(roundedHalfEven(high)) << place;
        dark[k] |= static_cast<uint32_t>(roundedHalfEven(low)) << place;
    }
}

// Makes the animated colours of offsets start .. start + count - 1 from a rule's start known for
// the clock value phase.
void knowFlowingColours(double phase, int64_t start, int count) {
    FlowingColours& f = state.flowing;
    if (f.phase != phase || f.start != start) {
        f.phase = phase;
        f.start = start;
        f.known = 0;
    }
    if (f.known >= count) return;
    std::fill(f.bright + f.known, f.bright + count, 0u);
    std::fill(f.dark + f.known, f.dark + count, 0u);
    flowingChannel(phase, start, f.known, count, 0.01, 0.0, 16, f.bright, f.dark);
    flowingChannel(phase, start, f.known, count, 0.012, 0.96, 8, f.bright, f.dark);
    flowingChannel(phase, start, f.known, count, 0.013, 2.47, 0, f.bright, f.dark);
    f.known = count;
}

int rowTop(int visibleRow) {
    return pixelOffset() + WINDOW_TOP_Y + CELL_HEIGHT * visibleRow;
}

}  // namespace

RuleColours ruleColours(int style) {
    return RULE_COLOURS[style - 1];
}

const PageGrid& pageGrid() {
    return state.grid;
}

int lineCount() {
    return state.grid.lineCount;
}

void decodePage(int page) {
    if (page < 1 || page >= content::CONTENT_PAGES) return;
    const content::ContentStore& store = content::contentStore();
    PageGrid& grid = state.grid;
    grid.lineCount = NO_END_MARKER_LINES;
    for (int r = 0; r < DECODED_ROWS; ++r) {
        if (isEndMarker(store.lineText[r][page])) {
            // Emptied rather than left as the previous page had it: a later marker makes this row
            // part of the page.
            grid.lineCount = r;
            clearRow(grid, r);
            continue;
        }
        decodeRow(grid, r, store.lineText[r][page], store.lineColours[r][page],
                  store.lineFaces[r][page], store.lineRule[r][page]);
    }
    setTopLine(0);
    setPixelOffset(0);
}

void drawGlyphOpaque(int code, int x, int y, int face, int colour) {
    if (code < FIRST_DRAWN_CODE || !drawable(code, face, colour)) return;
    // The page's call sites stay inside the frame; a cell past its side edges would spill into the
    // neighbouring rows or out of the buffer.
    if (x < 0 || x + CELL_WIDTH > gfx::FRAME_WIDTH) return;
    const uint32_t* pixels = resolvedGlyph(code, face, colour);
    uint32_t* frame = gfx::framePixels();
    const int first = std::max(TEXT_CLIP_TOP - y, 0);
    const int last = std::min(TEXT_CLIP_BOTTOM - y, CELL_HEIGHT - 1);
    for (int i = first; i <= last; ++i) {
        // Nine words a row: two groups of four and one.
        uint32_t* out = frame + (y + i) * gfx::FRAME_WIDTH + x;
        const uint32_t* in = pixels + i * CELL_WIDTH;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4)));
        out[8] = in[8];
    }
}

void drawGlyphClipped(int code, int x, int y, int clipLeft, int clipRight, int clipTop,
                      int clipBottom, int face, int colour) {
    if (code < FIRST_CLIPPED_CODE || !drawable(code, face, colour)) return;
    // The clip rectangle is cut to the frame, so no caller's rectangle can reach past it; the
    // cell's rows and columns inside it are worked out once, not tested per pixel.
    const GlyphInk& ink = glyphInk(code, face);
    const int firstRow = std::max({clipTop, 0, y + ink.first}) - y;
    const int lastRow = std::min({clipBottom, gfx::FRAME_HEIGHT - 1, y + ink.last}) - y;
    const int firstColumn = std::max({clipLeft, 0, x}) - x;
    const int lastColumn = std::min({clipRight, gfx::FRAME_WIDTH - 1, x + CELL_WIDTH - 1}) - x;
    if (firstRow > lastRow || firstColumn > lastColumn) return;
    // Only the ink's pixels are visited: its bits per row, cut to the clip's columns.
    const unsigned columns = ((2u << lastColumn) - 1) & ~((1u << firstColumn) - 1);
    const uint32_t* pixels = resolvedGlyph(code, face, colour);
    uint32_t* frame = gfx::framePixels();
    for (int i = firstRow; i <= lastRow; ++i) {
        uint32_t* out = frame + (y + i) * gfx::FRAME_WIDTH + x;
        const uint32_t* in = pixels + i * CELL_WIDTH;
        for (unsigned bits = ink.rows[i] & columns; bits != 0; bits &= bits - 1) {
            const int j = __builtin_ctz(bits);
            out[j] = in[j];
        }
    }
}

void drawString(std::string_view text, int x, int y, int clipLeft, int clipRight, int clipTop,
                int clipBottom, int face, int colour) {
    for (size_t n = 0; n < text.size(); ++n)
        drawGlyphClipped(static_cast<uint8_t>(text[n]), x + CELL_WIDTH * static_cast<int>(n), y,
                         clipLeft, clipRight, clipTop, clipBottom, face, colour);
}

void drawRule(int y, int x, int length, int style) {
    if (style < 1 || style > RULE_STYLES) return;
    int64_t end = int64_t{x} + length - (style == ANIMATED_RULE ? 0 : 1);
    // Only the part inside the frame is drawn; the colours still count from x.
    int first = std::max(x, 0);
    int last = static_cast<int>(std::min<int64_t>(end, gfx::FRAME_WIDTH - 1));
    if (last < first) return;
    uint32_t* frame = gfx::framePixels();
    const uint32_t* bright = nullptr;
    const uint32_t* dark = nullptr;
    if (style == ANIMATED_RULE) {
        // Colours count from x, also for a rule that starts left of the frame.
        knowFlowingColours(content::shellState().readerPhase, int64_t{first} - x, last - first + 1);
        bright = state.flowing.bright;
        dark = state.flowing.dark;
    }
    for (int row = y - 1; row <= y + 1; ++row) {
        if (row < 0 || row >= gfx::FRAME_HEIGHT) continue;
        bool middle = row == y;
        uint32_t* out = frame + row * gfx::FRAME_WIDTH + first;
        const int n = last - first + 1;
        if (style == ANIMATED_RULE)
            std::copy(middle ? bright : dark, (middle ? bright : dark) + n, out);
        else
            std::fill(out, out + n,
                      middle ? RULE_COLOURS[style - 1].bright : RULE_COLOURS[style - 1].dark);
    }
}

void drawPageRules(int topLine) {
    const PageGrid& grid = state.grid;
    for (int i = 0; i < VISIBLE_ROWS; ++i) {
        int y = rowTop(i) + CELL_HEIGHT / 2;
        int line = topLine + i;
        if (y > RULES_BELOW_Y && y < RULES_ABOVE_Y && line >= 0 && line < grid.lineCount)
            drawRule(y, RULE_X, RULE_LENGTH, grid.ruleStyle[line]);
    }
}

bool lineShownWhole(int line, int topLine) {
    const PageGrid& grid = state.grid;
    const int row = line - topLine;
    if (row < 0 || row >= VISIBLE_ROWS || line < 0 || line >= grid.lineCount) return false;
    const int y = rowTop(row);
    const int clipBottom = skinGeometry().textClipBottom;
    for (int c = 0; c < GRID_COLUMNS; ++c) {
        const int code = grid.glyphs[line][c];
        if (code < FIRST_CLIPPED_CODE ||
            !drawable(code, grid.faces[line][c], grid.colours[line][c]))
            continue;
        const GlyphInk& ink = glyphInk(code, grid.faces[line][c]);
        if (ink.first <= ink.last && (y + ink.first < TEXT_CLIP_TOP || y + ink.last > clipBottom))
            return false;
    }
    return true;
}

void drawPageText(int topLine) {
    const PageGrid& grid = state.grid;
    const int clipBottom = skinGeometry().textClipBottom;
    for (int i = 0; i < VISIBLE_ROWS; ++i) {
        int line = topLine + i;
        if (line < 0 || line >= grid.lineCount) continue;
        int y = rowTop(i);
        // Rows that can reach past the window's edges, and ruled rows, are drawn transparently.
        bool opaque = i > 0 && i < VISIBLE_ROWS - 2 && grid.plainRule[line];
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            int x = WINDOW_LEFT_X + CELL_WIDTH * c;
            if (opaque)
                drawGlyphOpaque(grid.glyphs[line][c], x, y, grid.faces[line][c],
                                grid.colours[line][c]);
            else
                drawGlyphClipped(grid.glyphs[line][c], x, y, 0, gfx::FRAME_WIDTH, TEXT_CLIP_TOP,
                                 clipBottom, grid.faces[line][c], grid.colours[line][c]);
        }
    }
}

}  // namespace reader

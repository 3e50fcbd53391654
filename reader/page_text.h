// The page on show, decoded into cells, and the drawing of glyphs, strings, rules and the page's
// visible lines into the frame. The page grid is this topic's state; the font and shade tables
// come from font_tables.h, the scroll position from page_position.h. Main thread only.
#pragma once
#include <cstdint>
#include <string_view>

namespace reader {

constexpr int GRID_ROWS = 5001;   // page lines 0..5000; the decoder fills 0..4999
constexpr int GRID_COLUMNS = 81;  // column 0 always empty, text columns 1..80
constexpr int NO_END_MARKER_LINES = 4999;
constexpr int VISIBLE_ROWS = 33;

// One decoded page. A glyph is a character code with 0 for the empty cell; colours are 1..31;
// faces are the face character's digit (0 for anything else), only 1 and 2 are drawn. ruleStyle
// is the rule text read as a decimal number and rounded (0 for text that is no number), and
// plainRule is set where the rule text is exactly "0", the rows that may be drawn opaque.
struct PageGrid {
    uint8_t glyphs[GRID_ROWS][GRID_COLUMNS]{};
    uint8_t colours[GRID_ROWS][GRID_COLUMNS]{};
    uint8_t faces[GRID_ROWS][GRID_COLUMNS]{};
    int ruleStyle[GRID_ROWS]{};
    uint8_t plainRule[GRID_ROWS]{};
    int lineCount = 0;
};

const PageGrid& pageGrid();

// Rebuilds the page grid from page 1..20 of the content store (rows 0..4999) and sets topLine and
// pixelOffset to 0. The line count is the row of the last "<END>" marker, 4999 without one;
// marker rows are left empty. Other page numbers leave everything unchanged.
void decodePage(int page);

// Number of lines of the page on show (4999 when it has no end marker).
int lineCount();

// One 9 x 12 cell with its top-left at (x, y), code 0 meaning empty. Drawn only for codes 33..255,
// face 1 or 2 and colour 1..31; every pixel of the cell is written (black behind the glyph), in
// glyph rows inside y 193..569 only. A cell reaching past the frame's left or right edge is not
// drawn at all.
void drawGlyphOpaque(int code, int x, int y, int face, int colour);

// The same cell, transparent: only the glyph's ink is written, inside the clip rectangle (inclusive
// bounds, cut to the frame). Drawn for codes 32..255, face 1 or 2, colour 1..31.
void drawGlyphClipped(int code, int x, int y, int clipLeft, int clipRight, int clipTop,
                      int clipBottom, int face, int colour);

// Every byte of text through drawGlyphClipped, the first at x, each next 9 pixels to the right.
void drawString(std::string_view text, int x, int y, int clipLeft, int clipRight, int clipTop,
                int clipBottom, int face, int colour);

// The bright (middle row) and dark (outer rows) colours, 0x00RRGGBB, of rule style 1..7.
struct RuleColours {
    uint32_t bright, dark;
};
RuleColours ruleColours(int style);

constexpr int ANIMATED_RULE = 8;

// A rule three pixels high centred on row y: styles 1..7 fill length pixels from x in their bright
// (middle) and dark (outer) colours; style 8 fills length + 1 pixels with colours flowing with the
// reader clock; other styles draw nothing. Rows and columns outside the frame are skipped.
void drawRule(int y, int x, int length, int style);

// The rules, then the text, of the 33 visible rows starting at page line topLine, at the current
// pixel offset; lines at or past the line count (and before line 0) are not drawn.
void drawPageRules(int topLine);
void drawPageText(int topLine);

// True when drawPageText(topLine) would show every glyph of page line `line` uncut by the text
// window's edges, at the current pixel offset and skin; false for lines it does not draw.
bool lineShownWhole(int line, int topLine);

}  // namespace reader
